# The rooms of the code map, read from cmake/rooms.txt (which scripts/lint reads too).
set(BRENLOW_ROOMS_FILE ${PROJECT_SOURCE_DIR}/cmake/rooms.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRENLOW_ROOMS_FILE})
file(STRINGS ${BRENLOW_ROOMS_FILE} room_lines REGEX "^[a-z]")
set(BRENLOW_ROOMS)
foreach(line IN LISTS room_lines)
  string(REGEX MATCHALL "[a-z0-9_]+" words "${line}")
  list(POP_FRONT words room)
  list(APPEND BRENLOW_ROOMS ${room})
  set(BRENLOW_ROOM_LINKS_${room} ${words})
endforeach()

# brenlow_room(TARGET ROOM): TARGET is the library of ROOM. It sees the source tree as the root
# of its includes ("game/arena_check.hpp"), builds as C++20 with the project's warnings, and links
# the libraries of the rooms ROOM may include, which the rooms' own names are.
function(brenlow_room target room)
  if(NOT room IN_LIST BRENLOW_ROOMS)
    message(FATAL_ERROR "${room} is no room of ${BRENLOW_ROOMS_FILE}")
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC ${BRENLOW_ROOM_LINKS_${room}} PRIVATE brenlow_warnings)
endfunction()
