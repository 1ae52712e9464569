# One library per layer of src/, each built on the one below it:
#   console <- record <- steps <- sheet <- flow <- terminal <- cli <- the program (src/main.cpp)
# A layer's sources are compiled against an include tree of its own, staged in the build folder,
# that holds links to its own folder and the folders below it only. An include of a higher
# layer's header ("flow/..." from steps/, say) finds no such file and the build fails; so does
# a header of a layer that includes upward, since every header is also compiled on its own in
# its layer (which keeps the headers self-contained too). A target that links a layer sees
# that layer's tree and those below it.
set(NOCTURNE_LAYERS console record steps sheet flow terminal cli)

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
endfunction()
nocturne_add_layers()
