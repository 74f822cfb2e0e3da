# zlib, which the pk3 reader of rtcw-arena inflates with (and its tests and fuzz target), as the
# target ZLIB::ZLIB everywhere: Debian's zlib1g-dev, or in the cross build MinGW's static zlib
# (libz-mingw-w64-dev).
if(TARGET ZLIB::ZLIB)
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
if(CMAKE_CROSSCOMPILING)
  brenlow_find_package(ZLIB libz-mingw-w64-dev)
else()
  brenlow_find_package(ZLIB zlib1g-dev)
endif()
