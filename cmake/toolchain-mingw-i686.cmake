# Cross build for 32-bit Windows with Debian's MinGW-w64: the gauge modules the
# simulator loads and a gauge-host.exe to run them under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GAUGE_MINGW_PREFIX i686-w64-mingw32)
# The posix thread model gives the host the whole standard library; everything
# links statically, so no MinGW runtime DLL travels with a file.
set(CMAKE_C_COMPILER ${GAUGE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GAUGE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GAUGE_MINGW_PREFIX}-windres)
set(CMAKE_ASM_COMPILER ${GAUGE_MINGW_PREFIX}-gcc-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${GAUGE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine (tools/wine/wine-run keeps one prefix per build).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine/wine-run")
