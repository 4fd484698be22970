# Screen frames from the ScreenCast portal arrive over PipeWire. Only the file that receives them
# sees its headers: the rest of the library keeps its compile lines (and its cache hits).
pkg_check_modules(PIPEWIRE REQUIRED IMPORTED_TARGET libpipewire-0.3)
target_link_libraries(corvelfocus_core PUBLIC $<LINK_ONLY:PkgConfig::PIPEWIRE>)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/PortalScreenCast.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${PIPEWIRE_INCLUDE_DIRS}"
  COMPILE_OPTIONS "${PIPEWIRE_CFLAGS_OTHER}"
  SKIP_UNITY_BUILD_INCLUSION ON
  SKIP_PRECOMPILE_HEADERS ON)
