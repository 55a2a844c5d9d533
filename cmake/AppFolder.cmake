# Lays out the install folder ${LORVANE_APP_DIR}: the files that ship beside
# the editor, the stock media libraries below Elements and the sample story.
# The three programs are built into the same folder by their own targets.
#
#   target app_folder (part of ALL)
#     - copies FW.HTML, fwcd.html, end.jpg, AUTORUN.INF and the disc's launchers
#       autorun.sh and Play.desktop from assets/
#       whenever the file in assets/ changes, and autorun.sh once more as the
#       runnable .autorun;
#     - runs tools/make_stock_media.sh into the folder when one of its files
#       is missing or the script changed;
#     - installs the story "Sample Memory" when DigitalStories holds no story
#       of that name; stories that exist are never touched.

set(_lorvane_assets "${CMAKE_SOURCE_DIR}/assets")
set(_lorvane_stock_script "${CMAKE_SOURCE_DIR}/tools/make_stock_media.sh")
set(_lorvane_stock_stamp "${CMAKE_CURRENT_BINARY_DIR}/app_folder_stock_media.stamp")

find_program(LORVANE_BASH bash REQUIRED)
find_program(LORVANE_FFMPEG ffmpeg REQUIRED)

# The files the build copies unchanged.
set(_lorvane_shipped)
foreach(_name FW.HTML fwcd.html end.jpg AUTORUN.INF autorun.sh Play.desktop)
  add_custom_command(
    OUTPUT "${LORVANE_APP_DIR}/${_name}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${LORVANE_APP_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${_lorvane_assets}/${_name}" "${LORVANE_APP_DIR}/${_name}"
    DEPENDS "${_lorvane_assets}/${_name}"
    COMMENT "Copying ${_name} into the install folder"
    VERBATIM)
  list(APPEND _lorvane_shipped "${LORVANE_APP_DIR}/${_name}")
endforeach()
# The same launcher as .autorun, with execute bits: the name a desktop runs
# first from an inserted medium where the medium keeps execute bits.
add_custom_command(
  OUTPUT "${LORVANE_APP_DIR}/.autorun"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${LORVANE_APP_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${_lorvane_assets}/autorun.sh" "${LORVANE_APP_DIR}/.autorun"
  COMMAND chmod 0755 "${LORVANE_APP_DIR}/.autorun"
  DEPENDS "${_lorvane_assets}/autorun.sh"
  COMMENT "Copying autorun.sh into the install folder as .autorun"
  VERBATIM)
list(APPEND _lorvane_shipped "${LORVANE_APP_DIR}/.autorun")

# The stock media: the script names what it makes, so every file it makes is
# an output here and a missing one brings the script back.
execute_process(
  COMMAND "${LORVANE_BASH}" "${_lorvane_stock_script}" --list
  OUTPUT_VARIABLE _lorvane_stock_list
  RESULT_VARIABLE _lorvane_stock_rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _lorvane_stock_rc EQUAL 0)
  message(FATAL_ERROR "tools/make_stock_media.sh --list failed")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_lorvane_stock_script}")
string(REPLACE "\n" ";" _lorvane_stock_list "${_lorvane_stock_list}")
set(_lorvane_stock_files)
foreach(_line IN LISTS _lorvane_stock_list)
  string(REGEX REPLACE " [^ ]*$" "" _path "${_line}")
  list(APPEND _lorvane_stock_files "${LORVANE_APP_DIR}/${_path}")
endforeach()

add_custom_command(
  OUTPUT "${_lorvane_stock_stamp}" ${_lorvane_stock_files}
  COMMAND "${LORVANE_BASH}" "${_lorvane_stock_script}" "${LORVANE_APP_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_lorvane_stock_stamp}"
  DEPENDS "${_lorvane_stock_script}"
  COMMENT "Making the stock media libraries below ${LORVANE_APP_DIR}/Elements"
  VERBATIM)

# The sample story runs on every build; it does nothing once the story is there.
add_custom_target(app_folder ALL
  COMMAND "${CMAKE_COMMAND}" "-DAPP_DIR=${LORVANE_APP_DIR}"
          -P "${_lorvane_assets}/sample/InstallSampleStory.cmake"
  DEPENDS ${_lorvane_shipped} "${_lorvane_stock_stamp}"
          "${_lorvane_assets}/sample/InstallSampleStory.cmake"
          "${_lorvane_assets}/sample/swtp.ini"
  COMMENT "Checking the sample story"
  VERBATIM)
include(${CMAKE_CURRENT_LIST_DIR}/DiscRuntime.cmake)
