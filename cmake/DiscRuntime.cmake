# The folder "runtime" beside autorun in the install folder ${LORVANE_APP_DIR}:
# the Qt and GStreamer libraries and plug-ins, with everything they need in
# turn, that the player carries onto a disc so that it plays on a desktop
# where none of them is installed. tools/bundle_runtime.sh says what is
# carried and what a plain desktop is taken to have.
#
#   target autorun_runtime (part of ALL, after autorun)
#     - lays the folder out anew (the old one is replaced as a whole) when
#       autorun is relinked, when the script changes, when the machine's
#       packages change (the package database is a dependency) or when the
#       folder's CONTENTS.txt is missing.
#
# autorun finds the folder through its search path $ORIGIN/runtime/lib and
# the environment set by PrepareDiscEnvironment (player/disc/).
#
# autorun itself goes onto the disc stripped (player/CMakeLists.txt).

if(NOT TARGET autorun)
  return()
endif()

find_program(LORVANE_READELF readelf REQUIRED)
find_program(LORVANE_GST_INSPECT gst-inspect-1.0 REQUIRED)

set(_disc_runtime_dir "${LORVANE_APP_DIR}/runtime")
set(_disc_runtime_script "${CMAKE_SOURCE_DIR}/tools/bundle_runtime.sh")
set(_disc_runtime_stamp "${CMAKE_CURRENT_BINARY_DIR}/autorun_runtime.stamp")

# Qt's plug-in folder, as Qt's own CMake package names it.
if(NOT QT6_INSTALL_PREFIX OR NOT QT6_INSTALL_PLUGINS)
  message(FATAL_ERROR "Qt's CMake package did not name its plug-in folder")
endif()
set(_disc_qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")

set(_disc_runtime_depends "${_disc_runtime_script}" "${CMAKE_SOURCE_DIR}/tools/make_stand_in_library.sh")
if(EXISTS /var/lib/dpkg/status)
  list(APPEND _disc_runtime_depends /var/lib/dpkg/status)
endif()

add_custom_command(
  OUTPUT "${_disc_runtime_stamp}" "${_disc_runtime_dir}/CONTENTS.txt"
  COMMAND "${LORVANE_BASH}" "${_disc_runtime_script}"
          "$<TARGET_FILE:autorun>" "${_disc_runtime_dir}" "${_disc_qt_plugins}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_disc_runtime_stamp}"
  DEPENDS autorun "$<TARGET_FILE:autorun>" ${_disc_runtime_depends}
  COMMENT "Laying out ${_disc_runtime_dir}: what autorun carries onto a disc"
  VERBATIM)
add_custom_target(autorun_runtime ALL DEPENDS "${_disc_runtime_stamp}")

# Its quick tests; the whole disc on a bare Debian root is
# tools/test_disc_in_bare_root.sh.
if(EXISTS "${CMAKE_SOURCE_DIR}/tests/disc/CMakeLists.txt")
  add_subdirectory("${CMAKE_SOURCE_DIR}/tests/disc" "${CMAKE_BINARY_DIR}/tests/disc")
endif()
