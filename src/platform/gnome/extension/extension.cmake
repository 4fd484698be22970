# The Shell extension in the two forms GNOME loads: a legacy script for 43-44 and an ES module
# from 45 on. Each is its own extension (GNOME keys them by uuid); the app enables the one its
# Shell runs. Written at configure time into the build tree, where the tests load them from.
set(CORVEL_GNOME_EXTENSION_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(CORVEL_GNOME_EXTENSIONS_DIR ${PROJECT_BINARY_DIR}/gnome-shell-extensions CACHE INTERNAL "")
set(CORVEL_GNOME_EXTENSION_UUIDS corvelfocus-legacy@focus.corvel.com corvelfocus@focus.corvel.com CACHE INTERNAL "")

function(corvel_write_gnome_extension uuid versions form)
  set(dir ${CORVEL_GNOME_EXTENSIONS_DIR}/${uuid})
  file(READ ${CORVEL_GNOME_EXTENSION_SOURCE}/${form}-head.js head)
  file(READ ${CORVEL_GNOME_EXTENSION_SOURCE}/service.js body)
  file(READ ${CORVEL_GNOME_EXTENSION_SOURCE}/${form}-tail.js tail)
  file(WRITE ${dir}/extension.js "${head}${body}${tail}")
  set(CORVEL_EXT_UUID ${uuid})
  set(CORVEL_EXT_VERSIONS ${versions})
  configure_file(${CORVEL_GNOME_EXTENSION_SOURCE}/metadata.json.in ${dir}/metadata.json @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CORVEL_GNOME_EXTENSION_SOURCE}/${form}-head.js ${CORVEL_GNOME_EXTENSION_SOURCE}/service.js
    ${CORVEL_GNOME_EXTENSION_SOURCE}/${form}-tail.js)
endfunction()

corvel_write_gnome_extension(corvelfocus-legacy@focus.corvel.com [["43", "44"]] legacy)
corvel_write_gnome_extension(corvelfocus@focus.corvel.com [["45", "46", "47", "48", "49"]] module)
