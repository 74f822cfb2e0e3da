# The libraries of rtcw-arena and its tests, under the same target names everywhere:
# CLI11::CLI11 and minizip::minizip.

if(CMAKE_CROSSCOMPILING)
  # CLI11 is headers only, but the build machine's copy sits in /usr/include beside the C
  # library's headers, which must never reach the cross compiler: the target gets a folder that
  # holds CLI11 alone.
  set(BRENLOW_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's header folder (CLI)")
  if(NOT EXISTS ${BRENLOW_CLI11_HEADERS}/CLI.hpp)
    message(FATAL_ERROR "No CLI11 in ${BRENLOW_CLI11_HEADERS} (Debian: libcli11-dev)")
  endif()
  set(cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${cli11_include})
  file(CREATE_LINK ${BRENLOW_CLI11_HEADERS} ${cli11_include}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${cli11_include})
else()
  find_package(CLI11 CONFIG REQUIRED)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Minizip.cmake)
