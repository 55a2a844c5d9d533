#!/bin/bash
# shellcheck disable=SC2015  # "test && pass || fail": pass always succeeds
# Checks an install folder laid out by the build (target app_folder):
#   - the shipped files FW.HTML, fwcd.html, end.jpg and AUTORUN.INF;
#   - every stock file that tools/make_stock_media.sh makes: pictures are
#     JPEG of the stated size, videos open and report a duration, sounds are
#     16-bit PCM wave files of 1 to 4 seconds;
#   - the sample story "Sample Memory": its folders, its story file (CR LF
#     lines, 9 + 20 x 4 lines, the copy file byte for byte the same) and every
#     file its frames name.
# Usage: tools/check_app_folder.sh APP_DIR        (exit status 0 when all pass)
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 APP_DIR" >&2
  exit 2
fi
app=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in ffprobe awk cmp; do
  command -v "$tool" >/dev/null || { echo "check_app_folder.sh: $tool not found" >&2; exit 2; }
done

failures=0
checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { checks=$((checks + 1)); }

# probe FILE ENTRIES -> value(s) of ffprobe, one a line
probe() { ffprobe -v error -show_entries "$2" -of default=nw=1:nk=1 "$1" 2>/dev/null; }

# Every line ends with CR LF, the last one included.
crlf_text() {
  local f=$1
  if [ ! -s "$f" ]; then fail "$f is missing or empty"; return; fi
  if [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    fail "$f does not end with CR LF"; return
  fi
  if LC_ALL=C grep -q $'[^\r]$' "$f" || LC_ALL=C grep -q $'^$' "$f"; then
    fail "$f has a line not ended by CR LF"; return
  fi
  pass
}

# jpeg FILE WxH: a JPEG picture of exactly that size
jpeg() {
  local f=$1 want=$2 got
  if [ ! -s "$f" ]; then fail "$f is missing or empty"; return; fi
  got=$(probe "$f" stream=codec_name,width,height | paste -sd' ')
  if [ "$got" != "mjpeg ${want%x*} ${want#*x}" ]; then
    fail "$f: expected a JPEG of $want, ffprobe says '$got'"; return
  fi
  pass
}

# video FILE WxH: a container of the kind its ending names, with a video
# stream of that size and an audio stream, reporting a duration above 0,
# with at least a second of pictures that decode
video() {
  local f=$1 want=$2 format dur size audio frames
  if [ ! -s "$f" ]; then fail "$f is missing or empty"; return; fi
  case "${f,,}" in
    *.avi) format=avi ;;
    *.mpg) format=mpeg ;;
    *.wmv) format=asf ;;
    *) fail "$f: unknown video ending"; return ;;
  esac
  if [ "$(probe "$f" format=format_name)" != "$format" ]; then
    fail "$f: not in the $format container"; return
  fi
  dur=$(probe "$f" format=duration)
  if ! awk -v d="$dur" 'BEGIN { exit !(d + 0 > 0) }'; then
    fail "$f: no duration (ffprobe says '$dur')"; return
  fi
  size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$f")
  if [ "$size" != "$want" ]; then fail "$f: video is '$size', expected $want"; return; fi
  audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_type -of csv=p=0 "$f")
  if [ "$audio" != "audio" ]; then fail "$f: no audio track"; return; fi
  # A header alone tells a duration; decoding tells whether the pictures are there.
  frames=$(ffprobe -v quiet -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$f")
  if ! [ "${frames:-0}" -ge 25 ] 2>/dev/null; then fail "$f: only '$frames' frames decode"; return; fi
  pass
}

# sound FILE: a 16-bit PCM wave file of 1 to 4 seconds
sound() {
  local f=$1 got dur
  if [ ! -s "$f" ]; then fail "$f is missing or empty"; return; fi
  got=$(probe "$f" format=format_name:stream=codec_name | paste -sd' ')
  if [ "$got" != "pcm_s16le wav" ]; then fail "$f: expected 16-bit PCM wave, ffprobe says '$got'"; return; fi
  dur=$(probe "$f" format=duration)
  if ! awk -v d="$dur" 'BEGIN { exit !(d + 0 >= 1 && d + 0 <= 4) }'; then
    fail "$f: lasts '$dur' s, expected 1 to 4"; return
  fi
  pass
}

# --- the shipped files ---------------------------------------------------
crlf_text "$app/FW.HTML"
crlf_text "$app/fwcd.html"
crlf_text "$app/AUTORUN.INF"
for page in FW.HTML fwcd.html; do
  if grep -q 'src="end.jpg"' "$app/$page" 2>/dev/null; then pass; else fail "$page does not show end.jpg"; fi
done
if grep -qx $'\\[autorun\\]\r' "$app/AUTORUN.INF" 2>/dev/null && grep -qx $'open=autorun\r' "$app/AUTORUN.INF"; then
  pass
else
  fail "AUTORUN.INF lacks [autorun] or open=autorun"
fi
end_size=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0:s=x "$app/end.jpg" 2>/dev/null)
if [ -n "$end_size" ] && [ "${end_size%x*}" -le 1024 ] && [ "${end_size#*x}" -le 768 ]; then
  jpeg "$app/end.jpg" "$end_size"
else
  fail "end.jpg is missing or larger than 1024x768 ('$end_size')"
fi

# --- the stock libraries -------------------------------------------------
if ! stock=$(bash "$here/make_stock_media.sh" --list); then
  fail "make_stock_media.sh --list failed"
  stock=""
fi
declare -A count=()
while read -r rel size; do
  [ -n "$rel" ] || continue
  dir=${rel%/*}
  count[$dir]=$(( ${count[$dir]:-0} + 1 ))
  case "$dir" in
    Elements/Graphics/Backgrounds)
      [ "$size" = 1024x768 ] || fail "$rel: backgrounds are 1024x768, listed as $size"
      jpeg "$app/$rel" "$size" ;;
    Elements/Graphics/Images) jpeg "$app/$rel" "$size" ;;
    Elements/Videos) video "$app/$rel" "$size" ;;
    Elements/Audio) sound "$app/$rel" ;;
    *) fail "$rel: not in a stock library" ;;
  esac
done <<<"$stock"
[ "${count[Elements/Graphics/Backgrounds]:-0}" -ge 3 ] && pass || fail "fewer than 3 stock backgrounds"
[ "${count[Elements/Graphics/Images]:-0}" -ge 3 ] && pass || fail "fewer than 3 stock front pictures"
[ "${count[Elements/Audio]:-0}" -ge 2 ] && pass || fail "fewer than 2 stock sounds"
for ending in avi mpg wmv; do
  grep -q "^Elements/Videos/[^ ]*\.$ending " <<<"$stock" && pass || fail "no stock .$ending video"
done

# --- the sample story ----------------------------------------------------
stories=$app/DigitalStories
story=$stories/Sample\ Memory
for sub in swtpinst videos Audio BurnFolder BurnFolder/lorvane; do
  [ -d "$story/$sub" ] && pass || fail "Sample Memory/$sub is missing"
done
ini=$story/swtpinst/swtp.ini
crlf_text "$ini"
if cmp -s "$ini" "$stories/Sample Memory.vbk"; then pass; else fail "Sample Memory.vbk differs from swtp.ini"; fi

if [ -s "$ini" ]; then
  mapfile -t line < <(tr -d '\r' <"$ini")
  [ "${#line[@]}" -eq 89 ] && pass || fail "swtp.ini has ${#line[@]} lines, expected 89"
  [ "${line[0]}" = "======================" ] && pass || fail "swtp.ini: first line is not the separator"
  [ "${line[1]}" = "4" ] && pass || fail "swtp.ini: FrameCount is '${line[1]}'"
  kinds=""
  for n in 1 2 3 4; do
    b=$((9 + 20 * (n - 1)))   # index of the frame's separator line
    f=("${line[@]:b:20}")
    frame="swtp.ini frame $n"
    [ "${f[0]}" = "----------------------" ] || fail "$frame: bad separator"
    kinds="$kinds${f[1]// /}"
    awk -v d="${f[7]}" 'BEGIN { exit !(d + 0 >= 3 && d + 0 <= 5) }' || fail "$frame: Duration '${f[7]}'"
    bg=${f[10]}
    jpeg "$story/swtpinst/$bg" 1024x768
    jpeg "$story/swtpinst/${bg/BG1024/BG800}" 1024x768
    if [ "${f[11]}" != none ]; then
      w=$((f[14] / 15)); h=$((f[15] / 15))
      jpeg "$story/swtpinst/${f[11]}" "${w}x${h}"
    fi
    if [ "${f[4]}" != none ]; then
      video "$story/videos/${f[4]}" "${f[5]}x${f[6]}"
    fi
    if [ "${f[18]}" = 1 ]; then
      sound "$story/Audio/${f[19]}"
    elif [ "${f[19]}" != nosound ]; then
      fail "$frame: SoundFile '${f[19]}' without HasSound"
    fi
  done
  [ "$kinds" = 0210 ] && pass || fail "swtp.ini: frame kinds are $kinds, expected 0 2 1 0"
fi

if [ "$failures" -ne 0 ]; then
  echo "check_app_folder.sh: $failures failure(s), $checks check(s) passed in $app"
  exit 1
fi
echo "check_app_folder.sh: all $checks checks passed in $app"
