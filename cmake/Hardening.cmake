# Linux builds other than Debug are hardened as Debian hardens its packages: fortified libc calls,
# stack protector, a read-only relocation table bound at start-up, and position-independent
# executables. Sanitizer and fuzzer builds are left out: their runtimes take those checks over.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT BRENLOW_SANITIZE AND NOT BRENLOW_FUZZ)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # _FORTIFY_SOURCE needs the optimiser; a Debug build has none.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
