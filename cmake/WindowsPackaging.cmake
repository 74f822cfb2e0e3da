# The Windows download: both programs (stripped), a README.txt for Windows users and the licence,
# as a zip to unpack anywhere and as an installer (NSIS, from our own script
# resources/windows/NSIS.template.in) that installs them for the user alone or for all users, with
# a Start menu entry, Explorer's "Check with RTCW Brenlow" and an uninstaller. Included by
# Packaging.cmake.

configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in
               ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "RTCW Brenlow")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "RTCW Brenlow")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
# The zip unpacks into a folder of its own name.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# cpack takes NSIS.template.in from its module path in place of its own.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/resources/windows)
# What the script names besides cpack's own settings: the artwork, the version resource's
# four-part version and copyright, the maker's page for Apps and Features.
set(CPACK_BRENLOW_ARTWORK ${PROJECT_SOURCE_DIR}/resources)
set(CPACK_BRENLOW_FILE_VERSION "${BRENLOW_VERSION_MAJOR}.${BRENLOW_VERSION_MINOR}.0.0")
set(CPACK_BRENLOW_COPYRIGHT "${BRENLOW_COPYRIGHT}")
set(CPACK_BRENLOW_MAKER_URL "${BRENLOW_MAKER_URL}")
