# Installing and packaging. Two layouts:
# - system (the default): a tree under the prefix laid out as Debian's games are: the program in
#   games/, the manual in share/man/man6, the copyright file, changelog and examples in
#   share/doc/nocturne, a desktop entry and AppStream metadata; `cpack` makes a .deb of it.
# - flat: the program, its manual page (on Windows a readme), the licence and the JSON Schema
#   side by side in one folder, the examples in examples/, for archives unpacked anywhere (the
#   portable tarball; the Windows zip); `cpack` makes an archive of it.
include(GNUInstallDirs)
set(NOCTURNE_INSTALL_LAYOUT system CACHE STRING "Install layout: system or flat")
set_property(CACHE NOCTURNE_INSTALL_LAYOUT PROPERTY STRINGS system flat)
if(NOT NOCTURNE_INSTALL_LAYOUT MATCHES "^(system|flat)$")
  message(FATAL_ERROR "NOCTURNE_INSTALL_LAYOUT is ${NOCTURNE_INSTALL_LAYOUT}: system or flat")
endif()
# Files made for the install: the compressed documents and the copyright file.
set(NOCTURNE_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

set(NOCTURNE_MAINTAINER "nocturne maintainers <maintainers@nocturne.example>"
    CACHE STRING "Maintainer named in the Debian package")
set(NOCTURNE_RELEASE_DATE "Tue, 22 Dec 2026 00:00:00 +0000")

# An install is a release: the default build type is optimised, and the installed binary is
# stripped of its debug information unless `cmake --install` is run with
# -DCMAKE_INSTALL_DO_STRIP=OFF through the install script. A debug or sanitizer build can
# still be installed, but it is not what users should get.
if(NOCTURNE_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(STATUS "nocturne: this build folder installs and packages a debug build; "
                 "configure with -DCMAKE_BUILD_TYPE=Release for one to ship")
endif()
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP ON)\nendif()")

find_program(NOCTURNE_GZIP gzip)
# Sets <result> to the file to install for <source>: a gzip -9n copy built with the program (no
# name, no time stamp, so the package is reproducible, as Debian wants manual pages and
# changelogs), or the source itself without gzip.
function(nocturne_compressed source result)
  if(NOT NOCTURNE_GZIP)
    set(${result} ${source} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${source} NAME)
  set(copy ${NOCTURNE_PACKAGE_FILES}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${NOCTURNE_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(nocturne_${name}_gz ALL DEPENDS ${copy}.gz)
  set(${result} ${copy}.gz PARENT_SCOPE)
endfunction()

if(NOCTURNE_INSTALL_LAYOUT STREQUAL flat AND WIN32)
  # The Windows zip: nocturne.exe, a readme written for Windows, the licence when the tree has
  # one, the JSON Schema and the examples, with a command script in place of the shell script.
  # The texts have CR LF line ends, for any text viewer there and for cmd.exe.
  install(TARGETS nocturne RUNTIME DESTINATION .)
  configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt ${NOCTURNE_PACKAGE_FILES}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${CMAKE_SOURCE_DIR}/dist/windows/twenty-characters.cmd
                 ${NOCTURNE_PACKAGE_FILES}/twenty-characters.cmd @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${NOCTURNE_PACKAGE_FILES}/README.txt
                ${CMAKE_SOURCE_DIR}/doc/nocturne-character.schema.json DESTINATION .)
  if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
    install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/doc/examples/replies.txt
                ${NOCTURNE_PACKAGE_FILES}/twenty-characters.cmd DESTINATION examples)
elseif(NOCTURNE_INSTALL_LAYOUT STREQUAL flat)
  install(TARGETS nocturne RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/doc/nocturne.6 ${CMAKE_SOURCE_DIR}/LICENSE
                ${CMAKE_SOURCE_DIR}/doc/nocturne-character.schema.json DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/doc/examples/replies.txt DESTINATION examples)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/doc/examples/twenty-characters.sh DESTINATION examples)
else()
  # Debian policy puts games in games/ and nowhere else (no copy or link in bin/).
  install(TARGETS nocturne RUNTIME DESTINATION games)

  configure_file(${CMAKE_SOURCE_DIR}/doc/changelog.in ${NOCTURNE_PACKAGE_FILES}/source/changelog
                 @ONLY)
  # The machine-readable copyright file holds the whole licence: Debian installs no LICENSE.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE nocturne_license)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
  string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]*\n\n" "" nocturne_license
                       "${nocturne_license}")
  string(REGEX REPLACE "\n\n" "\n.\n" nocturne_license "${nocturne_license}")
  string(REGEX REPLACE "\n$" "" nocturne_license "${nocturne_license}")
  string(REPLACE "\n" "\n " nocturne_license " ${nocturne_license}")
  file(CONFIGURE OUTPUT ${NOCTURNE_PACKAGE_FILES}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: nocturne
Upstream-Contact: ${NOCTURNE_MAINTAINER}

Files: *
Copyright: 2026 the nocturne authors
License: Expat

License: Expat
${nocturne_license}
")

  nocturne_compressed(${CMAKE_SOURCE_DIR}/doc/nocturne.6 nocturne_man_page)
  nocturne_compressed(${NOCTURNE_PACKAGE_FILES}/source/changelog nocturne_changelog)
  install(FILES ${nocturne_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${nocturne_changelog} ${NOCTURNE_PACKAGE_FILES}/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/doc/nocturne-character.schema.json
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/doc/examples/replies.txt
                ${CMAKE_SOURCE_DIR}/doc/examples/twenty-characters.sh
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/linux/example.nocturne.nocturne.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/linux/example.nocturne.nocturne.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/linux/example.nocturne.nocturne.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME nocturne)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the nocturne authors")
set(CPACK_PACKAGE_CONTACT "${NOCTURNE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console character generator for a medieval vampire role-playing game")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(NOCTURNE_INSTALL_LAYOUT STREQUAL flat)
  if(WIN32)
    set(CPACK_GENERATOR ZIP)
  else()
    set(CPACK_GENERATOR TGZ)
  endif()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" nocturne_platform)
  set(CPACK_PACKAGE_FILE_NAME nocturne-${PROJECT_VERSION}-${nocturne_platform})
else()
  # The Debian package. `lintian --pedantic --info` on it (tests/packaging/lintian_test.sh)
  # reports no tag at all, of any level, on the release build's package. Any info-level tag
  # that is ever accepted is listed here with its reason. (AppStream's validator gives one
  # info, cid-maybe-not-rdns: the ID's top-level domain is the reserved .example of the
  # maintainer's address, which it does not know.)
  set(CPACK_GENERATOR DEB)
  # The summary becomes the synopsis line; this text follows it as the long description.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "nocturne builds a player character for a tabletop role-playing game of
vampires in a medieval setting. It asks a fixed sequence of questions on an
80x25 text screen: identity, sex and clan, Nature and Demeanor,
Disciplines, Attributes, Abilities, Backgrounds, Road and Virtues. Answering
0, or pressing only Enter, at any menu lets it choose at random.
.
It then draws the finished character sheet in two pages and can save it as a
plain text file. With redirected input and output it reads one reply per
line and writes a transcript, so whole runs can be scripted.")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NOCTURNE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # nocturne_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # the C and C++ runtime, as dpkg-shlibdeps finds them
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)

# The packaging tests. A sanitizer build is not something to ship, so it skips them. A test
# whose tool is missing reports 77 and shows as skipped.
if(NOCTURNE_TESTS AND NOT NOCTURNE_SANITIZE)
  if(NOCTURNE_INSTALL_LAYOUT STREQUAL flat)
    set(nocturne_packaging_tests manpage)
    if(NOCTURNE_STATIC)
      list(APPEND nocturne_packaging_tests portable)
    endif()
    if(WIN32)
      list(APPEND nocturne_packaging_tests windows_zip)
    endif()
  else()
    set(nocturne_packaging_tests install deb lintian manpage desktop)
  endif()
  if(NOCTURNE_HARDENING)
    list(APPEND nocturne_packaging_tests hardening)
  endif()
  foreach(test IN LISTS nocturne_packaging_tests)
    add_test(NAME Packaging.${test}
      COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/${test}_test.sh
        ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
    set_tests_properties(Packaging.${test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                         LABELS packaging)
  endforeach()
endif()
