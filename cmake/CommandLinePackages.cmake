# The libraries of rtcw-arena and its tests, under the same target names everywhere:
# CLI11::CLI11 and libzip::zip.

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

if(WIN32)
  # libzip's own CMake package. The static MinGW build of scripts/windows-deps names zlib's
  # target but leaves finding it to its user.
  if(CMAKE_CROSSCOMPILING)
    set(ZLIB_USE_STATIC_LIBS ON)
  endif()
  find_package(ZLIB REQUIRED)
  find_package(libzip CONFIG REQUIRED)
else()
  # Through pkg-config: Debian's CMake package of libzip also demands its command-line tools.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
  add_library(libzip::zip ALIAS PkgConfig::LIBZIP)
endif()
