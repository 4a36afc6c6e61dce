# Runs PROGRAM with ARGS (through the cross build's emulator, when one is
# set) and fails unless it exits with STATUS; its output is passed on.
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${result}, not ${STATUS}")
endif()
