# What Debian asks of a package besides the programs: its copyright file and changelog under
# /usr/share/doc/rtcw-brenlow/, and lintian's one exception for a package made outside Debian.
# The package's version is the programs' with a Debian revision, as for a package made apart
# from its source: hence changelog.Debian. Included by Packaging.cmake.

set(CPACK_DEBIAN_PACKAGE_SECTION utils)
if(BRENLOW_MAKER_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BRENLOW_MAKER_URL}")
endif()
# dpkg-shlibdeps reads the libraries the binaries link, so Depends follows what was built.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(BRENLOW_DEBIAN_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/rtcw-brenlow)

set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${changelog} @ONLY)
# Compressed as Debian wants it; gzip -n keeps the name and time stamp out, so the bytes repeat.
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${GZIP_EXECUTABLE} -9nkf ${changelog}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(debian-changelog ALL DEPENDS ${changelog}.gz)

install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${changelog}.gz
        DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides RENAME rtcw-brenlow
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)

# .comment out of the programs, after cpack's own strip.
set(CPACK_BRENLOW_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackagingStrip.cmake)
