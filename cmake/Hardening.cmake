# Debian's hardening flags, for the build that is shipped (the release preset turns them on).
# They are what `dpkg-buildflags` gives with every hardening feature asked for: the fortified C
# library calls, -fstack-protector-strong and a read-only relocation table bound at start-up.
# Newer dpkg releases also give -fstack-clash-protection and -fcf-protection, and the compiler
# builds position-independent executables by default; those are added here where this dpkg does
# not give them yet, so every build of a release has the same protections.
option(NOCTURNE_HARDENING "Build with Debian's hardening flags (from dpkg-buildflags)" OFF)
if(NOT NOCTURNE_HARDENING)
  return()
endif()

find_program(NOCTURNE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  # Run in the source folder, so its -ffile-prefix-map maps the source paths to ".".
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${NOCTURNE_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The build type chooses the optimisation and the debug information.
  list(FILTER flags EXCLUDE REGEX "^-O[0-9s]?$|^-g$")
  set(nocturne_${kind} ${flags})
endforeach()

include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  if(NOT flag IN_LIST nocturne_CXXFLAGS)
    string(MAKE_C_IDENTIFIER "NOCTURNE_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      list(APPEND nocturne_CXXFLAGS ${flag})
    endif()
  endif()
endforeach()

add_compile_options(${nocturne_CPPFLAGS} ${nocturne_CXXFLAGS})
add_link_options(${nocturne_LDFLAGS})
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
message(STATUS "nocturne: hardening flags: ${nocturne_CPPFLAGS} ${nocturne_CXXFLAGS} "
               "${nocturne_LDFLAGS} -fPIE -pie")
