# A Debian package of what `cmake --install` puts in place, made from the
# build folder with `cpack -G DEB`: pairohm_<version>_<arch>.deb with the
# stripped program in /usr/bin and the compressed manual page.
set(CPACK_PACKAGE_NAME pairohm)
set(CPACK_PACKAGE_VENDOR "PAIROHM developers")
set(CPACK_PACKAGE_CONTACT "PAIROHM developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pairs of standard resistor values for a resistance that is not one")
# Lines of at most 80 columns, as the control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen text-mode utility for electronics work. Type a resistance\n"
  "that is not a standard part value, the tolerance window you need and the\n"
  "tolerances of the two parts you will fit; PAIROHM lists every pair of\n"
  "standard resistor values (E12 plus 3.6, 5.1 and 6.2, from 0.1 ohms to\n"
  "8.2 megohms) that, in parallel or in series, gives a nominal value inside\n"
  "the window, page by page, with the worst-case deviations of the pair.\n"
  "It needs a UTF-8 terminal of at least 80 x 24.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are read off the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
