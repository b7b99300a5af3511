# The hardening flags of Debian's own builds, as dpkg-buildflags gives them
# with every hardening feature on (bindnow included): stack protector,
# fortified functions, format checks, read-only relocations bound at start.
# The build type keeps deciding optimisation and debugging information, so
# -O and -g are left out, and so is the file prefix map, which names the
# folder dpkg-buildflags ran in.
#
# PAIROHM_DEBIAN_BUILDFLAGS: AUTO (the default) takes them where
# dpkg-buildflags is installed (dpkg-dev) for a native, optimised build
# without sanitizers or fuzzers; ON insists, OFF leaves them out.
set(PAIROHM_DEBIAN_BUILDFLAGS AUTO CACHE STRING "Debian's hardening flags from dpkg-buildflags: AUTO, ON or OFF")
find_program(PAIROHM_DPKG_BUILDFLAGS dpkg-buildflags)

set(wanted ${PAIROHM_DEBIAN_BUILDFLAGS})
if(wanted STREQUAL "AUTO")
  set(wanted OFF)
  if(PAIROHM_DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND PAIROHM_SANITIZER STREQUAL "" AND NOT PAIROHM_FUZZ
     AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(wanted ON)
  endif()
endif()

if(wanted)
  if(NOT PAIROHM_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "PAIROHM_DEBIAN_BUILDFLAGS=ON needs dpkg-buildflags (apt-get install dpkg-dev)")
  endif()
  set(hardening)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${PAIROHM_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
    list(APPEND hardening ${flags})
  endforeach()
  list(JOIN hardening " " hardening)
  message(STATUS "Debian hardening flags: ${hardening}")
endif()
