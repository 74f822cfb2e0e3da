# Programs that are mostly start-up take the C++ runtime into themselves: binding the shared
# libstdc++'s symbols at start is a third of a short run of rtcw-arena (0.5 of 1.8 ms). Only for
# programs that link no other C++ library, so theirs is the only copy of the runtime. Sanitizer
# and fuzzer builds keep the shared one their runtimes expect.
add_library(brenlow_static_cxx_runtime INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT BRENLOW_SANITIZE AND NOT BRENLOW_FUZZ)
  target_link_options(brenlow_static_cxx_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()
