# zlib's minizip, the pk3 reader of rtcw-arena, its tests and its fuzz target, as the target
# minizip::minizip everywhere: Debian's libminizip-dev through pkg-config, or on Windows the
# static library scripts/windows-deps builds from Debian's source package beside MinGW's zlib.
if(TARGET minizip::minizip)
  return()
endif()

if(WIN32)
  if(CMAKE_CROSSCOMPILING)
    set(ZLIB_USE_STATIC_LIBS ON)
  endif()
  find_package(ZLIB REQUIRED)
  find_path(MINIZIP_INCLUDE_DIR unzip.h PATH_SUFFIXES minizip REQUIRED)
  find_library(MINIZIP_LIBRARY NAMES minizip REQUIRED)
  add_library(minizip::minizip STATIC IMPORTED)
  set_target_properties(minizip::minizip PROPERTIES
    IMPORTED_LOCATION ${MINIZIP_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MINIZIP_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  # Debian ships it as a shared and a static library; the static one keeps rtcw-arena from
  # loading one more library at start for a reader of a few kilobytes.
  pkg_check_modules(MINIZIP REQUIRED minizip)
  find_package(ZLIB REQUIRED)
  find_library(MINIZIP_STATIC_LIBRARY NAMES libminizip.a HINTS ${MINIZIP_LIBRARY_DIRS})
  add_library(minizip::minizip INTERFACE IMPORTED)
  target_include_directories(minizip::minizip SYSTEM INTERFACE ${MINIZIP_INCLUDE_DIRS})
  if(MINIZIP_STATIC_LIBRARY)
    target_link_libraries(minizip::minizip INTERFACE ${MINIZIP_STATIC_LIBRARY} ZLIB::ZLIB)
  else()
    target_link_libraries(minizip::minizip INTERFACE ${MINIZIP_LINK_LIBRARIES} ZLIB::ZLIB)
  endif()
endif()
