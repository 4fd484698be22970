# Run by cpack (CPACK_PRE_BUILD_SCRIPTS and CPACK_POST_BUILD_SCRIPTS): what debhelper does to the
# package and CPack's DEB generator does not, so that both builds ship the same.

if(NOT CPACK_PACKAGE_FILES)
  # Before packing, on the staged files: debhelper's strip drops the compiler's .comment notes
  # from every ELF file; CPack's keeps them, and its debugging data needs none.
  file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND objcopy --remove-section=.comment "${file}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "objcopy could not drop the .comment section of ${file}")
      endif()
    endif()
  endforeach()
  return()
endif()

# After packing: CPack adds maintainer scripts that run ldconfig whenever a library lies one
# folder below /usr/lib. The package's recognition library is private (the app loads it by its
# path, the linker's cache never holds it), so those scripts go; scripts of other content are not
# CPack's and stay.
set(ldconfig_postinst "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"configure\" ]; then\n\tldconfig\nfi\n")
set(ldconfig_postrm "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"remove\" ]; then\n\tldconfig\nfi\n")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(unpacked "${package}.unpacked")
  file(REMOVE_RECURSE "${unpacked}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${unpacked}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not unpack ${package}")
  endif()
  set(changed FALSE)
  foreach(script postinst postrm)
    set(path "${unpacked}/DEBIAN/${script}")
    if(EXISTS "${path}")
      file(READ "${path}" text)
      if(text STREQUAL "${ldconfig_${script}}")
        file(REMOVE "${path}")
        set(changed TRUE)
      endif()
    endif()
  endforeach()
  if(changed)
    execute_process(COMMAND dpkg-deb --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE}
                            --build "${unpacked}" "${package}"
                    OUTPUT_QUIET RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-deb could not pack ${package} again")
    endif()
  endif()
  file(REMOVE_RECURSE "${unpacked}")
endforeach()
