# The libraries of rtcw-arena and its tests, under the same target names everywhere:
# CLI11::CLI11, nlohmann_json::nlohmann_json and ZLIB::ZLIB.

# A library of headers only, for the cross build: the build machine's copy sits in /usr/include
# beside the C library's headers, which must never reach the cross compiler, so the target gets a
# folder that holds the library's own folder alone.
function(brenlow_headers_alone target folder header package)
  if(NOT EXISTS /usr/include/${folder}/${header})
    message(FATAL_ERROR "No ${folder}/${header} in /usr/include (Debian: ${package})")
  endif()
  set(include ${CMAKE_BINARY_DIR}/${folder}-include)
  file(MAKE_DIRECTORY ${include})
  file(CREATE_LINK /usr/include/${folder} ${include}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${include})
endfunction()

if(CMAKE_CROSSCOMPILING)
  brenlow_headers_alone(CLI11::CLI11 CLI CLI.hpp libcli11-dev)
  brenlow_headers_alone(nlohmann_json::nlohmann_json nlohmann json.hpp nlohmann-json3-dev)
else()
  brenlow_find_package(CLI11 libcli11-dev CONFIG)
  brenlow_find_package(nlohmann_json nlohmann-json3-dev CONFIG)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Zlib.cmake)
