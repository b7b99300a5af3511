# A Debian package of what `cmake --install` puts in place, made from the
# build folder with `cpack -G DEB`: pairohm_<version>_<arch>.deb with the
# stripped program in /usr/bin, the compressed manual page, the copyright
# file and the changelog, for lintian to accept without an error or a
# warning.
set(CPACK_PACKAGE_NAME pairohm)
set(CPACK_PACKAGE_VENDOR "PAIROHM developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pairs of standard resistor values for a resistance that is not one")
# Lines of at most 80 columns, as the control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen text-mode utility for electronics work. Type a resistance\n"
  "that is not a standard part value, the tolerance window you need and the\n"
  "tolerances of the two parts you will fit; PAIROHM lists every pair of\n"
  "standard resistor values (E12 plus 3.6, 5.1 and 6.2, from 0.1 ohms to\n"
  "8.2 megohms) that, in parallel or in series, gives a nominal value inside\n"
  "the window, page by page, with the worst-case deviations of the pair.\n"
  "It needs a UTF-8 terminal of at least 80 x 24; pairohm --print and --csv\n"
  "write the same pairs without one, for scripts and spreadsheets.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are read off the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The copyright file in Debian's machine-readable form, from LICENSE: the
# holders from its copyright line, the MIT text (Debian's name for it is
# Expat) with its blank lines written as " .". Every install has it.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(holders "")
set(license_text "")
set(in_text FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holders "${CMAKE_MATCH_1}")
    set(in_text TRUE)
  elseif(in_text)
    if(line STREQUAL "")
      string(APPEND license_text "\n .")
    else()
      string(APPEND license_text "\n ${line}")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^\n \\." "" license_text "${license_text}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: pairohm\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holders}\n"
  "License: Expat\n"
  "\n"
  "License: Expat${license_text}\n")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The maintainer and the changelog are the packager's, read when cpack runs:
# the maintainer from DEBFULLNAME and DEBEMAIL, as dch and Debian's other
# tools take it, and the changelog kept in doc/changelog.in signed with it
# and compressed into the package alone.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_maintainer.cmake)
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_changelog.cmake)
set(CPACK_PAIROHM_CHANGELOG ${PROJECT_SOURCE_DIR}/doc/changelog.in)
set(CPACK_PAIROHM_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_strip.cmake)
set(CPACK_PAIROHM_STRIP ${CMAKE_STRIP})

include(CPack)
