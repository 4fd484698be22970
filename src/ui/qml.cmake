# The QML module "CorvelFocus" over the core library: every .qml under src/ joins it (by its path
# below src/, so src/ui/EmptyStateView.qml is qrc:/qt/qml/CorvelFocus/ui/EmptyStateView.qml),
# and the C++ types marked QML_ELEMENT/QML_SINGLETON reach QML through it. Also embeds the
# Pretendard faces and the icons named in ui/symbols.txt.
file(GLOB_RECURSE CORVEL_QML_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/*.qml)

set(corvel_qml_options NO_LINT)
if(NOT CORVEL_QML_CACHEGEN)
  list(APPEND corvel_qml_options NO_CACHEGEN)
endif()
qt_add_qml_module(corvelfocus_core
  URI CorvelFocus
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  QML_FILES ${CORVEL_QML_FILES}
  ${corvel_qml_options})

# Qt 6.4's type registration includes each QML_ELEMENT header by its bare file name.
file(GLOB corvel_src_dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/* ${CMAKE_CURRENT_SOURCE_DIR}/*/data)
foreach(dir IN LISTS corvel_src_dirs)
  if(IS_DIRECTORY ${dir})
    target_include_directories(corvelfocus_core PRIVATE ${dir})
  endif()
endforeach()
# Sub-folders that hold QML types of their own.
target_include_directories(corvelfocus_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/widget/extension
  ${CMAKE_CURRENT_SOURCE_DIR}/projects/review)

# The core library is static, so its QML plugin (which only imports the types) must be linked
# into every program that loads QML; linking it through the library does that for the app and
# every test without each of them asking.
target_link_libraries(corvelfocus_core INTERFACE corvelfocus_coreplugin)

set(CORVEL_ASSETS ${PROJECT_SOURCE_DIR}/third_party/assets)

set(CORVEL_FONT_FILES)
foreach(face Regular Medium SemiBold Bold)
  if(EXISTS ${CORVEL_ASSETS}/fonts/Pretendard-${face}.otf)
    list(APPEND CORVEL_FONT_FILES ${CORVEL_ASSETS}/fonts/Pretendard-${face}.otf)
  endif()
endforeach()
if(CORVEL_FONT_FILES)
  # Stored uncompressed: the faces are then read in place (ui/PretendardFont.cpp). rcc writes
  # their 6 MB straight into an object file: as a C++ array they took a compiler half a minute
  # (a minute with the sanitizers) in every build.
  set(corvel_fonts_qrc "<RCC>\n  <qresource prefix=\"/fonts\">\n")
  foreach(font IN LISTS CORVEL_FONT_FILES)
    get_filename_component(font_name ${font} NAME)
    string(APPEND corvel_fonts_qrc "    <file alias=\"${font_name}\">${font}</file>\n")
  endforeach()
  string(APPEND corvel_fonts_qrc "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/corvel_fonts.qrc CONTENT "${corvel_fonts_qrc}")
  qt_add_big_resources(corvel_fonts_object ${CMAKE_CURRENT_BINARY_DIR}/corvel_fonts.qrc
    OPTIONS -no-compress)
  add_custom_target(corvel_fonts_object_built DEPENDS ${corvel_fonts_object})
  add_dependencies(corvelfocus_core corvel_fonts_object_built)
  # Linked into each program itself, not through the archive, so that its registration runs.
  target_link_libraries(corvelfocus_core INTERFACE $<BUILD_INTERFACE:${corvel_fonts_object}>)
else()
  message(WARNING "Pretendard faces missing (run scripts/fetch-assets): texts use the system font")
endif()

# ui/symbols.txt is the one table from symbol names to icon files; only the files it names
# are embedded, next to the table itself.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/symbols.txt)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/ui/symbols.txt corvel_symbol_lines REGEX "^[^#]")
set(CORVEL_ICON_FILES)
foreach(line IN LISTS corvel_symbol_lines)
  string(REGEX REPLACE "^[^ \t]+[ \t]+([^ \t]+).*$" "\\1" icon "${line}")
  if(EXISTS ${CORVEL_ASSETS}/icons/${icon}.svg)
    list(APPEND CORVEL_ICON_FILES ${CORVEL_ASSETS}/icons/${icon}.svg)
  else()
    message(WARNING "icon ${icon}.svg missing (run scripts/fetch-assets)")
  endif()
endforeach()
list(REMOVE_DUPLICATES CORVEL_ICON_FILES)
qt_add_resources(corvelfocus_core corvel_icons PREFIX /icons BASE ${CORVEL_ASSETS}/icons
  FILES ${CORVEL_ICON_FILES})
qt_add_resources(corvelfocus_core corvel_symbol_table PREFIX /icons BASE ${CMAKE_CURRENT_SOURCE_DIR}/ui
  FILES ${CMAKE_CURRENT_SOURCE_DIR}/ui/symbols.txt)
