# The browser edition's program is one page, build-wasm/web/index.html, with the module inside
# it: it opens from disk as from any static host, with no request of its own. The module is in
# it gzipped (cmake/web_page.cmake), which the page inflates with the browser's own
# DecompressionStream: emscripten's SINGLE_FILE base64 of the raw module gzips an eighth bigger.
# The page's script is src/web/page.html; the program runs when the page calls nocturne_run, and
# its blocking key reads wait for the page's key events through ASYNCIFY. emcc writes the
# module's script, which cmake/web_page.cmake puts into the page (Debian's emcc cannot write
# the page itself: its HTML minifier fails).
# ASYNCIFY doubles every function it instruments, and left to itself it takes every indirect
# call as one that may wait, which with the virtual calls is nearly all the code. So it
# instruments only the functions that may be on the stack while a key is awaited: the keyboards
# (the page's and those over it), the console and whatever is handed the console or a keyboard
# (the steps, the flow, the command line's play path from nocturne_run down), the std::function
# calls between them, and the dynCall_ entries the exception wrappers (invoke_*) call back. A
# function that reads keys and matches none of these would stop the page at its first wait
# (the page test catches it). The page also links with -Oz and emmalloc, smaller than the default.
# The page links no C++ streams or locales and no character-set conversion tables: the program
# uses none of the first, and the browser, whose only set is UTF-8, none of the second.
set(nocturne_may_wait
  "nocturne_run*" "dynCall_*" "std::__2::function*" "std::__2::__function::*"
  "nocturne::Console::*" "nocturne::*Console&*" "nocturne::*Keyboard*" "nocturne::LineEditor::*"
  "nocturne::Menu*" "nocturne::CreationFlow::*" "nocturne::allocateRanks*"
  "nocturne::cli::CommandLine::*")
list(JOIN nocturne_may_wait "','" nocturne_may_wait)
set(nocturne_may_wait "['${nocturne_may_wait}']")
set(nocturne_page_shell ${CMAKE_SOURCE_DIR}/src/web/page.html)
set_target_properties(nocturne PROPERTIES
  OUTPUT_NAME nocturne SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-module)
target_link_options(nocturne PRIVATE
  --no-entry -sINVOKE_RUN=0 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_nocturne_run -sEXPORTED_RUNTIME_METHODS=ccall,FS
  -sALLOW_MEMORY_GROWTH=1 -Oz -sMALLOC=emmalloc -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_ONLY=${nocturne_may_wait}")
add_custom_command(TARGET nocturne POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSHELL=${nocturne_page_shell} -DSCRIPT=$<TARGET_FILE:nocturne>
          -DMODULE=${CMAKE_BINARY_DIR}/web-module/nocturne.wasm
          -DPAGE=${CMAKE_BINARY_DIR}/web/index.html -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  VERBATIM)
set_property(TARGET nocturne APPEND PROPERTY LINK_DEPENDS ${nocturne_page_shell}
             ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake)
