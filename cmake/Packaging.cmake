# The packages of the programs, made by cpack in the build folder from what `cmake --install` puts
# in place: on Linux the Debian package rtcw-brenlow_<version>_<arch>.deb; in the Windows build
# the download rtcw-brenlow-<version>-win64.zip and its installer rtcw-brenlow-<version>-win64.exe.

set(CPACK_PACKAGE_NAME rtcw-brenlow)
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "arena file maker and checker for Return to Castle Wolfenstein maps")
# The paragraphs keep their own line ends: Debian's tools show them unwrapped, up to 80 columns;
# an empty line parts two paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "RTCW Brenlow is for people who make custom multiplayer maps for Return to\n"
    "Castle Wolfenstein. Its window program, rtcw-brenlow, writes a map's arena\n"
    "file, the small text file in the map's pk3 archive that makes the game's menu\n"
    "list the map: its display name, its game types (Multiplayer, Stopwatch,\n"
    "Checkpoint), the round time limit and the two respawn times, byte for byte as\n"
    "the game reads them.\n"
    "\n"
    "The command-line companion, rtcw-arena, writes the same files from build\n"
    "scripts, and checks arena files, pk3 archives and whole game folders the way\n"
    "the retail game and iortcw read them: which maps the menu will list, which\n"
    "files another archive hides, and each mistake in a file with its line and\n"
    "what to fix. Its findings can be read as compiler messages or as JSON.")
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
