# What the programs carry besides their code: on Windows the icon, version resource and
# application manifest compiled into each executable; on Linux the window program's desktop entry,
# its icon at every size of the icon theme and its AppStream entry for the software centres, put in
# place by `cmake --install`. The artwork the windows themselves show is compiled into brenlow_ui.

include(GNUInstallDirs)

set(BRENLOW_RESOURCES "${CMAKE_CURRENT_LIST_DIR}/../resources")
cmake_path(NORMAL_PATH BRENLOW_RESOURCES)
# Every program's and the installer's version resource says it.
set(BRENLOW_COPYRIGHT "Copyright (c) 2026 the RTCW Brenlow authors")

# The AppStream entry's id: the maker's domain backwards, then the program.
set(BRENLOW_APPSTREAM_ID com.example.rtcw_brenlow)

set(BRENLOW_SCREENSHOTS_URL "" CACHE STRING
    "Where the AppStream entry's screenshots are published (empty: rtcw-brenlow/ under BRENLOW_MAKER_URL)")

# `text` written for XML, into `out`: its three special characters as entities.
function(brenlow_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# brenlow_add_program_resources(target DESCRIPTION text [DESKTOP])
# Gives the executable `target` its platform resources and installs it. DESCRIPTION is what
# Explorer shows as the file's description; DESKTOP marks the window program, whose desktop entry,
# icons and AppStream entry are installed with it.
function(brenlow_add_program_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DESKTOP" "DESCRIPTION" "")
  if(WIN32)
    set(program ${target})
    set(program_description "${arg_DESCRIPTION}")
    set(manifest ${PROJECT_BINARY_DIR}/generated/${target}.manifest)
    set(rc ${PROJECT_BINARY_DIR}/generated/${target}.rc)
    configure_file(${BRENLOW_RESOURCES}/windows/program.manifest.in ${manifest} @ONLY)
    configure_file(${BRENLOW_RESOURCES}/windows/program.rc.in ${rc} @ONLY)
    # The resource compiler's own dependency scan does not see the files the script names.
    set_source_files_properties(${rc} PROPERTIES
      OBJECT_DEPENDS "${BRENLOW_RESOURCES}/rtcw-brenlow.ico;${manifest}")
    target_sources(${target} PRIVATE ${rc})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Only system libraries are linked, so the installed program needs no library path of its own;
  # qt_standard_project_setup() would give it $ORIGIN ones, which Debian's packages must not have.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "")
  if(arg_DESKTOP AND UNIX AND NOT APPLE)
    brenlow_install_desktop_entry()
  endif()
endfunction()

# The desktop entry, the icon for each size the theme has a folder for (scripts/make-artwork draws
# them) and the AppStream entry that names them.
function(brenlow_install_desktop_entry)
  install(FILES "${BRENLOW_RESOURCES}/rtcw-brenlow.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The desktop entry names its icon rtcw-brenlow; the theme looks it up by that name in the folder
  # of its real size. The size comes from each PNG's header (width and height at byte 16), so an
  # icon drawn again at another size still lands where the theme looks.
  set(icons_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  file(GLOB icons "${BRENLOW_RESOURCES}/icons/rtcw-brenlow-*.png")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${BRENLOW_RESOURCES}/icons" ${icons})
  foreach(icon IN LISTS icons)
    file(READ "${icon}" size OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${size}" 0 8 width)
    string(SUBSTRING "${size}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    install(FILES "${icon}" RENAME rtcw-brenlow.png
            DESTINATION ${icons_dir}/${width}x${height}/apps)
  endforeach()
  install(FILES "${BRENLOW_RESOURCES}/icons/rtcw-brenlow.svg" DESTINATION ${icons_dir}/scalable/apps)

  # The screenshots are the README's two pictures, docs/main-window.png and docs/about-window.png,
  # which the maker publishes under that address; software centres fetch them from there.
  set(screenshots_url "${BRENLOW_SCREENSHOTS_URL}")
  if(NOT screenshots_url)
    set(screenshots_url "${BRENLOW_MAKER_URL}rtcw-brenlow/")
  endif()
  brenlow_xml_text(screenshots_url "${screenshots_url}")
  set(homepage "")
  if(BRENLOW_MAKER_URL)
    brenlow_xml_text(url "${BRENLOW_MAKER_URL}")
    set(homepage "<url type=\"homepage\">${url}</url>")
  endif()
  set(metainfo ${PROJECT_BINARY_DIR}/generated/${BRENLOW_APPSTREAM_ID}.metainfo.xml)
  configure_file(${BRENLOW_RESOURCES}/rtcw-brenlow.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()
