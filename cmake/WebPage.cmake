# The browser edition's program is one page, build-wasm/web/index.html, with the module inside
# it (SINGLE_FILE): it opens from disk as from any static host, with no request of its own. The
# page's script is src/web/page.html; the program runs when the page calls nocturne_run, and
# its blocking key reads wait for the page's key events through ASYNCIFY. emcc writes the
# module's script, which cmake/web_page.cmake puts into the page (Debian's emcc cannot write
# the page itself: its HTML minifier fails).
# ASYNCIFY instruments every function that may be on the stack while a key is awaited, which,
# with the virtual calls, is nearly all of them. These never are (the writers and readers of the
# formats, the option parser and the C library's number formatting), so they stay as they are.
# The page links no C++ streams or locales and no character-set conversion tables: the program
# uses none of the first, and the browser, whose only set is UTF-8, none of the second.
set(nocturne_never_waiting
  "nocturne::*Pdf*" "nocturne::*pdf*" "nocturne::*Json*" "nocturne::readCharacter*"
  "nocturne::*Reader*" "nocturne::cli::*Parser*" "printf_core" "fmt_fp")
list(JOIN nocturne_never_waiting "','" nocturne_never_waiting)
set(nocturne_never_waiting "['${nocturne_never_waiting}']")
set(nocturne_page_shell ${CMAKE_SOURCE_DIR}/src/web/page.html)
set_target_properties(nocturne PROPERTIES
  OUTPUT_NAME nocturne SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-module)
target_link_options(nocturne PRIVATE
  --no-entry -sINVOKE_RUN=0 -sENVIRONMENT=web -sSINGLE_FILE=1
  -sEXPORTED_FUNCTIONS=_nocturne_run -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -sALLOW_MEMORY_GROWTH=1 -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=${nocturne_never_waiting}")
add_custom_command(TARGET nocturne POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSHELL=${nocturne_page_shell} -DSCRIPT=$<TARGET_FILE:nocturne>
          -DPAGE=${CMAKE_BINARY_DIR}/web/index.html -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  VERBATIM)
set_property(TARGET nocturne APPEND PROPERTY LINK_DEPENDS ${nocturne_page_shell})
