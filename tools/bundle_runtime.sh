#!/bin/bash
# Lays out the folder that travels beside `autorun` on a disc: everything the
# player needs beyond a plain Linux desktop, taken from this machine's own
# Debian packages.
#
#   tools/bundle_runtime.sh PLAYER RUNTIME_DIR QT_PLUGIN_DIR [GST_PLUGIN_DIR]
#
# PLAYER is the built `autorun`; RUNTIME_DIR (the folder "runtime" beside it)
# is replaced as a whole on every run: it is laid out in a fresh folder that
# then takes the old one's place, so no file of an earlier run stays. Layout:
#
#   lib/                       shared libraries: Qt, GStreamer, codecs, C++
#                              run-time and everything they need in turn
#   plugins/<kind>/            Qt plug-ins: platforms (xcb, wayland, offscreen),
#                              xcbglintegrations, wayland-*, imageformats (jpeg),
#                              multimedia (the GStreamer back end)
#   gstreamer-1.0/             GStreamer plug-ins for .avi, .mpg, .wmv and .wav
#   CONTENTS.txt               every file with its size and Debian package
#
# The player is linked with the search path $ORIGIN/runtime/lib, and before
# the toolkit starts it points Qt and GStreamer at plugins/ and gstreamer-1.0/
# (player/disc/DiscEnvironment.cpp).
#
# What a plain desktop is taken to have, and so is never carried (the
# libraries that must match the machine's kernel, graphics driver, display
# server or audio server):
#   - the C library: glibc's own libraries and loader;
#   - the graphics stack: the GL/EGL dispatch libraries, libgbm, libdrm, Vulkan
#     loader;
#   - the X and Wayland client libraries: libX11, libX11-xcb, libxcb and its
#     protocol extensions that the graphics drivers use (dri2, dri3, glx,
#     present, randr, render, shape, shm, sync, xfixes), libXau, libXdmcp,
#     libwayland-client/-cursor/-egl/-server;
#   - the audio client libraries: libpulse and libasound.
# Everything else is carried, the C++ run-time included.
#
# Options (instead of laying out): --assumed-pattern prints the extended
# regular expression that names the assumed libraries.
set -euo pipefail

ASSUMED='^(ld-linux-x86-64\.so\.2|ld-linux-aarch64\.so\.1|libc\.so\.6|libm\.so\.6|libmvec\.so\.1|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|libresolv\.so\.2|libutil\.so\.1|libanl\.so\.1|libnsl\.so\.1|libBrokenLocale\.so\.1|libthread_db\.so\.1'
ASSUMED+='|(libGL|libEGL|libGLX|libGLESv1_CM|libGLESv2|libOpenGL|libGLdispatch|libgbm|libglapi|libdrm|libdrm_[a-z0-9]+|libvulkan)\.so\.[0-9]+'
ASSUMED+='|(libX11|libX11-xcb|libxcb|libXau|libXdmcp)\.so\.[0-9]+'
ASSUMED+='|libxcb-(dri2|dri3|glx|present|randr|render|shape|shm|sync|xfixes)\.so\.[0-9]+'
ASSUMED+='|libwayland-(client|cursor|egl|server)\.so\.[0-9]+'
ASSUMED+='|(libpulse|libpulse-simple|libpulse-mainloop-glib|libasound)\.so\.[0-9]+)$'

if [ "${1:-}" = "--assumed-pattern" ]; then
  printf '%s\n' "$ASSUMED"
  exit 0
fi

die() { echo "bundle_runtime.sh: $*" >&2; exit 1; }

[ $# -ge 3 ] || die "usage: bundle_runtime.sh PLAYER RUNTIME_DIR QT_PLUGIN_DIR [GST_PLUGIN_DIR]"
PLAYER=$1
RUNTIME=$2
QT_PLUGINS=$3
GST_PLUGINS=${4:-}

[ -f "$PLAYER" ] || die "no player at $PLAYER"
[ -d "$QT_PLUGINS/platforms" ] || die "no Qt plug-ins at $QT_PLUGINS"
command -v readelf >/dev/null || die "readelf not found (binutils)"
case "$RUNTIME" in
  */runtime) ;;
  *) die "the runtime folder must be named runtime: $RUNTIME" ;;
esac

# --- what is carried ---------------------------------------------------------

# Qt plug-ins by kind; a file that this machine does not have is left out
# with a note (wayland comes with qt6-wayland).
QT_WANTED=(
  platforms/libqxcb.so
  platforms/libqoffscreen.so
  platforms/libqwayland-generic.so
  platforms/libqwayland-egl.so
  xcbglintegrations/libqxcb-glx-integration.so
  xcbglintegrations/libqxcb-egl-integration.so
  imageformats/libqjpeg.so
  multimedia/libgstreamermediaplugin.so
)
# Every plug-in of the Wayland client's own kinds (shell, decorations, EGL).
for kind in wayland-shell-integration wayland-decoration-client wayland-graphics-integration-client; do
  for f in "$QT_PLUGINS/$kind"/*.so; do
    [ -e "$f" ] && QT_WANTED+=("$kind/${f##*/}")
  done
done

# GStreamer plug-ins by name (libgst<name>.so): the pipeline core and
# playback, file type detection, the demuxers of .avi, .wmv (ASF) and .mpg
# (MPEG program stream), .wav parsing, the parsers and libav decoders of their
# streams, video and audio conversion, volume, and the audio outputs.
GST_WANTED=(
  coreelements typefindfunctions playback app pbtypes
  videoconvertscale
  audioconvert audioresample volume autodetect
  wavparse avi asf mpegpsdemux
  audioparsers videoparsersbad libav
  pulseaudio alsa
)
GST_REQUIRED=(coreelements typefindfunctions playback app audioconvert audioresample
  volume autodetect wavparse avi asf mpegpsdemux libav pulseaudio)

# --- closure -----------------------------------------------------------------

declare -A SONAME_PATH=()   # soname -> file, from the loader's cache
while read -r name rest; do
  case "$rest" in
    *x86-64*|*AArch64*) ;;
    *) continue ;;
  esac
  path=${rest##*=> }
  [ -n "${SONAME_PATH[$name]:-}" ] || SONAME_PATH[$name]=$path
done < <(ldconfig -p | tail -n +2)

needed_of() { readelf -d "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

# Finds the file for a soname that the loader would give to $2.
resolve() {
  local soname=$1 from=$2 path
  path=${SONAME_PATH[$soname]:-}
  if [ -z "$path" ]; then
    path=$(ldd "$from" 2>/dev/null | awk -v s="$soname" '$1 == s && $3 ~ /^\// { print $3; exit }')
  fi
  printf '%s' "$path"
}

declare -A CARRIED=()    # soname -> source file
declare -A ASSUMED_USED=()
declare -A SEEN=()
MISSING=()
queue=()

add_deps_of() {
  local f=$1 soname path
  while read -r soname; do
    [ -n "$soname" ] || continue
    if [[ $soname =~ $ASSUMED ]]; then
      ASSUMED_USED[$soname]=1
      continue
    fi
    [ -z "${SEEN[$soname]:-}" ] || continue
    SEEN[$soname]=1
    path=$(resolve "$soname" "$f")
    if [ -z "$path" ] || [ ! -e "$path" ]; then
      MISSING+=("$soname (needed by ${f##*/})")
      continue
    fi
    CARRIED[$soname]=$path
    queue+=("$path")
  done < <(needed_of "$f")
}

# --- lay out -----------------------------------------------------------------

parent=$(dirname "$RUNTIME")
mkdir -p "$parent"
stage=$(mktemp -d "$parent/.runtime.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/lib" "$stage/plugins" "$stage/gstreamer-1.0"

declare -A ORIGIN_OF=()   # carried file (relative) -> source file
NOTES=()

queue=("$PLAYER")
for rel in "${QT_WANTED[@]}"; do
  src="$QT_PLUGINS/$rel"
  if [ ! -f "$src" ]; then
    NOTES+=("Qt plug-in $rel not on this machine: left out")
    case "$rel" in
      platforms/libqxcb.so|platforms/libqoffscreen.so|imageformats/libqjpeg.so|multimedia/libgstreamermediaplugin.so)
        die "Qt plug-in $rel is missing on this machine" ;;
    esac
    continue
  fi
  mkdir -p "$stage/plugins/$(dirname "$rel")"
  cp -L "$src" "$stage/plugins/$rel"
  ORIGIN_OF["plugins/$rel"]=$src
  queue+=("$src")
done

# The GStreamer plug-in folder sits beside the GStreamer library that the Qt
# back end links.
if [ -z "$GST_PLUGINS" ]; then
  gst_lib=$(resolve libgstreamer-1.0.so.0 "$QT_PLUGINS/multimedia/libgstreamermediaplugin.so")
  [ -n "$gst_lib" ] || die "libgstreamer-1.0.so.0 not found"
  GST_PLUGINS=$(dirname "$(readlink -f "$gst_lib")")/gstreamer-1.0
fi
[ -d "$GST_PLUGINS" ] || die "no GStreamer plug-ins at $GST_PLUGINS"
for name in "${GST_WANTED[@]}"; do
  src="$GST_PLUGINS/libgst$name.so"
  if [ ! -f "$src" ]; then
    for req in "${GST_REQUIRED[@]}"; do
      [ "$req" = "$name" ] && die "GStreamer plug-in $name is missing on this machine ($src)"
    done
    NOTES+=("GStreamer plug-in $name not on this machine: left out")
    continue
  fi
  cp -L "$src" "$stage/gstreamer-1.0/"
  ORIGIN_OF["gstreamer-1.0/libgst$name.so"]=$src
  queue+=("$src")
done
# The video converter and scaler: one plug-in since GStreamer 1.22, two before.
if [ ! -f "$GST_PLUGINS/libgstvideoconvertscale.so" ]; then
  for name in videoconvert videoscale; do
    [ -f "$GST_PLUGINS/libgst$name.so" ] || die "GStreamer plug-in $name is missing on this machine"
    cp -L "$GST_PLUGINS/libgst$name.so" "$stage/gstreamer-1.0/"
    ORIGIN_OF["gstreamer-1.0/libgst$name.so"]=$GST_PLUGINS/libgst$name.so
    queue+=("$GST_PLUGINS/libgst$name.so")
  done
fi

i=0
while [ $i -lt ${#queue[@]} ]; do
  add_deps_of "${queue[$i]}"
  i=$((i + 1))
done
if [ ${#MISSING[@]} -gt 0 ]; then
  printf 'bundle_runtime.sh: not found: %s\n' "${MISSING[@]}" >&2
  exit 1
fi

for soname in "${!CARRIED[@]}"; do
  cp -L "${CARRIED[$soname]}" "$stage/lib/$soname"
  ORIGIN_OF["lib/$soname"]=$(readlink -f "${CARRIED[$soname]}")
done
# Libraries are read, not run: no execute bits needed, none that a disc's
# file system would have to keep.
find "$stage" -type f -exec chmod 0644 {} +
find "$stage" -type d -exec chmod 0755 {} +

# --- contents list -------------------------------------------------------------

declare -A PACKAGE_OF=()
mapfile -t sources < <(printf '%s\n' "${ORIGIN_OF[@]}" | sort -u)
if command -v dpkg-query >/dev/null && [ ${#sources[@]} -gt 0 ]; then
  # dpkg knows files by the path they were installed under; /lib is /usr/lib.
  while IFS= read -r line; do
    pkg=${line%%: *}
    file=${line#*: }
    PACKAGE_OF[$file]=${pkg%%:*}
    PACKAGE_OF[${file/#\/lib\//\/usr\/lib\/}]=${pkg%%:*}
  done < <(dpkg-query -S "${sources[@]}" "${sources[@]/#\/usr\/lib\//\/lib\/}" 2>/dev/null || true)
fi
{
  echo "# What the player carries beside itself: size in bytes, file, Debian package."
  echo "# Assumed on the machine and not carried: $(printf '%s ' "${!ASSUMED_USED[@]}" | tr ' ' '\n' | sort | tr '\n' ' ')"
  for rel in $(printf '%s\n' "${!ORIGIN_OF[@]}" | sort); do
    printf '%s\t%s\t%s\n' "$(stat -c %s "$stage/$rel")" "$rel" "${PACKAGE_OF[${ORIGIN_OF[$rel]}]:-?}"
  done
} > "$stage/CONTENTS.txt"
chmod 0644 "$stage/CONTENTS.txt"

# --- the new folder takes the old one's place ------------------------------------

rm -rf "$RUNTIME"
mv "$stage" "$RUNTIME"
trap - EXIT

for note in "${NOTES[@]}"; do echo "bundle_runtime.sh: $note"; done
files=$(find "$RUNTIME" -type f | wc -l)
echo "bundle_runtime.sh: $RUNTIME: $files files, $(du -sh "$RUNTIME" | cut -f1)" \
     "($(find "$RUNTIME/lib" -type f | wc -l) libraries," \
     "$(find "$RUNTIME/plugins" -type f | wc -l) Qt plug-ins," \
     "$(find "$RUNTIME/gstreamer-1.0" -type f | wc -l) GStreamer plug-ins)"
