# The browser build, made with Emscripten (emcmake cmake -S . -B build-web):
# the page carries no debug information unless a build type asks for it,
# C++ exceptions work as natively (ProgramEnd unwinds through waits), and
# there are neither tests nor benchmarks in it (they run natively).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(BUILD_TESTING OFF CACHE BOOL "The tests run natively")
set(PAIROHM_BENCHMARKS OFF CACHE BOOL "The benchmarks run natively")

# Debian's emcc runs its JavaScript tools on the `node` of the PATH and finds
# their modules (acorn) only in Debian's own folder; a node installed from
# elsewhere does not look there. The link, where those tools run, is given
# that folder unless the builder has set NODE_PATH.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
