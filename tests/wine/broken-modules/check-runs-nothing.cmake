# Checks MODULE with PROGRAM (through the cross build's emulator) in FOLDER,
# where the module's start-up code, were it run, leaves module-code-ran.txt:
# the check must exit 0 and leave no mark. Then loads the module to draw it,
# which runs that code, and the mark must be there: the fixture is real.
set(mark "${FOLDER}/module-code-ran.txt")
file(MAKE_DIRECTORY "${FOLDER}")
file(REMOVE "${mark}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" check "${MODULE}" WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "check exited with status ${result}, not 0")
endif()
if(EXISTS "${mark}")
  message(FATAL_ERROR "check ran the module's code: ${mark} was written")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" render "${MODULE}" -o "${FOLDER}/drawn.png" WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT EXISTS "${mark}")
  message(FATAL_ERROR "loading the module left no mark (render exited ${result}: ${out}${err}); the fixture runs no code to catch")
endif()
