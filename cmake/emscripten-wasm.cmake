# Builds the browser edition with Debian's emscripten: the page in build-wasm/web/, and the
# tests of the shared layers run under node. emcc finds its JavaScript tools (acorn) through
# NODE_PATH; node's own fetch would load the module the way only a browser can, so it is off.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
# Exceptions are off in emscripten unless asked for; the program relies on them.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)
