# What the 32-bit Windows build adds: resource scripts compiled by windres and,
# when cross-built, programs run under Wine from a prefix kept in the build.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -O coff")

# Module code (targets with the GAUGE_MODULE_CODE property) runs in the
# simulator's process on any i686 from the Pentium Pro on: x87 arithmetic and
# no SSE or MMX instruction. It computes as the 64-bit Linux build does: the
# frame runs it at double precision, rounding to nearest, whatever the host
# left in the FPU (frame/double_arithmetic.h), and -ffloat-store makes GCC
# store every result as a double, so that no value keeps the x87's wider
# exponent (a product that overflows a double stays infinite, as with SSE).
# Nothing in module code throws: without exceptions the frame's guards need
# no unwinder, which would bring MinGW's thread library and with it functions
# of Windows Vista.
# The host and the tools, test programs, keep SSE2. Stacks are realigned
# because the simulator does not promise the 16-byte alignment GCC otherwise
# assumes.
set(module_code "$<BOOL:$<TARGET_PROPERTY:GAUGE_MODULE_CODE>>")
add_compile_options(-mstackrealign
  "$<${module_code}:-march=i686;-mfpmath=387;-ffloat-store;-fno-exceptions>"
  "$<$<NOT:${module_code}>:-msse2;-mfpmath=sse>")

# No MinGW runtime DLL beside gauge-host.exe either.
add_link_options(-static -static-libgcc -static-libstdc++)

if(CMAKE_CROSSCOMPILING)
  set(GAUGE_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix the tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/wine/wine-run;${GAUGE_WINEPREFIX}")
endif()
