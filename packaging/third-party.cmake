# Every part of other projects the package ships or links statically, with its licence: the one
# list the copyright file is made from (scripts/package's and the source package's alike).
# Included by packaging/CMakeLists.txt, which sets `assets` (the fetched fonts and icons).

# A DEP-5 text block from a licence file: blank lines as " .", every line indented.
function(corvel_dep5_text file variable)
  file(READ ${file} text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${variable} " ${text}" PARENT_SCOPE)
endfunction()

# One part: the files of the source package it covers, its holders, its licence (a DEP-5
# expression) and a word on what it is; each licence named once, with its text. A part the
# programs link statically has no files in the source package: LINKED names it in the comment on
# the project's own files, which the programs are built from.
set(COPYRIGHT_PARTS "")
set(COPYRIGHT_LINKED "")
set(COPYRIGHT_LICENSES "")
set(copyright_licence_names "")
macro(corvel_third_party)
  cmake_parse_arguments(part "LINKED" "FILES;LICENSE;COMMENT" "COPYRIGHT" ${ARGN})
  if(part_LINKED)
    list(JOIN part_COPYRIGHT ",\n " holders)
    string(APPEND COPYRIGHT_LINKED "\n ${part_COMMENT}\n Copyright: ${holders}.\n License: ${part_LICENSE}, below.")
  else()
    list(JOIN part_COPYRIGHT "\n           " holders)
    string(APPEND COPYRIGHT_PARTS "\nFiles: ${part_FILES}\nCopyright: ${holders}\nLicense: ${part_LICENSE}\nComment: ${part_COMMENT}\n")
  endif()
endmacro()
macro(corvel_licence name text)
  if(NOT name IN_LIST copyright_licence_names)
    list(APPEND copyright_licence_names ${name})
    string(APPEND COPYRIGHT_LICENSES "\nLicense: ${name}\n${text}\n")
  endif()
endmacro()

# The licence texts: as the fetched packages carry them; Expat as Debian's own package of SQLiteCpp
# states it.
corvel_dep5_text(${assets}/pretendard-pkg/dist/LICENSE.txt ofl_text)
corvel_dep5_text(${assets}/lucide-pkg/LICENSE isc_text)
file(READ /usr/share/doc/libsqlitecpp-dev/copyright sqlitecpp_copyright)
if(NOT sqlitecpp_copyright MATCHES "\nLicense: Expat\n(( [^\n]*\n)+)")
  message(FATAL_ERROR "No Expat licence text in libsqlitecpp-dev's copyright file")
endif()
string(STRIP "${CMAKE_MATCH_1}" expat_text)
set(expat_text " ${expat_text}")

file(STRINGS ${assets}/pretendard-pkg/dist/LICENSE.txt pretendard_holder LIMIT_COUNT 1 REGEX "^Copyright")
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" pretendard_holder "${pretendard_holder}")
string(REGEX REPLACE ",$" "" pretendard_holder "${pretendard_holder}")
file(READ ${assets}/pretendard-pkg/.version pretendard_version)
file(READ ${assets}/lucide-pkg/.version lucide_version)
string(STRIP "${pretendard_version}" pretendard_version)
string(STRIP "${lucide_version}" lucide_version)

# The fonts and icons are the source package's orig-assets tarball (assets/), with their licences
# and versions; the recognition library's source its orig-tesseract (tesseract/).
corvel_third_party(FILES "assets/fonts/* assets/pretendard-pkg/*"
  COPYRIGHT "${pretendard_holder}"
  LICENSE OFL-1.1
  COMMENT "Pretendard ${pretendard_version} (Regular, Medium, SemiBold and Bold), embedded in the\n programs.")
corvel_licence(OFL-1.1 "${ofl_text}")

corvel_third_party(FILES "assets/icons/* assets/lucide-pkg/*"
  COPYRIGHT "2022 Lucide Contributors" "2013-2022 Cole Bemis (portions, as part of Feather)"
  LICENSE "ISC and Expat"
  COMMENT "lucide-static ${lucide_version}, embedded in the programs. The portions from Feather are\n under the Expat (MIT) licence, the rest under ISC.")
corvel_licence(ISC "${isc_text}")
corvel_licence(Expat "${expat_text}")

corvel_third_party(LINKED
  COPYRIGHT "2012-2022 Sebastien Rombauts and the SQLiteCpp contributors"
  LICENSE Expat
  COMMENT "The programs link SQLiteCpp ${SQLiteCpp_VERSION} statically (Debian's libsqlitecpp-dev).")

if(CORVEL_RECOGNITION_LIBRARY)
  corvel_third_party(FILES "tesseract/*"
    COPYRIGHT "1988-1995 Hewlett Packard Company" "2006-2019 Google Inc."
    LICENSE Apache-2.0
    COMMENT "Debian's source package tesseract, from which usr/lib/corvelfocus/libtesseract.so.5 is\n built with full optimisation.")
  corvel_licence(Apache-2.0 " On Debian systems, the complete text of the Apache License, Version 2.0 can be found in\n /usr/share/common-licenses/Apache-2.0.")
endif()
