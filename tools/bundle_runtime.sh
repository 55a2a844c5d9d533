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
#   gstreamer-registry.<arch>.bin
#                              GStreamer's registry of those plug-ins, made
#                              here, so that a first start loads no plug-in
#                              to learn what it holds (below)
#   CONTENTS.txt               every file with its size, Debian package and
#                              why it is carried
#
# FFmpeg (through GStreamer's libav plug-in) decodes the videos' streams, but
# its libraries link every encoder, network protocol, filter and hardware
# video library that Debian builds it with. Of FFmpeg only libavcodec,
# libavutil and libswresample are carried; each library that only FFmpeg's
# libraries need is replaced by a stand-in of a few kilobytes with the same
# name and symbols (tools/make_stand_in_library.sh): FFmpeg keeps its codecs
# and formats in tables of its own and calls such a library only when one of
# those codecs is opened, which a story's decoding never does.
#
# The registry names each plug-in by its path, which on a disc is known only
# when the player starts. It is made here with the plug-in folder reached
# through a path of exactly REGISTRY_PATH_LENGTH bytes (the folder's path with
# slashes added before "gstreamer-1.0"); the player writes a copy of it with
# its own folder padded the same way in that path's place.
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

# The length of the plug-in folder's path in the shipped registry; the
# player's start (player/disc/DiscEnvironment.cpp) knows it too.
REGISTRY_PATH_LENGTH=1024

ASSUMED='^(ld-linux-x86-64\.so\.2|ld-linux-aarch64\.so\.1|libc\.so\.6|libm\.so\.6|libmvec\.so\.1|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|libresolv\.so\.2|libutil\.so\.1|libanl\.so\.1|libnsl\.so\.1|libBrokenLocale\.so\.1|libthread_db\.so\.1'
ASSUMED+='|(libGL|libEGL|libGLX|libGLESv1_CM|libGLESv2|libOpenGL|libGLdispatch|libgbm|libglapi|libdrm|libdrm_[a-z0-9]+|libvulkan)\.so\.[0-9]+'
ASSUMED+='|(libX11|libX11-xcb|libxcb|libXau|libXdmcp)\.so\.[0-9]+'
ASSUMED+='|libxcb-(dri2|dri3|glx|present|randr|render|shape|shm|sync|xfixes)\.so\.[0-9]+'
ASSUMED+='|libwayland-(client|cursor|egl|server)\.so\.[0-9]+'
ASSUMED+='|(libpulse|libpulse-simple|libpulse-mainloop-glib|libasound)\.so\.[0-9]+)$'

# FFmpeg's libraries: what they need is judged apart (see above).
FFMPEG_FILE='^lib(gstlibav\.so|av[a-z]+\.so\.[0-9]+|sw[a-z]+\.so\.[0-9]+|postproc\.so\.[0-9]+)$'
# What of their needs is carried as it is.
FFMPEG_REAL='^lib(avcodec|avutil|swresample|z|lzma|bz2|stdc\+\+|gcc_s|glib-2\.0|gobject-2\.0|gstreamer-1\.0|gstbase-1\.0|gstvideo-1\.0|gstaudio-1\.0|gstpbutils-1\.0)\.so(\.[0-9.]+)?$'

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
declare -A STAND_IN=()   # soname -> the real library it stands in for
declare -A WHY=()        # soname -> the first carried file that needs it
declare -A ASSUMED_USED=()
declare -A SEEN=()
MISSING=()
queue=()

add_deps_of() {
  local f=$1 soname path base
  base=${f##*/}
  while read -r soname; do
    [ -n "$soname" ] || continue
    if [[ $soname =~ $ASSUMED ]]; then
      ASSUMED_USED[$soname]=1
      continue
    fi
    if [[ $base =~ $FFMPEG_FILE ]] && ! [[ $soname =~ $FFMPEG_REAL ]]; then
      # Only FFmpeg may need it: a stand-in, unless a carried library
      # outside FFmpeg needs it too (decided once the walk is done).
      if [ -z "${STAND_IN[$soname]:-}" ]; then
        path=$(resolve "$soname" "$f")
        [ -n "$path" ] && [ -e "$path" ] || { MISSING+=("$soname (needed by $base)"); continue; }
        STAND_IN[$soname]=$path
        WHY[$soname]="stand-in: only FFmpeg's ${base%%.so*} needs it"
      fi
      continue
    fi
    [ -z "${SEEN[$soname]:-}" ] || continue
    SEEN[$soname]=1
    [ -n "${WHY[$soname]:-}" ] && [ -z "${STAND_IN[$soname]:-}" ] || WHY[$soname]="needed by $base"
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
GST_DIR_NAME=gstreamer-1.0
mkdir -p "$stage/lib" "$stage/plugins" "$stage/$GST_DIR_NAME"

declare -A ORIGIN_OF=()   # carried file (relative) -> source file
NOTES=()

queue=("$PLAYER")
declare -A PLUGIN_WHY=(
  [platforms/libqxcb.so]="the screen on X11"
  [platforms/libqoffscreen.so]="a screen-less start (tests, the bare-root check)"
  [platforms/libqwayland-generic.so]="the screen on Wayland"
  [platforms/libqwayland-egl.so]="the screen on Wayland"
  [xcbglintegrations/libqxcb-glx-integration.so]="the X11 platform's GL integration"
  [xcbglintegrations/libqxcb-egl-integration.so]="the X11 platform's EGL integration"
  [imageformats/libqjpeg.so]="the story's .jpg pictures (.bmp and .png are Qt's own)"
  [multimedia/libgstreamermediaplugin.so]="videos and sounds through GStreamer"
  [coreelements]="pipeline core (queues, file source)" [typefindfunctions]="telling a file's type"
  [playback]="playbin and decodebin" [app]="Qt's video output" [pbtypes]="playback types"
  [videoconvertscale]="video to the screen's format and size" [videoconvert]="video to the screen's format"
  [videoscale]="video to the screen's size"
  [audioconvert]="sound formats" [audioresample]="sound rates" [volume]="sound volume"
  [autodetect]="the machine's audio output" [wavparse]=".wav sounds" [avi]=".avi files"
  [asf]=".wmv files" [mpegpsdemux]=".mpg files" [audioparsers]="MPEG audio streams of .mpg/.avi"
  [videoparsersbad]="MPEG video streams of .mpg" [libav]="video and audio decoders (MPEG-1/2/4, WMV, WMA, MP3)"
  [pulseaudio]="sound through PulseAudio/PipeWire" [alsa]="sound through ALSA"
)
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
  unset 'STAND_IN[$soname]'
  cp -L "${CARRIED[$soname]}" "$stage/lib/$soname"
  ORIGIN_OF["lib/$soname"]=$(readlink -f "${CARRIED[$soname]}")
done
for soname in "${!STAND_IN[@]}"; do
  CC=${CC:-cc} bash "$(dirname "$0")/make_stand_in_library.sh" "${STAND_IN[$soname]}" "$stage/lib/$soname" ||
    die "no stand-in for $soname"
  ORIGIN_OF["lib/$soname"]=$(readlink -f "${STAND_IN[$soname]}")
done

# Stripped: no symbol table or debug information that the loader does not use.
if command -v strip >/dev/null; then
  find "$stage" -type f -name '*.so*' -exec strip --strip-unneeded {} + 2>/dev/null || true
fi
# --- GStreamer's registry ---------------------------------------------------------

REGISTRY=gstreamer-registry.$(uname -m).bin
padding=$((REGISTRY_PATH_LENGTH - ${#stage} - ${#GST_DIR_NAME}))
[ "$padding" -ge 1 ] || die "the folder's path is too long for the registry: $stage"
padded_plugins=$stage$(printf '%*s' "$padding" '' | tr ' ' /)$GST_DIR_NAME
command -v gst-inspect-1.0 >/dev/null || die "gst-inspect-1.0 not found (gstreamer1.0-tools)"
gst_env=(env -i PATH=/usr/bin:/bin HOME="$stage" LD_LIBRARY_PATH="$stage/lib"
  GST_PLUGIN_SYSTEM_PATH_1_0="$padded_plugins" GST_REGISTRY_1_0="$stage/$REGISTRY" GST_REGISTRY_FORK=no)
# Made with the carried libraries and stand-ins: a plug-in that does not load
# with them fails here.
"${gst_env[@]}" gst-inspect-1.0 coreelements > /dev/null || die "could not make GStreamer's registry"
for element in playbin decodebin avidemux asfdemux mpegpsdemux wavparse avdec_mpeg4 avdec_wmv2 avdec_wmav2 \
               avdec_mpeg2video avdec_mp2float appsink videoconvert audioconvert volume pulsesink autoaudiosink; do
  "${gst_env[@]}" GST_REGISTRY_UPDATE=no gst-inspect-1.0 "$element" > /dev/null 2>&1 ||
    die "GStreamer element $element does not load from the carried plug-ins"
done
grep -q -a -F "$padded_plugins/libgstlibav.so" "$stage/$REGISTRY" ||
  die "GStreamer's registry does not name the plug-ins by the padded path"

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
  echo "# What the player carries beside itself: size in bytes, file, Debian package, why."
  echo "# Assumed on the machine and not carried: $(printf '%s ' "${!ASSUMED_USED[@]}" | tr ' ' '\n' | sort | tr '\n' ' ')"
  for rel in $(printf '%s\n' "${!ORIGIN_OF[@]}" | sort); do
    case $rel in
      lib/*) why=${WHY[${rel#lib/}]:-} ;;
      plugins/wayland-*) kind=${rel#plugins/wayland-}; kind=${kind%%/*}; why="the Wayland platform's ${kind//-/ }" ;;
      plugins/*) why=${PLUGIN_WHY[${rel#plugins/}]:-} ;;
      gstreamer-1.0/*) name=${rel#gstreamer-1.0/libgst}; why=${PLUGIN_WHY[${name%.so}]:-} ;;
      *) why= ;;
    esac
    printf '%s\t%s\t%s\t%s\n' "$(stat -c %s "$stage/$rel")" "$rel" "${PACKAGE_OF[${ORIGIN_OF[$rel]}]:-?}" "$why"
  done
  if [ -f "$stage/$REGISTRY" ]; then
    printf '%s\t%s\t%s\t%s\n' "$(stat -c %s "$stage/$REGISTRY")" "$REGISTRY" "-" \
      "GStreamer's registry of the plug-ins above, so that no start loads them all"
  fi
  printf '%s\t%s\t%s\t%s\n' 33 ID "-" \
    "this folder's and its player's identity, under which a machine keeps its copy of them"
} > "$stage/CONTENTS.txt"
chmod 0644 "$stage/CONTENTS.txt"

# The identity of this player with this folder: 32 hex digits of a SHA-256
# of the player's bytes and of every carried file's name and bytes (CONTENTS.txt
# and ID aside). A machine that played a disc once keeps a copy of both under
# this name (player/disc/RuntimeCache.h); another build gives another name.
{
  sha256sum < "$PLAYER"
  (cd "$stage" && find . -type f ! -name ID ! -name CONTENTS.txt -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
} | sha256sum | cut -c1-32 > "$stage/ID"
chmod 0644 "$stage/ID"
[ "$(stat -c %s "$stage/ID")" -eq 33 ] || die "the folder's ID is not 32 hex digits"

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
