#!/bin/sh
# Installs the Debian 12 packages that building, running and testing Lorvane need.
# Safe to run again: packages already present are left alone.
set -e
PKGS="cmake ninja-build g++ clang clang-format-14 libclang-rt-14-dev pkg-config binutils
 qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev libqt6opengl6-dev
 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
 gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa gstreamer1.0-tools qt6-wayland
 libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
 libgtest-dev libgmock-dev googletest libbenchmark-dev
 libisofs-dev
 ffmpeg xvfb xauth
 desktop-file-utils appstream
 gstreamer1.0-tools debootstrap fusefat fuseiso exfat-fuse exfatprogs dosfstools xorriso util-linux mount
 stress-ng
 pulseaudio pulseaudio-utils"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
fi

# The browser tests: Debian's Chromium and Firefox, a sound server for them
# to play into (each test starts its own), Node and npm (a Node that came
# with its own npm is kept), and the tests' Node modules.
web=""
for p in chromium firefox-esr pulseaudio; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || web="$web $p"
done
command -v node >/dev/null 2>&1 || web="$web nodejs"
command -v npm >/dev/null 2>&1 || web="$web npm"
if [ -n "$web" ]; then
  echo "Installing:$web"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $web
fi
# npm ci again whenever the lock file differs from the one last installed.
webtests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if ! cmp -s "$webtests/package-lock.json" "$webtests/node_modules/.installed-lock.json"; then
  (cd "$webtests" && npm ci --no-audit --no-fund)
  cp "$webtests/package-lock.json" "$webtests/node_modules/.installed-lock.json"
fi
