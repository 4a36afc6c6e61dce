# cmake -DLAYOUT=<install-layout.cmake> -P install_test.cmake
# Installs the build into a fresh prefix in the temporary folder, moves the
# prefix elsewhere, and runs the default panel's scenario with the installed
# gauge-host alone: no module folder or library path from the environment, the
# build or the source tree.
cmake_minimum_required(VERSION 3.25)
include("${LAYOUT}")

function(fail message)
  message(FATAL_ERROR "${message}\n(left in ${scratch} for a look)")
endfunction()

set(temporary "$ENV{TMPDIR}")
if(temporary STREQUAL "")
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 tag)
set(scratch "${temporary}/gauge-install-${tag}")
if(EXISTS "${scratch}")
  message(FATAL_ERROR "${scratch} exists already")
endif()
file(MAKE_DIRECTORY "${scratch}/run")
set(prefix "${scratch}/prefix")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  fail("cmake --install failed:\n${log}")
endif()
foreach(file ${INSTALLED_FILES})
  if(NOT EXISTS "${prefix}/${file}")
    fail("cmake --install left out ${file}")
  endif()
endforeach()

# Each installed program and library finds its libraries relative to itself.
foreach(file ${ELF_FILES})
  execute_process(COMMAND "${READELF}" -d "${prefix}/${file}" RESULT_VARIABLE failed OUTPUT_VARIABLE dynamic)
  if(failed)
    fail("readelf cannot read ${file}")
  endif()
  string(REGEX MATCHALL "(RPATH|RUNPATH)\\) *Library r[a-z]*path: \\[[^]\n]*\\]" paths "${dynamic}")
  foreach(entry ${paths})
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" path "${entry}")
    string(REPLACE ":" ";" parts "${path}")
    foreach(part ${parts})
      if(NOT part MATCHES "^\\$ORIGIN(/|$)")
        fail("${file} searches ${part} for its libraries")
      endif()
    endforeach()
  endforeach()
endforeach()

# Moved, the prefix still works: nothing in it names where it was installed.
set(moved "${scratch}/moved")
file(RENAME "${prefix}" "${moved}")
file(COPY "${SCENARIO}" DESTINATION "${scratch}/run")
get_filename_component(scenario_name "${SCENARIO}" NAME)
set(isolated "${CMAKE_COMMAND}" -E env --unset=GAUGE_HOST_MODULES --unset=LD_LIBRARY_PATH --unset=LD_PRELOAD)

execute_process(COMMAND ${isolated} "${moved}/${HOST}" run --panel "${moved}/${PANEL}" --model "${scenario_name}" --out .
  WORKING_DIRECTORY "${scratch}/run" RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed OR NOT output MATCHES "all [0-9]+ expectations hold")
  fail("the installed gauge-host did not run ${scenario_name} (exit ${failed}):\n${output}")
endif()

# Where it looks for a module: the scenario's folder, its own and the installed module folder, nothing else.
file(WRITE "${scratch}/run/missing.txt" "place NoSuchModule at 0 0\n")
execute_process(COMMAND ${isolated} "${moved}/${HOST}" run "${scratch}/run/missing.txt"
  WORKING_DIRECTORY "${scratch}/run" RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
get_filename_component(host_folder "${moved}/${HOST}" DIRECTORY)
set(expected "module NoSuchModule.gau not found (looked in ${scratch}/run, ${host_folder}, ${moved}/${MODULE_DIR})")
string(FIND "${output}" "${expected}" at)
if(NOT failed EQUAL 1 OR at EQUAL -1)
  fail("the installed gauge-host looks for modules elsewhere (exit ${failed}):\n${output}\nwanted: ${expected}")
endif()

file(REMOVE_RECURSE "${scratch}")
