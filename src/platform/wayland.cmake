# The Wayland protocols the KDE and wlroots sensors speak over the app's own connection: client
# code generated at build time from the protocol descriptions the system's packages ship (the
# wlroots ones, which no Debian package ships, are described in wlroots/protocols/).
enable_language(C)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
find_package(PlasmaWaylandProtocols REQUIRED)

set(corvel_wayland_protocols
  ext-idle-notify-v1=${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml
  kde-idle=${PLASMA_WAYLAND_PROTOCOLS_DIR}/idle.xml
  kde-fake-input=${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml
  wlr-foreign-toplevel=${CMAKE_CURRENT_LIST_DIR}/wlroots/protocols/foreign-toplevel.xml
  wlr-screencopy=${CMAKE_CURRENT_LIST_DIR}/wlroots/protocols/screencopy.xml)
set(corvel_wayland_out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${corvel_wayland_out})
set(corvel_wayland_sources)
foreach(entry IN LISTS corvel_wayland_protocols)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 xml)
  add_custom_command(
    OUTPUT ${corvel_wayland_out}/${name}-client.h ${corvel_wayland_out}/${name}-protocol.c
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${corvel_wayland_out}/${name}-client.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${corvel_wayland_out}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  list(APPEND corvel_wayland_sources ${corvel_wayland_out}/${name}-client.h ${corvel_wayland_out}/${name}-protocol.c)
endforeach()
# Plain C with none of the library's precompiled C++ headers.
add_library(corvel_wayland_protocols STATIC ${corvel_wayland_sources})
set_target_properties(corvel_wayland_protocols PROPERTIES POSITION_INDEPENDENT_CODE ON LINKER_LANGUAGE C)
target_link_libraries(corvel_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)
target_link_libraries(corvelfocus_core PUBLIC $<LINK_ONLY:corvel_wayland_protocols>)
add_dependencies(corvelfocus_core corvel_wayland_protocols)
# Only the files that speak the protocols see their headers: the rest of the library keeps its
# compile lines (and its cache hits).
set(CORVEL_WAYLAND_PROTOCOL_HEADERS ${corvel_wayland_out} CACHE INTERNAL "")
file(GLOB corvel_wayland_users CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wayland/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kde/*.cpp ${CMAKE_CURRENT_LIST_DIR}/wlroots/*.cpp)
set_source_files_properties(${corvel_wayland_users} PROPERTIES INCLUDE_DIRECTORIES ${corvel_wayland_out})

# The KWin script the app loads into a Plasma session; the package installs it, the app falls back
# to writing out this copy where it is not installed (a build folder, the tests).
qt_add_resources(corvelfocus_core corvel_kwin_script PREFIX / BASE ${CMAKE_CURRENT_LIST_DIR}/kde
  FILES ${CMAKE_CURRENT_LIST_DIR}/kde/corvelfocus-kwin.js)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kde/corvelfocus-kwin.js DESTINATION ${CMAKE_INSTALL_DATADIR}/corvelfocus/kwin)
