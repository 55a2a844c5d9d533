# `cmake --install build [--prefix P]` and the Debian package (cmake/Package.cmake).
#
# The install folder keeps the layout of the build's ${LORVANE_APP_DIR}, one
# folder that the editor reads as its program folder:
#
#   P/lib/lorvane/            lorvane, proofplay, autorun (with its runtime/),
#                             AUTORUN.INF, FW.HTML, fwcd.html, end.jpg, the disc's
#                             launchers autorun.sh and Play.desktop, the
#                             stock libraries below Elements, the sample story
#                             below DigitalStories and INSTALLED.txt
#   P/bin/lorvane             a link to ../lib/lorvane/lorvane
#   P/share/applications/     org.lorvane.Lorvane.desktop
#   P/share/metainfo/         org.lorvane.Lorvane.metainfo.xml
#   P/share/icons/hicolor/    the icon, scalable and 48, 128 and 256 pixels
#
# INSTALLED.txt marks the folder as an installed copy: the programs then keep
# each user's stories in the user's data folder (shared/DataFolder.h) and
# read only the shipped files from here.

set(LORVANE_APP_ID org.lorvane.Lorvane)
set(LORVANE_INSTALL_APP_DIR lib/lorvane)
set(_desktop_src "${CMAKE_SOURCE_DIR}/assets/desktop")
set(_icon_dir "${CMAKE_BINARY_DIR}/icons")

# The icon's pictures, drawn from its SVG.
set(_icon_pngs)
foreach(_px 48 128 256)
  set(_png "${_icon_dir}/${_px}/${LORVANE_APP_ID}.png")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_icon_dir}/${_px}"
    COMMAND "${LORVANE_FFMPEG}" -v error -y -i "${_desktop_src}/${LORVANE_APP_ID}.svg"
            -vf "scale=${_px}:${_px}" -frames:v 1 "${_png}"
    DEPENDS "${_desktop_src}/${LORVANE_APP_ID}.svg"
    COMMENT "Drawing the ${_px}x${_px} icon"
    VERBATIM)
  list(APPEND _icon_pngs "${_png}")
  install(FILES "${_png}" DESTINATION share/icons/hicolor/${_px}x${_px}/apps)
endforeach()
add_custom_target(app_icons ALL DEPENDS ${_icon_pngs})

# The programs. autorun finds the runtime it carries beside itself, on a disc
# as in the install folder.
install(TARGETS lorvane proofplay autorun RUNTIME DESTINATION ${LORVANE_INSTALL_APP_DIR})

# The files the build laid out beside them.
install(FILES
  "${LORVANE_APP_DIR}/AUTORUN.INF" "${LORVANE_APP_DIR}/FW.HTML"
  "${LORVANE_APP_DIR}/fwcd.html" "${LORVANE_APP_DIR}/end.jpg"
  "${LORVANE_APP_DIR}/autorun.sh" "${LORVANE_APP_DIR}/Play.desktop"
  "${_desktop_src}/INSTALLED.txt"
  DESTINATION ${LORVANE_INSTALL_APP_DIR})
install(PROGRAMS "${LORVANE_APP_DIR}/.autorun" DESTINATION ${LORVANE_INSTALL_APP_DIR})
install(DIRECTORY "${LORVANE_APP_DIR}/Elements" DESTINATION ${LORVANE_INSTALL_APP_DIR})
if(TARGET autorun_runtime)
  install(DIRECTORY "${LORVANE_APP_DIR}/runtime" DESTINATION ${LORVANE_INSTALL_APP_DIR} USE_SOURCE_PERMISSIONS)
endif()

# The sample story, made anew from the installed stock libraries (the build
# folder's copy may hold the developer's changes).
install(CODE "
  set(_app \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LORVANE_INSTALL_APP_DIR}\")
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" \"-DAPP_DIR=\${_app}\" -P \"${CMAKE_SOURCE_DIR}/assets/sample/InstallSampleStory.cmake\"
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR \"The sample story could not be installed\")
  endif()
")

# The command on the search path.
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  file(REMOVE \"\${_bin}/lorvane\")
  message(STATUS \"Installing: \${_bin}/lorvane -> ../${LORVANE_INSTALL_APP_DIR}/lorvane\")
  file(CREATE_LINK \"../${LORVANE_INSTALL_APP_DIR}/lorvane\" \"\${_bin}/lorvane\" SYMBOLIC)
")

# What the desktop shows.
install(FILES "${_desktop_src}/${LORVANE_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${_desktop_src}/${LORVANE_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${_desktop_src}/${LORVANE_APP_ID}.svg" DESTINATION share/icons/hicolor/scalable/apps)
