# The packages of the programs, made by cpack in the build folder from what `cmake --install` puts
# in place: on Linux the Debian package rtcw-brenlow_<version>_<arch>.deb; in the Windows build
# the download rtcw-brenlow-<version>-win64.zip and its installer rtcw-brenlow-<version>-win64.exe.

set(CPACK_PACKAGE_NAME rtcw-brenlow)
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Creates RTCW Arena files!")
# The paragraph keeps its own line ends: Debian's tools show it unwrapped, up to 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "RTCW Brenlow is a desktop tool for map makers of Return to Castle\n"
    "Wolfenstein: it writes the arena file of a custom multiplayer map, with the\n"
    "map's display name, its game types, the round time limit and the respawn\n"
    "times. Its command-line companion rtcw-arena writes arena files from build\n"
    "scripts and checks them the way the game reads them.")
set(CPACK_PACKAGE_CONTACT "Corvane <packages@corvane.example>")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  include(${CMAKE_CURRENT_LIST_DIR}/DebianPackaging.cmake)
elseif(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
endif()

include(CPack)
