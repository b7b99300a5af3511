# GoogleTest for a cross build: the build machine's libgtest is of the wrong
# architecture, so it is built for the target from the sources of Debian's
# googletest package. It provides GTest::gtest and GTest::gtest_main, as
# find_package(GTest) does.
set(PAIROHM_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target in cross builds")
if(NOT EXISTS ${PAIROHM_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "A cross build needs the GoogleTest sources in ${PAIROHM_GOOGLETEST_SOURCE} "
                      "(Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${PAIROHM_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
