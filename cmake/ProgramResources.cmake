# What the window program carries besides its code: on Windows the icon and version resource
# compiled into the executable; on Linux the desktop entry and the icon, put in place by
# `cmake --install`. The artwork the windows themselves show is compiled into brenlow_ui.

include(GNUInstallDirs)

# Gives the executable `target` its platform resources and installs it with them.
function(brenlow_add_program_resources target)
  set(resources "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../resources")
  if(WIN32)
    target_sources(${target} PRIVATE "${resources}/rtcw-brenlow.rc")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(UNIX AND NOT APPLE)
    install(FILES "${resources}/rtcw-brenlow.desktop"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The desktop entry names its icon rtcw-brenlow; the theme looks it up by that name.
    install(FILES "${resources}/icons/main.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME rtcw-brenlow.png)
  endif()
endfunction()
