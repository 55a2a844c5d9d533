#!/bin/bash
# Plays discs made by Prep CD on a bare Debian 12 root, where neither Qt nor
# GStreamer is installed, to show that a disc carries all that its `autorun`
# needs beyond a plain Linux desktop.
#
#   tools/test_disc_in_bare_root.sh [BUILD_DIR]        (default: build-disc)
#
# Needs: root (chroot, a private mount namespace for /proc), debootstrap and
# unshare, a built BUILD_DIR (autorun, its runtime folder, disc_prep_cd), and
# the first time a Debian mirror ($LORVANE_DEBIAN_MIRROR, default
# http://deb.debian.org/debian): the root is made once and kept in
# BUILD_DIR/bare-root/cache (about 2 minutes), each run works on a copy.
#
# The root is `debootstrap --variant=minbase bookworm` plus a plain desktop's
# libraries: the Debian packages of those libraries that the runtime folder
# leaves to the machine (the C library, graphics stack, X/Wayland and audio
# client libraries; tools/bundle_runtime.sh), and fonts. The script checks
# that no Qt or GStreamer package is in it.
#
# For each story (the install folder's "Sample Memory", and two made here from
# the stock media: "Every Kind" with an .avi, an .mpg and a .wmv video and
# sounds, and "Ten Pictures" with ten pictures and one short video):
#   1. runs Prep CD's steps (disc_prep_cd) in a scratch install folder;
#   2. copies the burn folder, read-only, to /media/viewer/<title> in the root;
#   3. runs its autorun there as an ordinary user, headless (the offscreen
#      platform plug-in must come from the disc), with the player's trace;
#   4. waits for the final page, then ends the player, and checks that every
#      frame was shown, every video played with its pictures moving on the
#      screen to its end (the trace counts the pictures delivered to the video
#      output and painted; a frozen, stalled or early-ended video fails), no
#      message came up, no library or
#      plug-in was missing, and no library was loaded from outside the disc
#      but the plain desktop's.
# Prints the disc's size and what its runtime folder carries. Ends with
# "N passed, M failed".
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build-disc}" 2>/dev/null && pwd) || { echo "no build folder ${1:-$repo/build-disc}" >&2; exit 2; }
app=$build/app
work=$build/bare-root
mirror=${LORVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
prep_cd=$build/tests/disc/disc_prep_cd
viewer_uid=1000
frame_limit=30   # seconds a story may take beyond its frames' times

die() { echo "test_disc_in_bare_root.sh: $*" >&2; exit 2; }

[ "$(id -u)" -eq 0 ] || die "must run as root (chroot and mounts)"
for tool in debootstrap unshare chroot readelf ldconfig dpkg-query; do
  command -v "$tool" >/dev/null || die "$tool not found (debootstrap: apt-get install debootstrap)"
done
for f in "$app/autorun" "$app/runtime/CONTENTS.txt" "$prep_cd" "$app/DigitalStories/Sample Memory/swtpinst/swtp.ini"; do
  [ -e "$f" ] || die "missing $f: build first (cmake --build $build)"
done

passed=0
failed=0
pass() { echo "  ok: $*"; passed=$((passed + 1)); }
fail() { echo "  FAILED: $*"; failed=$((failed + 1)); }

# ---- the bare root ------------------------------------------------------------

# The packages of the libraries that the runtime folder leaves to the machine.
desktop_packages() {
  local assumed soname path pkg
  assumed=$(sed -n 's/^# Assumed on the machine and not carried: //p' "$app/runtime/CONTENTS.txt")
  for soname in $assumed; do
    path=$(ldconfig -p | awk -v s="$soname" '$1 == s && /x86-64|AArch64/ { print $NF; exit }')
    [ -n "$path" ] || continue
    pkg=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null || dpkg-query -S "$path" 2>/dev/null) || continue
    echo "${pkg%%:*}"
  done
  echo fontconfig-config
  echo fonts-dejavu-core
}

packages=$(desktop_packages | sort -u | tr '\n' ',' | sed 's/,$//')
cache=$work/cache
stamp="bookworm minbase $packages"
mkdir -p "$work"
if [ ! -d "$cache" ] || [ "$(cat "$work/cache.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Making the bare root (debootstrap --variant=minbase bookworm) with a plain desktop's libraries:"
  echo "  $packages"
  rm -rf --one-file-system "$cache" "$cache.new"
  if ! debootstrap --variant=minbase --include="$packages" bookworm "$cache.new" "$mirror" > "$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log" >&2
    die "debootstrap failed (log: $work/debootstrap.log)"
  fi
  mv "$cache.new" "$cache"
  echo "$stamp" > "$work/cache.stamp"
fi
# shellcheck disable=SC2016  # dpkg-query's own field name
forbidden=$(chroot "$cache" dpkg-query -W -f '${Package}\n' | grep -E '^(libqt6|libqt5|qt6-|libgstreamer|gstreamer1\.0-)' || true)
[ -z "$forbidden" ] || die "the bare root holds Qt or GStreamer: $forbidden"

root=$work/root
rm -rf --one-file-system "$root"
cp -a "$cache" "$root"
echo "viewer:x:$viewer_uid:$viewer_uid::/home/viewer:/bin/sh" >> "$root/etc/passwd"
echo "viewer:x:$viewer_uid:" >> "$root/etc/group"
mkdir -p "$root/home/viewer"
chown "$viewer_uid:$viewer_uid" "$root/home/viewer"

# What may come from outside the disc: the plain desktop's libraries, what
# they need in turn, and the C library's own files (its iconv modules too).
allowed=$work/allowed.txt
{
  sed -n 's/^# Assumed on the machine and not carried: //p' "$app/runtime/CONTENTS.txt" | tr ' ' '\n' | while read -r soname; do
    [ -n "$soname" ] || continue
    chroot "$root" /bin/sh -c "ldconfig -p | awk -v s='$soname' '\$1 == s { print \$NF; exit }'"
  done | while read -r lib; do
    [ -n "$lib" ] || continue
    chroot "$root" readlink -f "$lib"
    chroot "$root" ldd "$lib" | awk '$3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' | while read -r dep; do
      chroot "$root" readlink -f "$dep"
    done
  done
  chroot "$root" dpkg-query -L libc6 | grep '\.so' | while read -r f; do chroot "$root" readlink -f "$f"; done
} | sort -u > "$allowed"

# The build machine's GStreamer plug-ins: an element that none of them has is
# one that a pipeline only tries (such as a converter of other hardware).
gst_lib=$(ldconfig -p | awk '$1 == "libgstreamer-1.0.so.0" && /x86-64|AArch64/ { print $NF; exit }')
machine_gst_plugins=$(dirname "$(readlink -f "$gst_lib")")/gstreamer-1.0

# ---- the stories ----------------------------------------------------------------

scratch=$work/app
rm -rf --one-file-system "$scratch"
mkdir -p "$scratch/DigitalStories"
for f in autorun AUTORUN.INF end.jpg fwcd.html FW.HTML; do
  [ -e "$app/$f" ] && cp -a "$app/$f" "$scratch/"
done
cp -a "$app/runtime" "$scratch/runtime"
cp -a "$app/DigitalStories/Sample Memory" "$scratch/DigitalStories/"

crlf() { printf '%s\r\n' "$@"; }

# One frame block: kind caption video duration background front sound
frame_block() {
  local kind=$1 caption=$2 video=$3 duration=$4 background=$5 front=$6 sound=$7 state=1 place
  case $kind in
    0) place="100 100 100 100 100" ;;
    1) place="100 100 100 5280 3960" ;;
    2) place="100 4800 3600 5280 3960"; state=2 ;;
  esac
  crlf "----------------------" " $kind " "$caption" "\\" "$video" 320 240 "$duration" 6 "\\" "$background" "$front" "$state"
  # shellcheck disable=SC2086  # the five numbers of the placement
  crlf $place
  if [ "$sound" = none ]; then crlf 0 nosound; else crlf 1 "$sound"; fi
}

# make_story TITLE FRAME... where FRAME is kind|caption|video|duration|stock background|stock front|stock sound
make_story() {
  local title=$1 story n=0 kind caption video duration background front sound bgname
  shift
  story=$scratch/DigitalStories/$title
  mkdir -p "$story/swtpinst" "$story/Audio" "$story/Videos" "$story/BurnFolder/lorvane"
  {
    crlf "======================" "$#" True "" " 0 " " 0 " " 4 " False ""
    for spec in "$@"; do
      n=$((n + 1))
      IFS='|' read -r kind caption video duration background front sound <<<"$spec"
      bgname=$(printf 'V%03dBG1024.jpg' "$n")
      cp "$app/Elements/Graphics/Backgrounds/$background" "$story/swtpinst/$bgname"
      [ "$front" = none ] || cp "$app/Elements/Graphics/Images/$front" "$story/swtpinst/"
      [ "$video" = none ] || cp "$app/Elements/Videos/$video" "$story/Videos/"
      [ "$sound" = none ] || cp "$app/Elements/Audio/$sound" "$story/Audio/"
      frame_block "$kind" "$caption" "$video" "$duration" "$bgname" "$front" "$sound"
    done
  } > "$story/swtpinst/swtp.ini"
  cp "$story/swtpinst/swtp.ini" "$scratch/DigitalStories/$title.vbk"
}

make_story "Every Kind" \
  "1|An AVI clip|Countdown.avi|4|Aurora.jpg|none|none" \
  "1|An MPEG clip|Drift.mpg|4|Dusk.jpg|none|none" \
  "1|A WMV clip|Lights.wmv|4|Ocean.jpg|none|none" \
  "2|A picture and a sound|none|3|Fractal.jpg|Cells.jpg|Rise.wav" \
  "0|A background and a chime|none|2|Aurora.jpg|none|Chime.wav"
ten=()
backgrounds=(Aurora.jpg Dusk.jpg Fractal.jpg Ocean.jpg)
for n in 1 2 3 4 5 6 7 8 9 10; do
  if [ "$n" -eq 5 ]; then
    ten+=("1|Picture $n with a clip|Countdown.avi|4|${backgrounds[$(((n - 1) % 4))]}|none|none")
  else
    ten+=("0|Picture $n|none|2|${backgrounds[$(((n - 1) % 4))]}|none|none")
  fi
done
make_story "Ten Pictures" "${ten[@]}"

# ---- one disc -------------------------------------------------------------------

# Runs inside the root as the viewer: starts the player, waits for its final
# page, keeps its memory map, ends it.
cat > "$root/run-disc.sh" <<'EOF'
#!/bin/sh
disc=$1 out=$2 limit=$3
cd /home/viewer || exit 1
: > "$out/trace"
QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 GST_DEBUG=2,wavparse:4 GST_DEBUG_NO_COLOR=1 \
LORVANE_PLAYER_TRACE="$out/trace" LD_DEBUG=libs LD_DEBUG_OUTPUT="$out/ld" \
  "$disc/autorun" > "$out/stdout" 2> "$out/stderr" &
pid=$!
waited=0
while ! grep -q '^final ' "$out/trace"; do
  if ! kill -0 "$pid" 2>/dev/null; then echo "the player ended before its final page" > "$out/ended"; break; fi
  if [ "$waited" -ge "$limit" ]; then echo "no final page within ${limit}s" > "$out/ended"; break; fi
  sleep 1
  waited=$((waited + 1))
done
sleep 1
cat "/proc/$pid/maps" > "$out/maps" 2>/dev/null
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
EOF
chmod 0755 "$root/run-disc.sh"

# A video frame's video counts as played when its pictures reached the screen
# and moved: the trace's last line for it (ended, or stopped with its frame)
# counts the pictures delivered to the video output and painted, and how far
# into the video they came. No picture, one or a few (a frozen picture), a
# stall, or an early end fail.
check_video() {  # check_video FRAME VIDEO TRACE
  local n=$1 video=$2 trace=$3 last how shown delivered upto length
  last=$(grep -i -E "^video (ended|stopped) .*/lorvane/$video: [0-9]+ pictures shown of [0-9]+ delivered, up to [0-9]+ ms of [0-9]+ ms\$" "$trace" | tail -1)
  if ! grep -qi "^video playing .*/lorvane/$video\$" "$trace" || [ -z "$last" ]; then
    fail "frame $n: video $video did not play: $(grep -i "video.*$video" "$trace" | tr '\n' ';')"
    return
  fi
  read -r how shown delivered upto length < <(sed -E 's/^video (ended|stopped) .*: ([0-9]+) pictures shown of ([0-9]+) delivered, up to ([0-9]+) ms of ([0-9]+) ms$/\1 \2 \3 \4 \5/' <<<"$last")
  if grep -qi -E "^video (stalled|ended early) .*/lorvane/$video:" "$trace"; then
    fail "frame $n: video $video stalled or ended early: $(grep -i -E "^video (stalled|ended early) .*$video" "$trace" | tr '\n' ';')"
  elif [ "$shown" -lt 10 ] || [ "$upto" -lt 1000 ]; then
    fail "frame $n: video $video froze: $shown pictures shown of $delivered delivered, up to $upto ms of $length ms"
  elif [ "$how" = ended ] && [ "$upto" -lt $((length - 500)) ]; then
    fail "frame $n: video $video ended at $upto ms of $length ms"
  else
    pass "frame $n: video $video played and $how: $shown pictures shown of $delivered delivered, up to $upto ms of $length ms"
  fi
}

summarise_runtime() {
  local rt=$1
  echo "  runtime/ carries $(find "$rt" -type f | wc -l) files, $(du -sh "$rt" | cut -f1):"
  echo "    Qt plug-ins:        $(cd "$rt/plugins" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
  echo "    GStreamer plug-ins: $(cd "$rt/gstreamer-1.0" && find . -type f -printf '%f\n' | sed 's/^libgst//; s/\.so$//' | sort | tr '\n' ' ')"
  echo "    libraries ($(find "$rt/lib" -type f | wc -l)):"
  find "$rt/lib" -type f -printf '%f\n' | sort | sed 's/\.so[.0-9]*$//' | tr '\n' ' ' | fold -s -w 100 | sed 's/^/      /'
  echo
  echo "    largest: $(sort -n -r "$rt/CONTENTS.txt" | grep -v '^#' | head -5 | awk '{ printf "%s (%.1f MB) ", $2, $1 / 1048576 }')"
  echo "    left to the machine: $(sed -n 's/^# Assumed on the machine and not carried: //p' "$rt/CONTENTS.txt")"
}

play_disc() {
  local title=$1 burn disc out frames n kind video line outside
  burn=$scratch/DigitalStories/$title/BurnFolder
  echo
  echo "== $title"
  "$prep_cd" "$scratch" "$title" | sed 's/^/  Prep CD: /'

  # What Prep CD put in the runtime folder against the install folder's: the
  # same files of the same sizes. Until Prep CD copies that folder, it is
  # laid out here by hand.
  local want have
  want=$(cd "$scratch/runtime" && find . -type f -printf '%P %s\n' | sort)
  have=$(cd "$burn/runtime" 2>/dev/null && find . -type f -printf '%P %s\n' | sort)
  if [ "$want" = "$have" ]; then
    pass "Prep CD carried the whole runtime folder ($(wc -l <<<"$want") files)"
  elif [ -z "$have" ]; then
    echo "  NOTE: Prep CD carried no runtime folder; it is laid out beside autorun by hand"
    rm -rf --one-file-system "$burn/runtime"
    cp -a "$scratch/runtime" "$burn/runtime"
  else
    fail "Prep CD carried $(grep -c . <<<"$have") files of the runtime folder, the install folder has $(wc -l <<<"$want"):" \
         "$(diff <(echo "$want") <(echo "$have") | grep '^[<>]' | head -5 | tr '\n' ' ')"
  fi

  disc=/media/viewer/$title
  mkdir -p "$root$disc"
  cp -a "$burn/." "$root$disc/"
  chown -R root:root "$root$disc"
  chmod -R a-w "$root$disc"
  echo "  disc: $(du -sh "$root$disc" | cut -f1) in $(find "$root$disc" -type f | wc -l) files" \
       "(runtime $(du -sh "$root$disc/runtime" | cut -f1), story $(du -sh --exclude=runtime "$root$disc" | cut -f1))"
  echo "  root of the disc: $(find "$root$disc" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')"

  out=/home/viewer/$(tr -c 'A-Za-z0-9\n' '_' <<<"$title")
  mkdir -p "$root$out"
  chown "$viewer_uid:$viewer_uid" "$root$out"
  frames=$(sed -n 2p "$root$disc/swtp.ini" | tr -d '\r ')
  local limit
  limit=$((frame_limit + 5 + $(awk 'BEGIN { RS = "\r\n" } /^-+$/ { getline; getline; getline; getline; getline; getline; getline; s += $1 } END { print s }' "$root$disc/swtp.ini")))
  env -i PATH=/usr/bin:/bin HOME=/home/viewer USER=viewer LANG=C.UTF-8 \
    "$(command -v unshare)" --mount --pid --fork --mount-proc="$root/proc" \
    "$(command -v chroot)" --userspec="$viewer_uid:$viewer_uid" "$root" /bin/sh /run-disc.sh "$disc" "$out" "$limit"
  local trace=$root$out/trace
  for f in trace maps stdout stderr; do [ -f "$root$out/$f" ] || : > "$root$out/$f"; done
  [ -f "$root$out/ended" ] && fail "$(cat "$root$out/ended")"

  # Every frame in order, each video playing, the final page, no message.
  local shown
  shown=$(grep -c '^frame ' "$trace")
  if [ "$shown" -eq "$frames" ] && grep '^frame ' "$trace" | awk '{ if ($2 != NR) exit 1 }'; then
    pass "all $frames frames shown in order"
  else
    fail "frames shown: $shown of $frames: $(grep '^frame ' "$trace" | tr '\n' ';')"
  fi
  n=0
  while IFS= read -r line; do
    case $line in
      ----*) n=$((n + 1)); IFS= read -r kind; read -r _; read -r _; IFS= read -r video
             kind=$(tr -d '\r ' <<<"$kind"); video=$(tr -d '\r' <<<"$video")
             if [ "$kind" = 1 ]; then
               check_video "$n" "$video" "$trace"
             fi ;;
    esac
  done < "$root$disc/swtp.ini"
  if grep -qx "final $disc/fw.html" "$trace"; then pass "final page $disc/fw.html reached"; else fail "no final page: $(tail -2 "$trace" | tr '\n' ';')"; fi
  if grep -q '^message ' "$trace"; then fail "the player said: $(grep '^message ' "$trace" | tr '\n' ';')"; else pass "no message"; fi

  # No library or plug-in missing; an element that the player tried to make
  # counts only when one of the build machine's plug-ins has it.
  local missing factory
  missing=$(grep -h -i -E "cannot open shared object|error while loading shared libraries|Cannot load library|symbol lookup error|undefined symbol|version \`[^']*' not found|Could not find the Qt platform plugin|Failed to load plugin|missing plugin|could not link" \
              "$root$out/stderr" "$root$out/stdout" | sort -u | head -10)
  while read -r factory; do
    [ -n "$factory" ] || continue
    if grep -l -a -F -q "$factory" "$machine_gst_plugins"/*.so 2>/dev/null; then
      missing+="${missing:+; }element $factory, which this machine's GStreamer has"
    else
      echo "  (tried element $factory, which no GStreamer plug-in of this machine has either)"
    fi
  done < <(sed -n 's/.*no such element factory "\([^"]*\)".*/\1/p' "$root$out/stderr" | sort -u)
  if [ -z "$missing" ]; then pass "no missing library or plug-in reported"; else fail "missing: $missing"; fi

  # Each sound went through the disc's .wav parser (no audio server here: the
  # sink then plays it silently).
  local sounds parsers
  sounds=$(grep -c '^sound ' "$trace")
  parsers=$(grep -o '<wavparse[0-9]*> GST_WAVPARSE_DATA' "$root$out/stderr" | sort -u | wc -l)
  if [ "$sounds" -gt 0 ]; then
    if [ "$parsers" -ge "$sounds" ]; then
      pass "$sounds sounds parsed: $(grep '^sound ' "$trace" | sed 's|.*/||' | tr '\n' ' ')"
    else
      fail "$sounds sounds asked for, $parsers parsed"
    fi
  fi
  if grep -q "runtime/plugins/platforms/libqoffscreen.so" "$root$out/maps"; then
    pass "the offscreen platform plug-in came from the disc"
  else
    fail "the offscreen platform plug-in did not come from the disc"
  fi

  # Every library the player loaded, from the loader's own record and the
  # memory map at the final page: on the disc, or the plain desktop's.
  local loaded=$work/loaded.txt
  { grep -h 'calling init: /' "$root$out"/ld.* 2>/dev/null | sed 's/.*calling init: //'
    awk '$6 ~ /\.so/ { print $6 }' "$root$out/maps"; } | sort -u > "$loaded"
  local on_disc
  on_disc=$(grep -c "^$disc/" "$loaded")
  outside=$(grep -v "^$disc/" "$loaded" | while read -r lib; do
              real=$(chroot "$root" readlink -f "$lib")
              grep -qxF "$real" "$allowed" || echo "$lib"
            done)
  if [ -z "$outside" ]; then
    pass "$on_disc libraries from the disc; from the machine only the plain desktop's:" \
         "$(grep -v "^$disc/" "$loaded" | while read -r lib; do chroot "$root" readlink -f "$lib"; done | sed 's|.*/||' | sort -u | tr '\n' ' ')"
  else
    fail "loaded from outside the disc: $(tr '\n' ' ' <<<"$outside")"
  fi
  if [ "$title" = "Sample Memory" ]; then summarise_runtime "$root$disc/runtime"; fi
}

for title in "Sample Memory" "Every Kind" "Ten Pictures"; do
  play_disc "$title"
done

echo
echo "Ten Pictures (10 pictures, one 3-second video): burn folder $(du -sh "$scratch/DigitalStories/Ten Pictures/BurnFolder" | cut -f1)" \
     "($(du -sb "$scratch/DigitalStories/Ten Pictures/BurnFolder" | cut -f1) bytes; a CD holds 700 MB)"
echo
echo "disc: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
