# The Debian package: `cd build && cpack -G DEB` makes lorvane_<version>_amd64.deb
# from the install rules (cmake/Install.cmake), with the prefix /usr.
#
# The libraries the three programs link come from dpkg-shlibdeps (Qt's own
# platform and media plug-ins come with its libraries). What they load by
# name at run time is listed by hand: the GStreamer plug-ins that open the
# stories' pictures, videos and sounds (.wmv is in -ugly, so is the H.264
# encoder of Export Video) and play their sound. autorun's runtime folder is private to it (its own copies of
# those libraries, for a disc): it adds no dependency.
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/lorvane-${PROJECT_VERSION}-Linux/usr/${LORVANE_INSTALL_APP_DIR}/runtime/lib")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-alsa")
# Wayland sessions and sound through the desktop's sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, gstreamer1.0-pulseaudio")

include(CPack)
