# cmake --install: gauge-host, the released modules, the stand-in libraries
# they and the host link, and the default panel. Everything finds everything
# else relative to its own file ($ORIGIN), so the prefix can move.
if(WIN32)
  return()
endif()

set(stand_ins winapi_kernel winapi_user winapi_dsound)

install(TARGETS gauge-host RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
set_target_properties(gauge-host PROPERTIES INSTALL_RPATH "$ORIGIN/${GAUGE_INSTALLED_MODULE_FOLDER}")

install(TARGETS ${GAUGE_RELEASED_MODULES} ${stand_ins}
  LIBRARY DESTINATION "${GAUGE_INSTALL_MODULE_DIR}")
set_target_properties(${GAUGE_RELEASED_MODULES} ${stand_ins} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(FILES "${PROJECT_SOURCE_DIR}/panels/default/panel.cfg" "${PROJECT_SOURCE_DIR}/panels/default/panel.bmp"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/gauge-host/panels/default")
