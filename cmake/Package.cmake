# The Debian package: `cd build && cpack -G DEB` makes lorvane_<version>_amd64.deb
# from the install rules (cmake/Install.cmake), with the prefix /usr.
#
# The libraries the editor and the test player link come from dpkg-shlibdeps,
# run on those two programs when cpack runs (LorvaneCPackConfig.cmake; Qt's
# own platform and media plug-ins come with its libraries). autorun's runtime
# folder is private to it (its own copies of those libraries, for a disc) and
# adds no dependency, so CPack's own scan of every file is off. What the
# programs load by name at run time is listed by hand: the GStreamer plug-ins
# that open the stories' pictures, videos and sounds (.wmv is in -ugly, so is
# the H.264 encoder of Export Video) and play their sound.
# tools/check_package_in_fresh_root.sh installs the package on a fresh
# Debian 12 root and starts it there.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VENDOR "Lorvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Make digital stories from your pictures, videos and sounds")
set(CPACK_PACKAGE_DESCRIPTION
    "Lorvane makes digital stories: 1 to 100 frames shown full screen one after\n"
    "another, each with a background picture, an optional video or still picture\n"
    "in front, a time and a sound. It tries a story out in its test player,\n"
    "prepares a folder that plays the story from a CD or a stick by itself, and\n"
    "exports a story as an MP4 video file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lorvane developers <lorvane@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-alsa")
# Wayland sessions and sound through the desktop's sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, gstreamer1.0-pulseaudio")

# Read by cpack at packaging time: adds the shared-library dependencies of
# the editor and the test player to CPACK_DEBIAN_PACKAGE_DEPENDS.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/LorvaneCPackConfig.cmake")
file(GENERATE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" CONTENT [=[
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT LORVANE_SHLIBS_DEPENDS)
  set(_dir "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
  file(MAKE_DIRECTORY "${_dir}/debian")
  file(WRITE "${_dir}/debian/control" "")
  execute_process(
    COMMAND dpkg-shlibdeps -O "-e$<TARGET_FILE:lorvane>" "-e$<TARGET_FILE:proofplay>"
    WORKING_DIRECTORY "${_dir}"
    OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0 OR NOT _out MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${_err}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" LORVANE_SHLIBS_DEPENDS "${_out}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LORVANE_SHLIBS_DEPENDS}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
]=])

include(CPack)
