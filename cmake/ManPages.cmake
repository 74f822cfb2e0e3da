# brenlow_add_man_page(<page>.in): the manual page with the project's version filled in, at
# <page> in the current build folder (where its test reads it), and installed compressed as Debian
# ships them: gzip -n leaves the name and time stamp out, so the same page gives the same bytes.

include(GNUInstallDirs)
find_program(GZIP_EXECUTABLE gzip)

function(brenlow_add_man_page template)
  if(NOT UNIX)
    return()
  endif()
  if(NOT GZIP_EXECUTABLE)
    message(FATAL_ERROR "gzip is needed to install the manual pages")
  endif()
  string(REGEX REPLACE "\\.in$" "" page "${template}")
  set(filled ${CMAKE_CURRENT_BINARY_DIR}/${page})
  configure_file(${template} ${filled} @ONLY)
  # gzip replaces the file it packs, so it packs a copy and the filled-in page stays for the test.
  set(packed ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${packed}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${filled} ${packed}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${packed}
    DEPENDS ${filled}
    VERBATIM)
  add_custom_target(${page}-man-page ALL DEPENDS ${packed}.gz)
  string(REGEX MATCH "[0-9]$" section "${page}")
  install(FILES ${packed}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
