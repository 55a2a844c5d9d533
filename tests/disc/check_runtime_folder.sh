#!/bin/bash
# Checks the runtime folder beside autorun in an install folder:
#   - autorun searches $ORIGIN/runtime/lib through an RPATH (which serves the
#     carried libraries' own dependencies too), not through a RUNPATH;
#   - the plug-ins that the player loads are there: the xcb and offscreen
#     platforms, jpeg pictures, Qt's GStreamer back end, and the GStreamer
#     plug-ins for .avi, .mpg, .wmv and .wav;
#   - each library that a carried file needs is carried too, or is one that a
#     plain desktop has (tools/bundle_runtime.sh --assumed-pattern);
#   - none of the libraries a plain desktop has is carried;
#   - the runtime folder and autorun together take at most 120 MB, and
#     autorun carries no debug information;
#   - GStreamer's registry is shipped, naming the plug-ins by a padded path of
#     1024 bytes that ends in the folder gstreamer-1.0;
#   - CONTENTS.txt says for every file why it is carried.
#
#   check_runtime_folder.sh APP_DIR BUNDLE_SCRIPT
set -uo pipefail
app=$1
assumed=$(bash "$2" --assumed-pattern) || exit 1
rt=$app/runtime
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

dyn=$(readelf -d "$app/autorun" 2>/dev/null)
# shellcheck disable=SC2016  # the $ORIGIN of the search path, as written
grep -q '(RPATH).*\[\$ORIGIN/runtime/lib\]' <<<"$dyn" || fail "autorun has no RPATH \$ORIGIN/runtime/lib"
grep -q '(RUNPATH)' <<<"$dyn" && fail "autorun has a RUNPATH"

for f in plugins/platforms/libqxcb.so plugins/platforms/libqoffscreen.so plugins/imageformats/libqjpeg.so \
         plugins/multimedia/libgstreamermediaplugin.so plugins/xcbglintegrations/libqxcb-glx-integration.so \
         gstreamer-1.0/libgstcoreelements.so gstreamer-1.0/libgsttypefindfunctions.so \
         gstreamer-1.0/libgstplayback.so gstreamer-1.0/libgstapp.so gstreamer-1.0/libgstvideoconvertscale.so \
         gstreamer-1.0/libgstaudioconvert.so gstreamer-1.0/libgstaudioresample.so gstreamer-1.0/libgstvolume.so \
         gstreamer-1.0/libgstautodetect.so gstreamer-1.0/libgstwavparse.so gstreamer-1.0/libgstavi.so \
         gstreamer-1.0/libgstasf.so gstreamer-1.0/libgstmpegpsdemux.so gstreamer-1.0/libgstlibav.so \
         gstreamer-1.0/libgstpulseaudio.so lib/libQt6Core.so.6 lib/libstdc++.so.6 CONTENTS.txt; do
  [ -s "$rt/$f" ] || fail "runtime/$f is missing"
done

checked=0
while IFS= read -r -d '' f; do
  head -c 4 "$f" | grep -q 'ELF' || continue
  checked=$((checked + 1))
  while read -r soname; do
    [ -e "$rt/lib/$soname" ] && continue
    [[ $soname =~ $assumed ]] && continue
    fail "${f#"$app"/} needs $soname, which is neither carried nor on a plain desktop"
  done < <(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done < <(find "$app/autorun" "$rt" -type f -print0)

for f in "$rt"/lib/*; do
  name=${f##*/}
  [[ $name =~ $assumed ]] && fail "runtime/lib/$name is carried although a plain desktop has it"
done

total=$(( $(du -sb "$rt" | cut -f1) + $(stat -c %s "$app/autorun") ))
[ "$total" -le $((120 * 1048576)) ] || fail "runtime folder and autorun take $total bytes, more than 120 MB"
readelf -S "$app/autorun" | grep -q '\.debug_' && fail "autorun carries debug information"

registry=$rt/gstreamer-registry.$(uname -m).bin
if [ -s "$registry" ]; then
  padded=$(grep -a -o -E '/[^[:cntrl:]]*//gstreamer-1\.0/libgstlibav\.so' "$registry" | head -1)
  padded=${padded%/libgstlibav.so}
  [ ${#padded} -eq 1024 ] || fail "the registry names libav by a path of ${#padded} bytes, not 1024"
  for f in "$rt"/gstreamer-1.0/*.so; do
    grep -a -q -F "$padded/${f##*/}" "$registry" || fail "the registry does not name ${f##*/}"
  done
else
  fail "runtime/${registry##*/} is missing"
fi

while IFS=$'\t' read -r size file package why; do
  case $size in '#'*) continue ;; esac
  [ -e "$rt/$file" ] || fail "CONTENTS.txt names $file, which is not carried"
  [ -n "$why" ] || fail "CONTENTS.txt does not say why $file is carried"
done < "$rt/CONTENTS.txt"
[ "$(grep -c -v '^#' "$rt/CONTENTS.txt")" -eq "$(find "$rt" -type f ! -name CONTENTS.txt | wc -l)" ] ||
  fail "CONTENTS.txt does not list every carried file"

echo "check_runtime_folder.sh: $checked programs and libraries checked, $(du -sh "$rt" | cut -f1) in runtime, $total bytes with autorun"
[ $failed -eq 0 ] || { echo "check_runtime_folder.sh: $failed failed"; exit 1; }
