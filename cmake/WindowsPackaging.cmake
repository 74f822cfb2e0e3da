# The Windows download: both programs (stripped), a README.txt for Windows users and the licence,
# as a zip to unpack anywhere and as an installer (NSIS) that puts them into Program Files with a
# Start menu entry and an uninstaller. Included by Packaging.cmake.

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

set(CPACK_NSIS_PACKAGE_NAME "RTCW Brenlow ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "RTCW Brenlow")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/rtcw-brenlow.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/rtcw-brenlow.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME rtcw-brenlow.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The Start menu entry starts the window program from where it landed, with the program's own
# icon; the uninstaller takes it away again.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\RTCW Brenlow.lnk' '$INSTDIR\\\\rtcw-brenlow.exe' '' '$INSTDIR\\\\rtcw-brenlow.exe' 0")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\RTCW Brenlow.lnk'")
# The installer itself is a 64-bit program too, as the programs it installs: Debian's NSIS has the
# amd64 stubs, and 64-bit Wine runs it without a 32-bit Wine beside it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
