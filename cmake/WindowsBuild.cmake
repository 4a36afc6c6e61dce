# What the 32-bit Windows build adds: resource scripts compiled by windres and,
# when cross-built, programs run under Wine from a prefix kept in the build.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -O coff")

# SSE2 arithmetic: 64-bit floats round as on the 64-bit Linux build, so both
# builds compute and draw the same; stacks are realigned because the simulator
# does not promise the 16-byte alignment GCC otherwise assumes.
add_compile_options(-msse2 -mfpmath=sse -mstackrealign)

# No MinGW runtime DLL beside gauge-host.exe either.
add_link_options(-static -static-libgcc -static-libstdc++)

if(CMAKE_CROSSCOMPILING)
  set(GAUGE_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix the tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/wine/wine-run;${GAUGE_WINEPREFIX}")
endif()
