# Read by cpack before it makes a package: the maintainer, as Debian's own
# tools (dch, debchange) take it. DEBFULLNAME, else NAME, is the name;
# DEBEMAIL, else EMAIL, is the address, and a "Name <address>" there gives
# the name too when none is set. Nothing is made up from the user or the host
# name: without both, no package is made.
set(name "$ENV{DEBFULLNAME}")
if(name STREQUAL "")
  set(name "$ENV{NAME}")
endif()
set(address "$ENV{DEBEMAIL}")
if(address STREQUAL "")
  set(address "$ENV{EMAIL}")
endif()
if(address MATCHES "^(.*[^ ]) *<(.*)>$")
  if(name STREQUAL "")
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(address "${CMAKE_MATCH_2}")
endif()

if(name STREQUAL "" OR NOT address MATCHES "^[^@ <>]+@[^@ <>]+\\.[^@ <>]+$")
  message(FATAL_ERROR
    "The package needs its maintainer's name and e-mail address, taken as Debian's tools take them: "
    "set DEBFULLNAME and DEBEMAIL, e.g. DEBFULLNAME='Jane Doe' DEBEMAIL=jane@example.org cpack -G DEB "
    "(now DEBFULLNAME is '$ENV{DEBFULLNAME}', DEBEMAIL '$ENV{DEBEMAIL}').")
endif()
set(CPACK_PACKAGE_CONTACT "${name} <${address}>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${name} <${address}>")
