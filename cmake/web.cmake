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
