#!/bin/bash
# Plays the sample story's video frame many times in a row in each player, on
# a real X screen (Xvfb, 1280x1024) with the machine kept busy, and counts the
# runs in which its pictures did not move on the screen.
#
#   tools/count_frozen_videos.sh [BUILD_DIR] [RUNS]     (default: build, 20)
#
# Environment:
#   PLAYERS      which players, in order (default "autorun proofplay"):
#                  autorun          the disc folder made by Prep CD, with its
#                                   runtime folder
#                  autorun-machine  the same disc without its runtime folder:
#                                   autorun on the machine's own libraries
#                  proofplay        the test folder as Save Test lays it out
#   BUSY_LOOPS   processes that keep the processors busy (default: one per
#                processor; 0 for a quiet machine)
#   PROGRAMS     a folder holding other builds of autorun and proofplay to
#                play instead of BUILD_DIR's (to compare with an older build)
#
# Needs a built BUILD_DIR (build/app with the sample story and the runtime
# folder, tests/disc/disc_prep_cd), Xvfb and ffmpeg (with x11grab).
#
# What a run is judged by is what reaches the screen: from the moment the
# frame before the video shows, ffmpeg samples the screen 20 times a second
# around the video's rectangle (from the frame's place in swtp.ini). Within
# the video's length after the page changes, a run is
#   frozen   when the rectangle showed at most 3 different pictures;
#   stalled  when the pictures moved but stopped more than 0.5 s early;
#   moving   otherwise.
# Each run also tells how long after the page changed the pictures began to
# move, whether the previous frame's picture stayed in the rectangle, and the
# player's own trace lines about the video. Ends with a summary line per
# player: "<player>: N runs, F frozen, S stalled".
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" 2>/dev/null && pwd) || { echo "no build folder ${1:-$repo/build}" >&2; exit 2; }
runs=${2:-20}
players=${PLAYERS:-autorun proofplay}
busy_loops=${BUSY_LOOPS:-$(nproc)}
app=$build/app
prep_cd=$build/tests/disc/disc_prep_cd
work=$build/frozen-videos
title="Sample Memory"
screen_w=1280
screen_h=1024
rate=20          # screen samples a second
margin=8         # pixels sampled above the video, to see the page change

die() { echo "count_frozen_videos.sh: $*" >&2; exit 2; }
for tool in Xvfb ffmpeg; do command -v "$tool" >/dev/null || die "$tool not found (tools/setup.sh installs it)"; done
ffmpeg -hide_banner -devices 2>/dev/null | grep -q x11grab || die "this ffmpeg has no x11grab"
for f in "$app/autorun" "$app/proofplay" "$app/runtime/CONTENTS.txt" "$prep_cd" "$app/DigitalStories/$title/swtpinst/swtp.ini"; do
  [ -e "$f" ] || die "missing $f: build first (cmake --build $build)"
done

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT

# ---- the disc, the test folder, the screen --------------------------------------

rm -rf --one-file-system "$work"
scratch=$work/app
mkdir -p "$scratch/DigitalStories"
for f in autorun proofplay AUTORUN.INF end.jpg fwcd.html FW.HTML; do cp -a "$app/$f" "$scratch/"; done
if [ -n "${PROGRAMS:-}" ]; then
  cp "$PROGRAMS/autorun" "$PROGRAMS/proofplay" "$scratch/" || die "no autorun and proofplay in $PROGRAMS"
fi
cp -a "$app/runtime" "$scratch/runtime"
cp -a "$app/DigitalStories/$title" "$scratch/DigitalStories/"
"$prep_cd" "$scratch" "$title" > "$work/prep_cd.log" || die "Prep CD failed: $(cat "$work/prep_cd.log")"
disc=$scratch/DigitalStories/$title/BurnFolder
[ -x "$disc/autorun" ] && [ -d "$disc/runtime/lib" ] || die "Prep CD made no disc with autorun and its runtime folder"
machine_disc=$work/disc-without-runtime
cp -a "$disc" "$machine_disc"
rm -rf "$machine_disc/runtime"
# The test folder as Save Test fills it: flat, the story's pictures and story
# file, its videos, its .wav sounds, the final page and its picture.
test_folder=$scratch/DigitalStoriesTest
mkdir -p "$test_folder"
story=$scratch/DigitalStories/$title
cp "$scratch/end.jpg" "$scratch/FW.HTML" "$story"/swtpinst/* "$test_folder/"
cp "$story"/videos/* "$test_folder/" 2>/dev/null
find "$story/Audio" -maxdepth 1 -type f -iname '*.wav' -exec cp {} "$test_folder/" \;

# The first video frame of the story, and where its video lies on the screen:
# the page's view is centred in a 1024x768 area (15 twips a pixel), the video
# at the frame's place (96 dots per inch) inside it.
read -r video_frame video_file item_left item_top video_w video_h < <(
  tr -d '\r' < "$disc/swtp.ini" | awk '
    /^-+$/ { n++; i = 0; next }
    n > 0 { i++; v[i] = $0
            if (i == 19 && v[1] + 0 == 1 && !found) { found = 1; print n, v[4], v[16] + 0, v[17] + 0, v[5] + 0, v[6] + 0 } }')
[ -n "${video_frame:-}" ] || die "the sample story has no video frame"
video_s=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$test_folder/$video_file")
video_ms=$(awk -v d="$video_s" 'BEGIN { printf "%d", d * 1000 }')
x=$(( (screen_w - 1024) / 2 + (item_left + 7) / 15 ))
y=$(( (screen_h - 768) / 2 + (item_top + 7) / 15 ))
echo "video frame $video_frame: $video_file, ${video_ms} ms, ${video_w}x${video_h} at ${x},${y} on a ${screen_w}x${screen_h} screen"

display=""
for d in $(seq 90 140); do
  [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] || { display=:$d; break; }
done
[ -n "$display" ] || die "no free X display number"
Xvfb "$display" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

for _ in $(seq 1 "$busy_loops"); do
  yes > /dev/null &
  pids+=($!)
done
echo "display $display, $busy_loops busy loops beside the players, $runs runs each"

# ---- one run ----------------------------------------------------------------------

# judge SAMPLES_OF_VIDEO SAMPLES_OF_MARGIN: prints
#   "<verdict> <distinct pictures> <start ms> <moving ms> <old picture ms>"
judge() {
  awk -v video_ms="$video_ms" -v rate="$rate" '
    FNR == 1 { file++ }
    /^#/ { next }
    { split($0, f, ","); t = int(f[3] * 1000 / rate); h = f[6]; gsub(/ /, "", h) }
    file == 1 { vt[++nv] = t; vh[nv] = h }
    file == 2 { mh[++nm] = h }
    END {
      # The page changes when the strip above the video does.
      change = 0
      for (i = 2; i <= nm; i++) if (mh[i] != mh[1]) { change = i; break }
      if (!change) { print "no-page 0 -1 0 0"; exit }
      t0 = vt[change]
      old = 0
      for (i = change; i <= nv && vh[i] == vh[change - 1]; i++) old = vt[i] - t0 + 50
      start = -1; last = -1; n = 0
      for (i = change; i <= nv && vt[i] - t0 <= video_ms; i++) {
        if (!(vh[i] in seen)) { seen[vh[i]] = 1; n++ }
        if (i > change && vh[i] != vh[i - 1] && vh[i - 1] != vh[change - 1]) {
          if (start < 0 && i + 1 <= nv && vh[i + 1] != vh[i]) start = vt[i - 1] - t0
          last = vt[i] - t0
        }
      }
      moving = start < 0 ? 0 : last - start
      verdict = n <= 3 ? "frozen" : (start < 0 || last < video_ms - 500 - 50 ? "stalled" : "moving")
      printf "%s %d %d %d %d\n", verdict, n, start, moving, old
    }' "$1" "$2"
}

run_player() {  # run_player NAME PROGRAM RUN
  local name=$1 program=$2 run=$3 out trace pid waited cap before
  out=$work/$name/$run
  mkdir -p "$out"
  trace=$out/trace
  : > "$trace"
  before=$((video_frame - 1))
  DISPLAY=$display LORVANE_PLAYER_TRACE=$trace "$program" > "$out/stdout" 2> "$out/stderr" &
  pid=$!
  pids+=($pid)
  waited=0
  # From the frame before the video (or the start, when the video comes first).
  while [ "$before" -gt 0 ] && ! grep -q "^frame $before " "$trace"; do
    kill -0 "$pid" 2>/dev/null || break
    [ "$waited" -ge 600 ] && break
    sleep 0.05
    waited=$((waited + 1))
  done
  cap=$(( (video_ms + 9000) / 1000 ))
  ffmpeg -hide_banner -loglevel error -nostdin -f x11grab -draw_mouse 0 -framerate "$rate" -t "$cap" \
    -video_size "${video_w}x$((video_h + margin))" -i "$display+$x,$((y - margin))" \
    -filter_complex "[0:v]split=2[a][b];[a]crop=${video_w}:${video_h}:0:${margin}[v];[b]crop=${video_w}:${margin}:0:0[m]" \
    -map '[v]' -f framemd5 "$out/video.md5" -map '[m]' -f framemd5 "$out/margin.md5" 2> "$out/ffmpeg.log"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local verdict
  verdict=$(judge "$out/video.md5" "$out/margin.md5")
  echo "$verdict" > "$out/verdict"
  read -r v n start moving old <<<"$verdict"
  printf '  %-16s run %2d: %-8s %3d pictures, moving from +%s ms for %s ms, old picture kept %s ms; trace: %s\n' \
    "$name" "$run" "$v" "$n" "$start" "$moving" "$old" \
    "$(grep '^video' "$trace" | sed 's|/.*/||' | tr '\n' ';')"
}

for name in $players; do
  case $name in
    autorun) program=$disc/autorun ;;
    autorun-machine) program=$machine_disc/autorun ;;
    proofplay) program=$scratch/proofplay ;;
    *) die "unknown player $name" ;;
  esac
  echo "== $name ($program)"
  for run in $(seq 1 "$runs"); do run_player "$name" "$program" "$run"; done
done

echo
for name in $players; do
  frozen=$(cat "$work/$name"/*/verdict | grep -c '^frozen')
  stalled=$(cat "$work/$name"/*/verdict | grep -c '^stalled')
  nopage=$(cat "$work/$name"/*/verdict | grep -c '^no-page')
  starts=$(awk '$1 == "moving" || $1 == "stalled" { print $3 }' "$work/$name"/*/verdict | sort -n | tr '\n' ' ')
  extra=""
  [ "$nopage" -gt 0 ] && extra=", $nopage with no page change seen"
  echo "$name: $runs runs, $frozen frozen, $stalled stalled$extra; pictures moving from (ms after the page): $starts"
done
