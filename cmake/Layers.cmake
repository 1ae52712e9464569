# One library per layer of src/, each built on the one below it:
#   console <- record <- steps <- sheet <- flow <- the platform (terminal, windows, or terminal
#   and web) <- cli <- the program
# A layer's sources are compiled against an include tree of its own, staged in the build folder,
# that holds links to its own folder and the folders below it only. An include of a higher
# layer's header ("flow/..." from steps/, say) finds no such file and the build fails; so does
# a header of a layer that includes upward, since every header is also compiled on its own in
# its layer (which keeps the headers self-contained too). A target that links a layer sees
# that layer's tree and those below it.
# The platforms, each named once here. A platform has its own layers between flow and the
# command line, and may put files of its own in place of the POSIX ones in the layers it
# shares: "LAYER/posix.cpp=LAYER/its_own.cpp", both in the folder of the library they are built
# into. Every platform's own files are left out of the other platforms' builds. The browser's
# runtime is POSIX, in memory: its page layer sits on the terminal layer's files and writers.
#   platform  its layers, then the files it substitutes
set(nocturne_platform_posix terminal)
set(nocturne_platform_windows windows
    console/fd_io.cpp=console/windows_fd_io.cpp cli/posix_platform.cpp=cli/windows_platform.cpp)
set(nocturne_platform_web terminal web)
set(NOCTURNE_PLATFORMS posix windows web)

if(WIN32)
  set(NOCTURNE_PLATFORM windows)
elseif(EMSCRIPTEN)
  set(NOCTURNE_PLATFORM web)
else()
  set(NOCTURNE_PLATFORM posix)
endif()
set(NOCTURNE_PLATFORM_LAYERS ${nocturne_platform_${NOCTURNE_PLATFORM}})
list(FILTER NOCTURNE_PLATFORM_LAYERS EXCLUDE REGEX "=")
set(NOCTURNE_LAYERS console record steps sheet flow ${NOCTURNE_PLATFORM_LAYERS} cli)
list(GET NOCTURNE_LAYERS -1 NOCTURNE_TOP_LAYER)

# The sources of LAYER on this platform: its folder's files, each replaced by this platform's
# own file where it has one, without the files other platforms substitute.
function(nocturne_layer_sources layer out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(platform IN LISTS NOCTURNE_PLATFORMS)
    set(substitutions ${nocturne_platform_${platform}})
    list(FILTER substitutions INCLUDE REGEX "=")
    foreach(substitution IN LISTS substitutions)
      string(REPLACE "=" ";" pair "${substitution}")
      list(GET pair 0 replaced)
      list(GET pair 1 own)
      if(platform STREQUAL NOCTURNE_PLATFORM)
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${replaced})
      else()
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${own})
      endif()
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Off where another build of the same platform has compiled them already (CI's later builds).
option(NOCTURNE_HEADER_CHECKS "Compile every header on its own in its layer" ON)

function(nocturne_add_layers)
  set(below "")
  set(lower_folders "")
  foreach(layer IN LISTS NOCTURNE_LAYERS)
    set(tree ${CMAKE_BINARY_DIR}/layers/${layer})
    list(APPEND lower_folders ${layer})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    foreach(folder IN LISTS lower_folders)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${tree}/${folder} SYMBOLIC)
    endforeach()

    nocturne_layer_sources(${layer} sources)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
         ${CMAKE_SOURCE_DIR}/src/${layer}/*.h)
    set(header_checks "")
    foreach(header IN LISTS headers)
      string(REPLACE "/" "_" check_name "${header}")
      set(check ${CMAKE_BINARY_DIR}/layers/header-checks/${check_name}.cpp)
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
      list(APPEND header_checks ${check})
    endforeach()

    # The header checks are built with everything else, not as part of the program: building
    # only the program (--target nocturne) compiles what it runs and little more. A layer of
    # headers only is its checks.
    if(NOT sources)
      set(sources ${header_checks})
      set(header_checks "")
    endif()
    add_library(nocturne_${layer} STATIC ${sources})
    target_include_directories(nocturne_${layer} PUBLIC ${tree})
    if(below)
      target_link_libraries(nocturne_${layer} PUBLIC nocturne_${below})
    endif()
    if(header_checks AND NOCTURNE_HEADER_CHECKS)
      add_library(nocturne_${layer}_header_checks OBJECT ${header_checks})
      target_link_libraries(nocturne_${layer}_header_checks PRIVATE nocturne_${layer})
    endif()
    set(below ${layer})
  endforeach()
  if(NOCTURNE_PLATFORM STREQUAL "windows")
    target_link_libraries(nocturne_windows PUBLIC shell32 ole32 uuid)
    target_link_libraries(nocturne_cli PRIVATE bcrypt)
  endif()
endfunction()
nocturne_add_layers()
