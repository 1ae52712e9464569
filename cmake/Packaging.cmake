# Installing and packaging: the program goes to bin/, its manual page to share/man/man6/, and
# `cpack -G DEB` in the build folder makes a Debian package of both.
include(GNUInstallDirs)
# Files made for the install: the compressed documents and the games/ link.
set(NOCTURNE_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

set(NOCTURNE_MAINTAINER "nocturne maintainers <maintainers@nocturne.example>"
    CACHE STRING "Maintainer named in the Debian package")

# An install is a release: the default build type is optimised, and the installed binary is
# stripped of its debug information unless `cmake --install` is run with
# -DCMAKE_INSTALL_DO_STRIP=OFF through the install script. A debug or sanitizer build can
# still be installed, but it is not what users should get.
if(NOCTURNE_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(STATUS "nocturne: this build folder installs and packages a debug build; "
                 "configure with -DCMAKE_BUILD_TYPE=Release for one to ship")
endif()
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP ON)\nendif()")
install(TARGETS nocturne RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian looks for games in games/ beside bin/ (on every user's PATH, though not on root's):
# a relative link there names the program in bin/, so both places find it.
file(MAKE_DIRECTORY ${NOCTURNE_PACKAGE_FILES}/games)
file(CREATE_LINK ../${CMAKE_INSTALL_BINDIR}/nocturne ${NOCTURNE_PACKAGE_FILES}/games/nocturne SYMBOLIC)
install(FILES ${NOCTURNE_PACKAGE_FILES}/games/nocturne DESTINATION games)

# Debian wants manual pages and changelogs compressed with gzip -9n (no name, no time stamp, so
# the package is reproducible). Where gzip is missing they go in uncompressed.
set(NOCTURNE_RELEASE_DATE "Tue, 22 Dec 2026 00:00:00 +0000")
file(CONFIGURE OUTPUT ${NOCTURNE_PACKAGE_FILES}/source/changelog @ONLY CONTENT
"nocturne (@PROJECT_VERSION@) unstable; urgency=medium

  * Release @PROJECT_VERSION@.

 -- @NOCTURNE_MAINTAINER@  @NOCTURNE_RELEASE_DATE@
")
file(CONFIGURE OUTPUT ${NOCTURNE_PACKAGE_FILES}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: nocturne

Files: *
Copyright: 2026 the nocturne authors
License: unspecified
 No licence has been chosen for nocturne yet; ask its maintainers before
 redistributing it.
")

find_program(NOCTURNE_GZIP gzip)
# Sets <result> to the file to install for <source>: a gzip -9n copy built with the program, or
# the source itself without gzip.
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
nocturne_compressed(${CMAKE_SOURCE_DIR}/doc/nocturne.6 nocturne_man_page)
nocturne_compressed(${NOCTURNE_PACKAGE_FILES}/source/changelog nocturne_changelog)

install(FILES ${nocturne_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${nocturne_changelog} ${NOCTURNE_PACKAGE_FILES}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nocturne)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the nocturne authors")
set(CPACK_PACKAGE_CONTACT "${NOCTURNE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console character generator for a medieval vampire role-playing game")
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
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The packaging tests. A sanitizer build is not something to ship, so it skips them. A test
# whose tool is missing reports 77 and shows as skipped.
if(NOCTURNE_TESTS AND NOT NOCTURNE_SANITIZE)
  set(nocturne_packaging_tests ${CMAKE_SOURCE_DIR}/tests/packaging)
  foreach(test IN ITEMS install deb lintian manpage)
    add_test(NAME Packaging.${test}
      COMMAND sh ${nocturne_packaging_tests}/${test}_test.sh
        ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
    set_tests_properties(Packaging.${test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                         LABELS packaging)
  endforeach()
endif()
