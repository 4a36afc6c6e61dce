# add_gauge_module(<target> OUTPUT_NAME <file name without .gau>
#                  RESOURCES <script.rc> SOURCES <files...> [LIBRARIES <targets...>])
# Builds one gauge module: a shared library named <file name>.gau that exports
# Linkage and ImportTable and nothing else, with its resources inside the file.
function(add_gauge_module target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_NAME;RESOURCES" "SOURCES;LIBRARIES")
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE gauge_frame gauge_warnings ${ARG_LIBRARIES})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME "${ARG_OUTPUT_NAME}" GAUGE_MODULE_CODE ON)
  # The project's static libraries compiled into the module are module code too.
  foreach(library ${ARG_LIBRARIES})
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        set_target_properties(${library} PROPERTIES GAUGE_MODULE_CODE ON)
      endif()
    endif()
  endforeach()

  get_filename_component(script "${ARG_RESOURCES}" ABSOLUTE)
  get_filename_component(script_dir "${script}" DIRECTORY)
  file(GLOB_RECURSE art CONFIGURE_DEPENDS "${script_dir}/art/*")
  if(WIN32)
    # windres finds the script's art beside it; the .def file keeps DllMain and
    # every other function out of the export table.
    target_sources(${target} PRIVATE "${script}" "${GAUGE_FRAME_DIR}/exports.def")
    target_include_directories(${target} PRIVATE "$<$<COMPILE_LANGUAGE:RC>:${script_dir}>")
    set_property(SOURCE "${script}" APPEND PROPERTY OBJECT_DEPENDS ${art})
    # CRT_fp8.o: the runtime's reset of the FPU for each thread that starts
    # while the module is loaded gives the system's own start-up state, not
    # 64-bit precision, so that the module changes no thread of the host.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -Wl,--subsystem,windows -s
      -l:CRT_fp8.o)
  else()
    target_link_options(${target} PRIVATE
      "-Wl,--version-script=${GAUGE_FRAME_DIR}/exports.map" -Wl,-z,defs)
    set(blob "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.bin")
    add_custom_command(OUTPUT "${blob}"
      COMMAND pack-resources "${script}" "${blob}"
      DEPENDS pack-resources "${script}" ${art}
      COMMENT "Packing the resources of ${ARG_OUTPUT_NAME}.gau")
    set(GAUGE_RESOURCE_BLOB "${blob}")
    set_target_properties(${target} PROPERTIES GAUGE_RESOURCE_BLOB "${blob}")
    set(note "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.S")
    configure_file("${GAUGE_FRAME_DIR}/resource_note.S.in" "${note}" @ONLY)
    set_source_files_properties("${note}" PROPERTIES OBJECT_DEPENDS "${blob}")
    target_sources(${target} PRIVATE "${note}")
  endif()
  set_property(GLOBAL APPEND PROPERTY GAUGE_MODULES ${target})
endfunction()
