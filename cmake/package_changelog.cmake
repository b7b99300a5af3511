# Run by cpack while it stages the package (never by `cmake --install`):
# the changelog kept in the repository, signed by the maintainer that
# package_maintainer.cmake read, as changelog.gz, compressed with gzip -9n
# (no name or time stamp inside, so that the same text gives the same bytes).
# cpack stages under DESTDIR; without one this would write into the system.
if("$ENV{DESTDIR}" STREQUAL "")
  message(FATAL_ERROR "package_changelog.cmake runs only inside cpack's staging (DESTDIR is not set)")
endif()
file(READ ${CPACK_PAIROHM_CHANGELOG} changelog)
string(REPLACE "@MAINTAINER@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" changelog "${changelog}")
set(folder "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_PAIROHM_DOCDIR}")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/changelog" "${changelog}")
execute_process(COMMAND gzip -9nf "${folder}/changelog" COMMAND_ERROR_IS_FATAL ANY)
