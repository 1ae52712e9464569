# One library per layer of src/, each built on the one below it:
#   console <- record <- steps <- sheet <- flow <- terminal (or windows) <- cli <- the program
# A layer's sources are compiled against an include tree of its own, staged in the build folder,
# that holds links to its own folder and the folders below it only. An include of a higher
# layer's header ("flow/..." from steps/, say) finds no such file and the build fails; so does
# a header of a layer that includes upward, since every header is also compiled on its own in
# its layer (which keeps the headers self-contained too). A target that links a layer sees
# that layer's tree and those below it.
# The platform layer: the POSIX terminal, or the Windows console for a Windows build, with the
# command line above it; its system calls sit behind cli/platform.h, whose Windows
# implementation is in src/windows/seams. The program links the top layer.
if(WIN32)
  set(NOCTURNE_LAYERS console record steps sheet flow windows cli)
else()
  set(NOCTURNE_LAYERS console record steps sheet flow terminal cli)
endif()
list(GET NOCTURNE_LAYERS -1 NOCTURNE_TOP_LAYER)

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

    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
    if(WIN32 AND layer STREQUAL "console")
      # The descriptor helpers' POSIX implementation gives way to the Windows one.
      list(FILTER sources EXCLUDE REGEX "/console/fd_io\\.cpp$")
      list(APPEND sources ${CMAKE_SOURCE_DIR}/src/windows/seams/fd_io.cpp)
    endif()
    if(WIN32 AND layer STREQUAL "cli")
      list(FILTER sources EXCLUDE REGEX "/cli/posix_platform\\.cpp$")
      list(APPEND sources ${CMAKE_SOURCE_DIR}/src/windows/seams/cli_platform.cpp)
    endif()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
         ${CMAKE_SOURCE_DIR}/src/${layer}/*.h)
    set(header_checks "")
    foreach(header IN LISTS headers)
      string(REPLACE "/" "_" check_name "${header}")
      set(check ${CMAKE_BINARY_DIR}/layers/header-checks/${check_name}.cpp)
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
      list(APPEND header_checks ${check})
    endforeach()

    add_library(nocturne_${layer} STATIC ${sources} ${header_checks})
    target_include_directories(nocturne_${layer} PUBLIC ${tree})
    if(below)
      target_link_libraries(nocturne_${layer} PUBLIC nocturne_${below})
    endif()
    set(below ${layer})
  endforeach()
  if(WIN32)
    target_link_libraries(nocturne_windows PUBLIC shell32 ole32 uuid)
    target_link_libraries(nocturne_cli PRIVATE bcrypt)
  endif()
endfunction()
nocturne_add_layers()
