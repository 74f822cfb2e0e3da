# What the window program carries besides its code: on Windows the icon and version resource
# compiled into the executable; on Linux the desktop entry and the icon, put in place by
# `cmake --install`. The artwork the windows themselves show is compiled into brenlow_ui.

include(GNUInstallDirs)

# The version resource with the project's version in it; the Windows tests compile it too.
set(BRENLOW_RESOURCES "${CMAKE_CURRENT_LIST_DIR}/../resources")
cmake_path(NORMAL_PATH BRENLOW_RESOURCES)
set(BRENLOW_PROGRAM_RC ${PROJECT_BINARY_DIR}/generated/rtcw-brenlow.rc)
configure_file(${BRENLOW_RESOURCES}/rtcw-brenlow.rc.in ${BRENLOW_PROGRAM_RC} @ONLY)

# Gives the executable `target` its platform resources and installs it with them.
function(brenlow_add_program_resources target)
  if(WIN32)
    target_sources(${target} PRIVATE "${BRENLOW_PROGRAM_RC}")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Only system libraries are linked, so the installed program needs no library path of its own;
  # qt_standard_project_setup() would give it $ORIGIN ones, which Debian's packages must not have.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "")
  if(UNIX AND NOT APPLE)
    install(FILES "${BRENLOW_RESOURCES}/rtcw-brenlow.desktop"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The desktop entry names its icon rtcw-brenlow; the theme looks it up by that name in the
    # folder of its real size. The size comes from the PNG header (width and height at byte 16),
    # so an icon drawn again at another size still lands where the theme looks.
    set(icon "${BRENLOW_RESOURCES}/icons/main.png")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${icon}")
    file(READ "${icon}" size OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${size}" 0 8 width)
    string(SUBSTRING "${size}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    install(FILES "${icon}" RENAME rtcw-brenlow.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${width}x${height}/apps)
  endif()
endfunction()
