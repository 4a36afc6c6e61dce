# cmake -DCONFIG=<release-config.cmake> -DSTAGE=<folder> -DOUT=<zip> -P make_release.cmake
# Writes the release zip: the Windows build's released modules, readme.txt,
# the panel lines, a screenshot of the default panel, the licence and the
# changelog, text with Windows line ends, in a fixed order and with every
# time stamp the release date, so that the same build packs the same bytes.
# CONFIG gives VERSION, SOURCE_DIR, WINDOWS_BIN, MODULES (the file names) and
# HOST (the Linux gauge-host, which draws the screenshot and places the panel);
# the zip holds one folder, gauges-VERSION, and the files in it in the order
# of `members` below.
cmake_minimum_required(VERSION 3.25)
include("${CONFIG}")

set(panel "${SOURCE_DIR}/panels/default/panel.cfg")
set(top "gauges-${VERSION}")
set(folder "${STAGE}/${top}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${folder}")

# The release date is the changelog's for this version.
file(READ "${SOURCE_DIR}/CHANGELOG.md" changelog)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT changelog MATCHES "\n## \\[${version_pattern}\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\n")
  message(FATAL_ERROR "CHANGELOG.md has no entry '## [${VERSION}] - YYYY-MM-DD' for the version released")
endif()
set(date "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
# Seconds from 1970 to that day, midnight UTC (days from the civil date).
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR shifted_month "(${month} + 9) % 12")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")

# Text with Windows line ends.
function(write_text name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${folder}/${name}" "${text}")
endfunction()

# Where the host places each gauge of the default panel, and at what size.
file(WRITE "${STAGE}/one-frame.txt" "frame\n")
execute_process(COMMAND "${HOST}" run --panel "${panel}" "${STAGE}/one-frame.txt"
  RESULT_VARIABLE failed OUTPUT_VARIABLE placed ERROR_VARIABLE placed)
if(failed)
  message(FATAL_ERROR "gauge-host could not place the default panel:\n${placed}")
endif()
# "panel panel.cfg: Window00 "Main panel": 420 x 152, file=panel.bmp ...": the window's size.
if(NOT placed MATCHES "panel [^\n]*: ([0-9]+ x [0-9]+)(,[^\n]*)?\n")
  message(FATAL_ERROR "gauge-host did not say the default panel's size:\n${placed}")
endif()
set(panel_size "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "place [^\n]* at [0-9]+, [0-9]+, [0-9]+ x [0-9]+\n" places "${placed}")

# The panel file's own gauge lines, in its order, which is the placing order.
file(STRINGS "${panel}" gauge_lines REGEX "^[ \t]*[gG][aA][uU][gG][eE][0-9]+[ \t]*=")
list(LENGTH gauge_lines count)
list(LENGTH places placed_count)
if(NOT count EQUAL placed_count)
  message(FATAL_ERROR "the default panel names ${count} gauges, but gauge-host placed ${placed_count}:\n${placed}")
endif()

set(example_first 8)  # as if the window's last gauge were gauge07
set(lines "")
set(table "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET gauge_lines ${i} line)
  list(GET places ${i} place)
  string(REGEX REPLACE "^[^=]*=[ \t]*([^,]*),.*" "\\1" gauge "${line}")
  string(STRIP "${gauge}" gauge)
  string(REGEX MATCH "at ([0-9]+), ([0-9]+), ([0-9]+) x [0-9]+" ignored "${place}")
  set(x ${CMAKE_MATCH_1})
  set(y ${CMAKE_MATCH_2})
  set(width ${CMAKE_MATCH_3})
  math(EXPR number "${example_first} + ${i}")
  string(LENGTH "${number}" digits)
  if(digits LESS 2)
    set(number "0${number}")
  endif()
  string(APPEND lines "gauge${number}=${gauge}, ${x}, ${y}, ${width}\n")
  string(LENGTH "${gauge}" length)
  math(EXPR pad "36 - ${length}")
  string(REPEAT " " ${pad} spaces)
  string(APPEND table "       ${gauge}${spaces}x ${x}, y ${y}, width ${width}\n")
endforeach()

file(READ "${SOURCE_DIR}/release/readme.txt.in" readme)
string(REPLACE "@VERSION@" "${VERSION}" readme "${readme}")
string(REGEX MATCH "^[^\n]*" title "${readme}")
string(LENGTH "${title}" title_length)
string(REPEAT "=" ${title_length} title_rule)
string(REPLACE "@TITLE_RULE@" "${title_rule}" readme "${readme}")
string(REPLACE "@DATE@" "${date}" readme "${readme}")
string(REPLACE "@PANEL_SIZE@" "${panel_size}" readme "${readme}")
string(REPLACE "@PLACES@\n" "${table}" readme "${readme}")
write_text(readme.txt "${readme}")

file(READ "${SOURCE_DIR}/release/panel-lines.txt.in" fragment)
string(REPLACE "@LINES@\n" "${lines}" fragment "${fragment}")
write_text(panel-lines.txt "${fragment}")

file(READ "${SOURCE_DIR}/LICENSE" licence)
write_text(LICENSE.txt "${licence}")

# The changelog of this release and those before it: what has changed on
# since, under Unreleased, is not in the zip.
string(FIND "${changelog}" "\n## [Unreleased]" unreleased)
if(NOT unreleased EQUAL -1)
  string(FIND "${changelog}" "\n## [${VERSION}] - " released)
  if(released GREATER unreleased)
    string(SUBSTRING "${changelog}" 0 ${unreleased} before)
    string(SUBSTRING "${changelog}" ${released} -1 from_release)
    set(changelog "${before}${from_release}")
  endif()
endif()
# The changelog as plain text: no code marks, links as their text and address.
string(REPLACE "`" "" changelog "${changelog}")
string(REGEX REPLACE "\\[([^]\n]*)\\]\\(([^)\n]*)\\)" "\\1 (\\2)" changelog "${changelog}")
write_text(CHANGELOG.txt "${changelog}")

set(modules "")
foreach(module ${MODULES})
  if(NOT EXISTS "${WINDOWS_BIN}/${module}")
    message(FATAL_ERROR "${WINDOWS_BIN}/${module} is missing: build the Windows modules first (cmake --build --preset windows-i686)")
  endif()
  file(COPY "${WINDOWS_BIN}/${module}" DESTINATION "${folder}")
  list(APPEND modules "${top}/${module}")
endforeach()

execute_process(COMMAND "${HOST}" render "${panel}" --model -o "${folder}/default-panel.png"
  RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "gauge-host could not draw the default panel:\n${log}")
endif()

# Every file as anyone may read it, whatever the packer's umask.
set(members "${top}/readme.txt" ${modules} "${top}/panel-lines.txt" "${top}/default-panel.png" "${top}/LICENSE.txt"
  "${top}/CHANGELOG.txt")
foreach(member ${members})
  file(CHMOD "${STAGE}/${member}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# SOURCE_DATE_EPOCH sets every time the zip keeps of a file; its DOS times are local, so in UTC.
get_filename_component(out_folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_folder}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=${epoch} TZ=UTC
    "${CMAKE_COMMAND}" -E tar cf "${OUT}" --format=zip -- ${members}
  WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "packing ${OUT} failed:\n${log}")
endif()
message(STATUS "wrote ${OUT}")
