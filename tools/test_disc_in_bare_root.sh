#!/bin/bash
# Plays discs made by Prep CD on a bare Debian 12 root, where neither Qt nor
# GStreamer is installed, to show that a disc carries all that its `autorun`
# needs beyond a plain Linux desktop.
#
#   tools/test_disc_in_bare_root.sh [BUILD_DIR]        (default: build-disc)
#
# LORVANE_DISC_MEDIA names the media to play from (default: "folder fat32
# exfat iso"); LORVANE_DISC_CD_RUNS how many first starts at CD speed on a busy
# machine each story makes from each medium (default 5; 0 leaves them out).
#
# Needs: root (chroot, a private mount namespace for /proc, FUSE, loop
# devices, dropping the page cache, a cgroup that throttles reads: cgroup v2's
# io controller or v1's blkio), debootstrap, unshare, the FUSE file systems
# fusefat, exfat-fuse and fuseiso, mkfs.vfat (dosfstools), mkfs.exfat
# (exfatprogs), xorriso, losetup, blockdev and findmnt (util-linux), stress-ng,
# node with puppeteer-core in tests/web/node_modules (tools/setup.sh), a built
# BUILD_DIR (autorun, its runtime folder, disc_prep_cd), and the first time the Debian
# mirror that this machine's apt sources name (/etc/apt/sources.list and
# /etc/apt/sources.list.d, one-line and deb822 forms; $LORVANE_DEBIAN_MIRROR
# instead when set): the root is made once and kept in BUILD_DIR/bare-root/cache
# (about 2 minutes), each run works on a copy; so is the root with chromium
# (BUILD_DIR/bare-root/cache-chromium, about 1 minute more).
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
#   3. starts it there as an ordinary user, headless (the offscreen platform
#      plug-in must come from the disc), with the player's trace, the way a
#      desktop's launcher does: `sh autorun.sh` at the disc's root when the
#      disc has that launcher, else through the ELF loader
#      (/lib64/ld-linux-x86-64.so.2 <disc>/autorun), so that no execute bit is
#      needed;
#   4. waits for the final page, then ends the player, and checks that every
#      frame was shown, every video played with its pictures moving on the
#      screen to its end (the trace counts the pictures delivered to the video
#      output and painted; a frozen, stalled or early-ended video fails), no
#      message came up, no library or
#      plug-in was missing, and no library was loaded from outside the disc
#      but the plain desktop's.
# "Every Kind" is then played from the media a disc meets, each mounted in
# the root at /media/viewer/<title> through FUSE (the kernel here mounts none
# of them): a FAT32 stick image (written and read through fusefat), an exFAT
# one (exfat-fuse on a loop device, mounted with fmask=0133 so that no file has
# an execute bit) and an ISO 9660 image with Rock Ridge and Joliet (the one
# Prep CD writes beside the burn folder when there is one, else made here with
# xorriso; read through fuseiso). On each the showexec rule of the desktop's
# FAT mounts (only names ending in .exe, .com or .bat get execute bits) is
# checked on the image's file names, and what the player reads from the
# medium before frame 1 is on the screen is measured, on a first start (no
# registry of the user's, nothing kept on the machine; the show then runs to
# its final page, where the player keeps a copy of itself and its runtime in
# ~/.cache/lorvane), on a later one (autorun.sh starts that copy) and, for
# comparison, on a later one without that copy (the page cache dropped and the
# medium mounted afresh before each). Each image is read through a read-only
# loop device as a stick or a CD drive would serve it (direct I/O, so no cache
# of the image file in between, and a read-ahead of 128 KB): the bytes read
# from that device (its block-layer count), and those the FUSE file system
# read (/proc/<pid>/io). At most 60 MB and 30 MB.
# Then the web player: for "Every Kind" and "Sample Memory", the disc image
# Prep CD wrote is mounted (fuseiso) in a second root, a copy of the bare one
# with Debian's chromium package added (the player above never runs there, so
# it cannot lean on the many libraries chromium pulls in), and its Play.html
# (file:///media/viewer/<title>/Play.html) is opened in a headless Chromium
# running in that root as the viewer, with a fresh profile. From this machine,
# tools/drive_play_html.cjs (puppeteer-core, through the DevTools port) waits
# for the title card (the title and a "Play" button), clicks Play, and follows
# the show in every animation frame to its final page (a visible iframe of
# fw.html, within the story's time and 30 s): it prints each frame's pictures
# and videos as they come on, how far each video got, the notices shown
# (role="status") and every page error, console error and failed load. Passes
# when the final page came, as many frames came on as the story has, every
# video on the screen moved, nothing went wrong and no notice names a file
# that is on the disc.
# Then first starts at CD speed on a busy machine: "Every Kind" and "Sample
# Memory" are each started LORVANE_DISC_CD_RUNS times from the folder and from
# the disc image (fuseiso), each a first start after dropping the page cache,
# with the medium's reads throttled to 7 MB/s in a cgroup (the player's reads
# of the folder's disk; fuseiso's reads of its loop device and the disk) and
# both cores kept busy by `stress-ng --cpu 2`. Each run must show every frame,
# reach the final page and play every video to its end with all its pictures
# shown. Prints, per medium, story and video, the time from the frame's start
# to the video's first picture (the trace's "video first picture" line) and
# from the start to frame 1 on the screen: median and worst of the runs.
# Prints the disc's size, the runtime folder's with autorun's (at most 120 MB)
# and what the runtime folder carries. Ends with "N passed, M failed".
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build-disc}" 2>/dev/null && pwd) || { echo "no build folder ${1:-$repo/build-disc}" >&2; exit 2; }
app=$build/app
work=$build/bare-root
suite=bookworm
media=${LORVANE_DISC_MEDIA:-folder fat32 exfat iso}
cd_runs=${LORVANE_DISC_CD_RUNS:-5}
prep_cd=$build/tests/disc/disc_prep_cd
viewer_uid=1000
frame_limit=30   # seconds a story may take beyond its frames' times

die() { echo "test_disc_in_bare_root.sh: $*" >&2; exit 2; }

[ "$(id -u)" -eq 0 ] || die "must run as root (chroot and mounts)"
for tool in debootstrap unshare chroot readelf ldconfig dpkg-query fusefat fuseiso mount.exfat-fuse mkfs.vfat \
            mkfs.exfat xorriso losetup blockdev fusermount mountpoint; do
  command -v "$tool" >/dev/null || die "$tool not found (tools/setup.sh installs it)"
done
for f in "$app/autorun" "$app/runtime/CONTENTS.txt" "$prep_cd" "$app/DigitalStories/Sample Memory/swtpinst/swtp.ini"; do
  [ -e "$f" ] || die "missing $f: build first (cmake --build $build)"
done
command -v node >/dev/null || die "node not found (tools/setup.sh installs it)"
[[ $cd_runs =~ ^[0-9]+$ ]] || die "LORVANE_DISC_CD_RUNS must be a number of runs, not $cd_runs"
if [ "$cd_runs" -gt 0 ]; then
  for tool in stress-ng findmnt; do
    command -v "$tool" >/dev/null || die "$tool not found (tools/setup.sh installs it)"
  done
fi
node -e "require.resolve('puppeteer-core', { paths: [process.argv[1]] })" "$repo/tests/web" 2>/dev/null ||
  die "puppeteer-core not found in tests/web/node_modules (tools/setup.sh runs npm ci there)"

passed=0
failed=0
pass() { echo "  ok: $*"; passed=$((passed + 1)); }
fail() { echo "  FAILED: $*"; failed=$((failed + 1)); }

# ---- the Debian mirror, from this machine's apt sources ---------------------------

. "$repo/tools/apt_sources.sh"
mirror=${LORVANE_DEBIAN_MIRROR:-$(apt_mirror "$suite")}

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
stamp="$suite minbase $packages"
mkdir -p "$work"
if [ ! -d "$cache" ] || [ "$(cat "$work/cache.stamp" 2>/dev/null)" != "$stamp" ]; then
  [ -n "$mirror" ] || die "no source of $suite packages in this machine's apt sources (or set LORVANE_DEBIAN_MIRROR)"
  echo "Making the bare root (debootstrap --variant=minbase $suite, from $mirror) with a plain desktop's libraries:"
  echo "  $packages"
  rm -rf --one-file-system "$cache" "$cache.new"
  if ! debootstrap --variant=minbase --include="$packages" "$suite" "$cache.new" "$mirror" > "$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log" >&2
    die "debootstrap failed (log: $work/debootstrap.log)"
  fi
  mv "$cache.new" "$cache"
  rm -rf --one-file-system "$work/cache-chromium"   # made from the old root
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
rm -f "$work"/disc-fat32.img* "$work"/disc-exfat.img* "$work"/disc.iso*
mkdir -p "$scratch/DigitalStories"
for f in autorun autorun.sh .autorun Play.desktop AUTORUN.INF end.jpg fwcd.html FW.HTML; do
  [ -e "$app/$f" ] && cp -a "$app/$f" "$scratch/"
done
cp -a "$app/runtime" "$scratch/runtime"
cp -a "$app/DigitalStories/Sample Memory" "$scratch/DigitalStories/"

# The stories are made in the scratch install folder from the stock media.
stock_app=$app
story_app=$scratch
# shellcheck source=make_story.sh
. "$repo/tools/make_story.sh"

make_every_kind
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

# Runs inside the root as the viewer: starts the disc the way the desktop's
# autorun prompt does (GNOME: .autorun, then autorun, each only with an
# execute bit, else autorun.sh through sh, from the medium's root), waits for
# its final page (or, with "frame1", for its first frame), keeps the
# player's memory map, ends it.
cat > "$root/run-disc.sh" <<'EOF'
#!/bin/sh
disc=$1 out=$2 limit=$3 until=$4
cd /home/viewer || exit 1
: > "$out/trace"
export QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 GST_DEBUG=2,wavparse:4 GST_DEBUG_NO_COLOR=1 \
  LORVANE_PLAYER_TRACE="$out/trace"
if [ -f "$disc/.autorun" ] && [ -x "$disc/.autorun" ]; then
  echo "./.autorun" > "$out/started"
  (cd "$disc" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$out/ld" exec ./.autorun) > "$out/stdout" 2> "$out/stderr" &
elif [ -f "$disc/autorun" ] && [ -x "$disc/autorun" ]; then
  echo "./autorun" > "$out/started"
  (cd "$disc" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$out/ld" exec ./autorun) > "$out/stdout" 2> "$out/stderr" &
elif [ -f "$disc/autorun.sh" ]; then
  echo "sh autorun.sh" > "$out/started"
  (cd "$disc" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$out/ld" exec sh ./autorun.sh) > "$out/stdout" 2> "$out/stderr" &
else
  echo "/lib64/ld-linux-x86-64.so.2 $disc/autorun" > "$out/started"
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$out/ld" /lib64/ld-linux-x86-64.so.2 "$disc/autorun" > "$out/stdout" 2> "$out/stderr" &
fi
pid=$!
mark='^final '
[ "$until" = frame1 ] && mark='^frame 1 '
waited=0
while ! grep -q "$mark" "$out/trace"; do
  if ! kill -0 "$pid" 2>/dev/null; then echo "the player ended before its final page" > "$out/ended"; break; fi
  if [ "$waited" -ge "$((limit * 10))" ]; then echo "no final page within ${limit}s" > "$out/ended"; break; fi
  sleep 0.1
  waited=$((waited + 1))
done
[ "$until" = frame1 ] || sleep 1
# At the final page the player keeps a copy of itself and its runtime on the
# machine: given time to end (a FUSE file system reads slowly).
if [ "$until" != frame1 ] && grep -q '^final ' "$out/trace"; then
  waited=0
  while ! grep -q '^runtime ' "$out/trace" && [ "$waited" -lt 1800 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
  done
fi
# The player: the process that maps Qt, the disc's or the machine's copy of
# it (a launcher may start it as a child).
player=$pid
for p in /proc/[0-9]*; do
  grep -q -e "$disc/runtime/lib/libQt6Core.so" -e "/.cache/lorvane/runtime-[0-9a-f]*/runtime/lib/libQt6Core.so" \
    "$p/maps" 2>/dev/null && player=${p#/proc/}
done
cat "/proc/$player/maps" > "$out/maps" 2>/dev/null
echo "$player" > "$out/pid"
kill "$player" "$pid" 2>/dev/null
sleep 0.5
kill -9 "$player" "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
# The checks read the trace's lines without the time each ends with; the
# stamped trace is kept beside it.
cp "$out/trace" "$out/trace.stamped"
sed -i "s/$(printf '\t')t=[0-9]*\$//" "$out/trace"
exit 0
EOF
chmod 0755 "$root/run-disc.sh"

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


# ---- the media --------------------------------------------------------------------

mounts=()   # FUSE mount points to take down at the end
loops=()    # loop devices to detach
stress_pid=       # stress-ng, while it keeps the cores busy
throttle_group=   # the cgroup whose reads are throttled, while there is one
cd_rate=7340032   # bytes a second: what a CD drive reads (7 MB/s)

# Both cores kept busy, at the player's own priority.
stress_start() {
  stress-ng --cpu 2 --timeout 900s --quiet > /dev/null 2>&1 &
  stress_pid=$!
}
stress_stop() {
  [ -n "$stress_pid" ] || return 0
  kill "$stress_pid" 2>/dev/null
  wait "$stress_pid" 2>/dev/null
  stress_pid=
}

# A cgroup whose reads of the devices named by throttle_device go at cd_rate:
# cgroup v2's io controller (io.max) where the machine has it, else cgroup
# v1's blkio controller (blkio.throttle.read_bps_device).
throttle_make() {
  local name=lorvane-cd-$$
  if [ -f /sys/fs/cgroup/cgroup.controllers ] && grep -qw io /sys/fs/cgroup/cgroup.controllers; then
    grep -qw io /sys/fs/cgroup/cgroup.subtree_control || echo +io > /sys/fs/cgroup/cgroup.subtree_control || return 1
    mkdir "/sys/fs/cgroup/$name" || return 1
    throttle_group=/sys/fs/cgroup/$name
  elif [ -f /sys/fs/cgroup/blkio/blkio.throttle.read_bps_device ]; then
    mkdir "/sys/fs/cgroup/blkio/$name" || return 1
    throttle_group=/sys/fs/cgroup/blkio/$name
  else
    return 1
  fi
}
throttle_device() {  # throttle_device MAJ:MIN (of a whole disk)
  if [ -f "$throttle_group/io.max" ]; then
    echo "$1 rbps=$cd_rate" > "$throttle_group/io.max"
  else
    echo "$1 $cd_rate" > "$throttle_group/blkio.throttle.read_bps_device"
  fi
}
throttle_join() { echo "$1" > "$throttle_group/cgroup.procs"; }   # throttle_join PID
# Moves what is left in the cgroup back to the root one, and removes it.
throttle_remove() {
  local p
  [ -n "$throttle_group" ] || return 0
  if [ -d "$throttle_group" ]; then
    while read -r p; do echo "$p" > "$(dirname "$throttle_group")/cgroup.procs" 2>/dev/null; done < "$throttle_group/cgroup.procs"
    rmdir "$throttle_group" 2>/dev/null || { sleep 1; rmdir "$throttle_group"; }
  fi
  throttle_group=
}
# The whole disk that holds a path, as MAJ:MIN; fails when no block device
# does (a throttle applies to whole disks, not partitions).
disk_of() {
  local mm sys
  mm=$(findmnt -n -o MAJ:MIN -T "$1" | tr -d ' ')
  sys=$(readlink -f "/sys/dev/block/$mm" 2>/dev/null)
  [ -n "$mm" ] && [ -f "$sys/dev" ] || return 1
  [ -f "$sys/partition" ] && sys=$(dirname "$sys")
  cat "$sys/dev"
}

cleanup() {
  local m l
  stress_stop
  for m in "${mounts[@]}"; do mountpoint -q "$m" 2>/dev/null && fusermount -u "$m" 2>/dev/null; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  throttle_remove
}
trap cleanup EXIT

# The process of the FUSE file system mounted at a folder.
fs_pid_of() {
  local mp=$1 p
  for p in /proc/[0-9]*; do
    if { tr '\0' '\n' < "$p/cmdline"; } 2>/dev/null | grep -qxF -- "$mp"; then echo "${p#/proc/}"; return; fi
  done
}

# A read-only loop device for an image, as a stick or a CD drive: no cache of
# the image file in between (direct I/O) and a read-ahead of 128 KB.
attach() {
  local d
  d=$(losetup -f --show -r --direct-io=on "$1") || return 1
  blockdev --setra 256 "$d"
  echo "$d"
}

# mount_disc MEDIUM TITLE BURN: puts the burn folder on the medium and mounts
# it read-only at /media/viewer/<title> in the root. Sets disc (the path in
# the root), image (the image file, empty for a folder), dev (its loop
# device) and fs_pid (the FUSE file system's process).
mount_disc() {
  # (a volume label that no file of the disc's root is named: fusefat lists
  # the label as a file and finds it before a folder of the same name)
  local medium=$1 title=$2 burn=$3 size mp tmp wdev label=STICK
  disc=/media/viewer/$title
  mp=$root$disc
  image=
  dev=
  fs_pid=
  mkdir -p "$mp"
  size=$(( $(du -sb "$burn" | cut -f1) * 12 / 10 / 1048576 + 64 ))
  tmp=$work/medium-rw
  mkdir -p "$tmp"
  case $medium in
    folder)
      cp -a "$burn/." "$mp/"
      chown -R root:root "$mp"
      chmod -R a-w "$mp"
      return 0 ;;
    fat32)
      image=$work/disc-fat32.img
      if [ ! -f "$image.done" ]; then
        # 4 KB clusters, as on a stick of a few gigabytes (FAT32 needs 65525 of them)
        rm -f "$image"; truncate -s "$(( size > 300 ? size : 300 ))M" "$image"
        mkfs.vfat -F 32 -s 8 -n "$label" "$image" > /dev/null || { fail "mkfs.vfat failed"; return 1; }
        fusefat -o rw+ "$image" "$tmp" > /dev/null 2>&1 || { fail "fusefat could not mount the image to write"; return 1; }
        cp -r "$burn/." "$tmp/"; sync
        fusermount -u "$tmp"
        touch "$image.done"
      fi
      dev=$(attach "$image") || { fail "no loop device for the FAT32 image"; return 1; }
      loops+=("$dev")
      fusefat -o ro,allow_other "$dev" "$mp" > /dev/null 2>&1 || { fail "fusefat could not mount the image"; return 1; } ;;
    exfat)
      image=$work/disc-exfat.img
      if [ ! -f "$image.done" ]; then
        rm -f "$image"; truncate -s "${size}M" "$image"
        mkfs.exfat -L "$label" "$image" > /dev/null || { fail "mkfs.exfat failed"; return 1; }
        # (exfat-fuse run by root mounts block devices only)
        wdev=$(losetup -f --show "$image") || { fail "no loop device for the exFAT image"; return 1; }
        loops+=("$wdev")
        mount.exfat-fuse -o rw "$wdev" "$tmp" > /dev/null 2>&1 || { fail "exfat-fuse could not mount the image to write"; return 1; }
        cp -r "$burn/." "$tmp/"; sync
        fusermount -u "$tmp"
        sleep 0.2
        losetup -d "$wdev"
        touch "$image.done"
      fi
      dev=$(attach "$image") || { fail "no loop device for the exFAT image"; return 1; }
      loops+=("$dev")
      mount.exfat-fuse -o ro,allow_other,fmask=0133,dmask=0022 "$dev" "$mp" > /dev/null 2>&1 ||
        { fail "exfat-fuse could not mount the image"; return 1; } ;;
    iso)
      image=$(dirname "$burn")/$title.iso
      if [ -f "$image" ]; then
        echo "  the image Prep CD wrote: ${image##*/}"
      else
        image=$work/disc.iso
        if [ ! -f "$image.done" ]; then
          echo "  NOTE: Prep CD wrote no image beside the burn folder; made here with xorriso (Rock Ridge, Joliet)"
          rm -f "$image"
          xorriso -as mkisofs -quiet -R -J -joliet-long -V "$title" -o "$image" "$burn" > /dev/null 2>&1 ||
            { fail "xorriso could not make the image"; return 1; }
          touch "$image.done"
        fi
      fi
      dev=$(attach "$image") || { fail "no loop device for the ISO image"; return 1; }
      loops+=("$dev")
      fuseiso -n "$dev" "$mp" -o allow_other > /dev/null 2>&1 || { fail "fuseiso could not mount the image"; return 1; } ;;
  esac
  mounts+=("$mp")
  fs_pid=$(fs_pid_of "$mp")
  return 0
}

unmount_disc() {
  local mp=$root$disc
  if mountpoint -q "$mp"; then fusermount -u "$mp" || { sleep 1; fusermount -u "$mp"; }; sleep 0.2; fi
  if [ -n "$dev" ]; then losetup -d "$dev" 2>/dev/null; fi
  dev=
  chmod -R u+w "$mp" 2>/dev/null
  rm -rf --one-file-system "$mp"
}

# What the medium delivered: bytes read from its loop device (the block
# layer's count of sectors read), and bytes that the FUSE file system read.
# (in the shell's arithmetic: awk would print a count past 2^31 in exponent form)
medium_read() { if [ -n "$dev" ]; then echo $(( $(awk '{ print $3 }' "/sys/block/${dev#/dev/}/stat") * 512 )); else echo 0; fi; }
fs_read() { if [ -n "$fs_pid" ]; then awk '$1 == "rchar:" { print $2 }' "/proc/$fs_pid/io" 2>/dev/null; else echo 0; fi; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }

# run_player OUT LIMIT UNTIL: plays the mounted disc as the viewer; with the
# page cache dropped first, records in read_medium and read_fs what was read
# from the medium when frame 1 came on the screen.
# With player_group set, the player's processes run in that cgroup (whose
# reads are throttled), and frame1_ms tells when frame 1 came on the screen
# after the start (to within some 0.1 s: the trace is looked at every 0.05 s).
player_group=
run_player() {
  local out=$1 limit=$2 until=$3 fs0 medium0 t0
  sync; echo 3 > /proc/sys/vm/drop_caches
  fs0=$(fs_read)
  medium0=$(medium_read)
  t0=$(date +%s%N)
  (
    if [ -n "$player_group" ] && ! echo "$BASHPID" > "$player_group/cgroup.procs"; then
      echo "the player could not be put into the cgroup $player_group" > "$root$out/ended"
      exit 1
    fi
    exec env -i PATH=/usr/bin:/bin HOME=/home/viewer USER=viewer LANG=C.UTF-8 \
      "$(command -v unshare)" --mount --pid --fork --mount-proc="$root/proc" \
      "$(command -v chroot)" --userspec="$viewer_uid:$viewer_uid" "$root" /bin/sh /run-disc.sh "$disc" "$out" "$limit" "$until"
  ) &
  local job=$!
  read_medium=
  read_fs=
  frame1_ms=
  while kill -0 "$job" 2>/dev/null; do
    if [ -z "$read_medium" ] && grep -q '^frame 1 ' "$root$out/trace" 2>/dev/null; then
      frame1_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
      read_medium=$(( $(medium_read) - medium0 ))
      read_fs=$(( $(fs_read) - fs0 ))
    fi
    sleep 0.05
  done
  wait "$job"
  for f in trace maps stdout stderr; do [ -f "$root$out/$f" ] || : > "$root$out/$f"; done
}

summarise_runtime() {
  local rt=$1 player=$2 total
  echo "  runtime/ carries $(find "$rt" -type f | wc -l) files, $(du -sh "$rt" | cut -f1):"
  echo "    Qt plug-ins:        $(cd "$rt/plugins" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
  echo "    GStreamer plug-ins: $(cd "$rt/gstreamer-1.0" && find . -type f -printf '%f\n' | sed 's/^libgst//; s/\.so$//' | sort | tr '\n' ' ')"
  echo "    libraries ($(find "$rt/lib" -type f | wc -l), $(grep -c $'\tstand-in' "$rt/CONTENTS.txt") of them stand-ins):"
  find "$rt/lib" -type f -printf '%f\n' | sort | sed 's/\.so[.0-9]*$//' | tr '\n' ' ' | fold -s -w 100 | sed 's/^/      /'
  echo
  echo "    largest: $(sort -n -r "$rt/CONTENTS.txt" | grep -v '^#' | head -5 | awk '{ printf "%s (%.1f MB) ", $2, $1 / 1048576 }')"
  echo "    left to the machine: $(sed -n 's/^# Assumed on the machine and not carried: //p' "$rt/CONTENTS.txt")"
  total=$(( $(du -sb "$rt" | cut -f1) + $(stat -c %s "$player") ))
  if [ "$total" -le $((120 * 1048576)) ]; then
    pass "runtime folder and autorun: $(mb "$total") ($total bytes; at most 120 MB)"
  else
    fail "runtime folder and autorun: $(mb "$total") ($total bytes), more than 120 MB"
  fi
  if readelf -S "$player" | grep -q '\.debug_'; then fail "autorun carries debug information"; else pass "autorun carries no debug information ($(mb "$(stat -c %s "$player")"))"; fi
}

# Prep CD's steps for a story; sets burn.
prepare_burn() {
  local title=$1 want have
  burn=$scratch/DigitalStories/$title/BurnFolder
  "$prep_cd" "$scratch" "$title" | sed 's/^/  Prep CD: /'
  # What Prep CD put in the runtime folder against the install folder's: the
  # same files of the same sizes. Until Prep CD copies that folder, it is
  # laid out here by hand.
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
}

# The desktop's FAT mounts (showexec) give execute bits only to names ending
# in .exe, .com or .bat: the disc must start without any other.
check_showexec() {
  local medium=$1 names exec_names
  names=$(cd "$root$disc" && find . -type f | sed 's|^\./||')
  exec_names=$(grep -i -E '\.(exe|com|bat)$' <<<"$names" || true)
  if grep -qx 'autorun' <<<"$exec_names"; then
    fail "$medium: autorun would get an execute bit under showexec"
  else
    pass "$medium: showexec gives an execute bit to $(grep -c . <<<"$exec_names") of $(grep -c . <<<"$names") files${exec_names:+ ($(tr '\n' ' ' <<<"$exec_names"))}; the disc starts without"
  fi
  if [ "$medium" = exfat ]; then
    local with_x
    with_x=$(find "$root$disc" -type f -perm /111 | head -3)
    if [ -z "$with_x" ]; then pass "exfat: no file on the stick has an execute bit"; else fail "exfat: files with execute bits: $with_x"; fi
  fi
}

# check_show OUT FRAMES: the run that wrote the trace in OUT (in the root)
# ended at the disc's final page, showed each of its frames in order, played
# each video to its end and said nothing.
check_show() {
  local out=$1 frames=$2 trace=$root$1/trace
  [ -f "$root$out/ended" ] && fail "$(cat "$root$out/ended")"
  # Every frame in order, each video playing, the final page, no message.
  local shown n line kind video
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
  # (on FAT and exFAT, which match names without regard to case, the player
  # may name the page as it asked for it)
  if grep -qix "final $disc/fw.html" "$trace"; then pass "final page $disc/fw.html reached"; else fail "no final page: $(tail -2 "$trace" | tr '\n' ';')"; fi
  if grep -q '^message ' "$trace"; then fail "the player said: $(grep '^message ' "$trace" | tr '\n' ';')"; else pass "no message"; fi
}

# play_disc TITLE MEDIUM: the disc of a story from a medium, to its final page.
play_disc() {
  local title=$1 medium=$2 out frames outside
  echo
  echo "== $title ($medium)"
  if [ -z "${prepared[$title]:-}" ]; then
    prepare_burn "$title"
    prepared[$title]=1
  fi
  burn=$scratch/DigitalStories/$title/BurnFolder
  mount_disc "$medium" "$title" "$burn" || return
  echo "  disc: $(du -sh "$burn" | cut -f1) in $(find "$burn" -type f | wc -l) files" \
       "(runtime $(du -sh "$burn/runtime" | cut -f1), story $(du -sh --exclude=runtime "$burn" | cut -f1))"
  echo "  root of the disc: $(find "$root$disc" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')"
  [ "$medium" = folder ] || check_showexec "$medium"
  if cmp -s "$root$disc/.autorun" "$root$disc/autorun.sh"; then
    pass "$medium: .autorun is the launcher autorun.sh$( [ -x "$root$disc/.autorun" ] && echo ", with an execute bit" || echo ", without an execute bit")"
  else
    fail "$medium: the disc has no .autorun that is the launcher autorun.sh"
  fi

  out=/home/viewer/$(tr -c 'A-Za-z0-9\n' '_' <<<"$title")_$medium
  rm -rf "$root$out" "$root/home/viewer/.cache"
  mkdir -p "$root$out"
  chown "$viewer_uid:$viewer_uid" "$root$out"
  frames=$(sed -n 2p "$root$disc/swtp.ini" | tr -d '\r ')
  local limit
  limit=$((frame_limit + 5 + $(awk 'BEGIN { RS = "\r\n" } /^-+$/ { getline; getline; getline; getline; getline; getline; getline; s += $1 } END { print s }' "$root$disc/swtp.ini")))
  run_player "$out" "$limit" final
  local first_medium=$read_medium first_fs=$read_fs
  echo "  started with: $(cat "$root$out/started" 2>/dev/null)"
  if [ ! -f "$root$disc/autorun.sh" ]; then
    echo "  NOTE: the disc has no launcher autorun.sh at its root; started through the ELF loader instead"
  fi
  local trace=$root$out/trace
  check_show "$out" "$frames"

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
  # (the loader's record of the player's process: a launcher's own helpers
  # are none of the disc's business)
  { grep -h 'calling init: /' "$root$out/ld.$(cat "$root$out/pid" 2>/dev/null)" 2>/dev/null | sed 's/.*calling init: //'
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

  # What was read from the medium before frame 1 came on the screen: on the
  # first start, and on a later one with the medium mounted afresh.
  if [ "$medium" != folder ]; then
    local later=${out}_later later_medium later_fs
    unmount_disc
    mount_disc "$medium" "$title" "$burn" > /dev/null || return
    rm -rf "$root$later"; mkdir -p "$root$later"; chown "$viewer_uid:$viewer_uid" "$root$later"
    # The first start kept a copy of the player and its runtime on the machine.
    local kept_line kept_folder
    kept_line=$(grep '^runtime ' "$trace" | head -1)
    kept_folder=$(find "$root/home/viewer/.cache/lorvane" -mindepth 1 -maxdepth 1 -type d -name 'runtime-*' 2>/dev/null | head -1)
    if [ "$kept_line" = "runtime kept" ] && [ -n "$kept_folder" ] &&
       diff -r -q "$root$disc/runtime" "$kept_folder/runtime" > /dev/null && cmp -s "$root$disc/autorun" "$kept_folder/autorun"; then
      pass "$medium: after the final page the machine kept the player and its runtime ($(du -sh "$kept_folder" | cut -f1) in ~/.cache/lorvane/${kept_folder##*/})"
    else
      fail "$medium: no whole copy of the player and its runtime kept on the machine (${kept_line:-no runtime line}; ${kept_folder:-no folder})"
    fi
    run_player "$later" 60 frame1
    later_medium=$read_medium later_fs=$read_fs
    if grep -q -F "${kept_folder#"$root"}/runtime/lib/libQt6Core.so" "$root$later/maps" && grep -q '^frame 1 ' "$root$later/trace"; then
      pass "$medium: the later start ran the machine's copy, which showed frame 1 of the disc's story"
    else
      fail "$medium: the later start did not run the machine's copy to frame 1"
    fi
    # For comparison: a later start on a machine without that copy.
    local bare=${out}_later_without_copy bare_medium bare_fs
    rm -rf "$kept_folder"
    unmount_disc
    mount_disc "$medium" "$title" "$burn" > /dev/null || return
    rm -rf "$root$bare"; mkdir -p "$root$bare"; chown "$viewer_uid:$viewer_uid" "$root$bare"
    run_player "$bare" 60 frame1
    bare_medium=$read_medium bare_fs=$read_fs
    echo "  read from the medium before frame 1: first start $(mb "${first_medium:-0}") ($(mb "${first_fs:-0}") by the" \
         "file system), later start $(mb "${later_medium:-0}") ($(mb "${later_fs:-0}")), later start without the" \
         "machine's copy $(mb "${bare_medium:-0}") ($(mb "${bare_fs:-0}"))"
    if [ -n "$first_medium" ] && [ "$first_medium" -le $((60 * 1048576)) ]; then
      pass "$medium: a first start read $(mb "$first_medium") from the medium before frame 1 (at most 60 MB)"
    else
      fail "$medium: a first start read $(mb "${first_medium:-0}") from the medium before frame 1 (at most 60 MB)"
    fi
    if [ -n "$later_medium" ] && [ "$later_medium" -le $((30 * 1048576)) ]; then
      pass "$medium: a later start read $(mb "$later_medium") from the medium before frame 1 (at most 30 MB)"
    else
      fail "$medium: a later start read $(mb "${later_medium:-0}") from the medium before frame 1 (at most 30 MB)"
    fi
    figures+=("$(printf '%-6s first start %9s (file system %9s), later start %9s (file system %9s); without the kept copy %9s (%9s)' "$medium" \
      "$(mb "${first_medium:-0}")" "$(mb "${first_fs:-0}")" "$(mb "${later_medium:-0}")" "$(mb "${later_fs:-0}")" \
      "$(mb "${bare_medium:-0}")" "$(mb "${bare_fs:-0}")")")
  fi
  if [ "$title" = "Sample Memory" ]; then summarise_runtime "$root$disc/runtime" "$root$disc/autorun"; fi
  unmount_disc
}

figures=()
declare -A prepared=()
for medium in $media; do
  if [ "$medium" = folder ]; then
    for title in "Sample Memory" "Every Kind" "Ten Pictures"; do
      play_disc "$title" folder
    done
  else
    play_disc "Every Kind" "$medium"
  fi
done

# ---- first starts at CD speed on a busy machine ----------------------------------------

# "Every Kind" and "Sample Memory", each started LORVANE_DISC_CD_RUNS times
# (default 5; 0 leaves this out) from the folder and from Prep CD's disc image,
# each a first start (nothing kept on the machine, the medium mounted afresh,
# the page cache dropped) with the medium's reads throttled to a CD drive's
# 7 MB/s in a cgroup, and with both cores kept busy by stress-ng. The folder
# shares its disk with the root, so there the throttle holds the player's every
# read from that disk (the machine's libraries too); from the image, it holds
# the FUSE file system's reads of the loop device and of the disk under it.
# Each run must show every frame, reach the final page and play every video to
# its end with all its pictures shown; the part prints each video's first
# picture after its frame's start (the trace's "video first picture" line) and
# the time from the start to frame 1 on the screen, median and worst.
declare -A cd_first=()    # "medium|title|video" -> each run's ms to the first picture
declare -A cd_frame1=()   # "medium|title" -> each run's ms to frame 1
cd_keys=()
cd_figures=()

# throttle_check WHAT FILE [join]: reads the whole FILE (so that no read-ahead
# goes past what is counted) after dropping the page cache, in the throttled
# cgroup with "join"; passes when that went no faster than the throttle lets
# (a quarter over).
throttle_check() {
  local what=$1 file=$2 join=${3:-} t0 ms bytes rate
  sync; echo 3 > /proc/sys/vm/drop_caches
  t0=$(date +%s%N)
  if [ "$join" = join ]; then
    bytes=$( (throttle_join "$BASHPID" && dd if="$file" bs=1M status=none | wc -c) )
  else
    bytes=$(dd if="$file" bs=1M status=none | wc -c)
  fi
  ms=$(( ($(date +%s%N) - t0) / 1000000 + 1 ))
  bytes=${bytes:-0}
  rate=$(( bytes * 1000 / ms ))
  if [ "$bytes" -lt $((4 * 1048576)) ]; then
    fail "$what: the throttle could not be measured: ${file##*/} gave $bytes bytes"
  elif [ "$rate" -le $((cd_rate * 5 / 4)) ]; then
    pass "$what: reads are throttled: $(mb "$bytes") of ${file##*/} in $ms ms ($(mb "$rate")/s; throttle $(mb "$cd_rate")/s)"
  else
    fail "$what: reads are not throttled: $(mb "$bytes") of ${file##*/} in $ms ms ($(mb "$rate")/s; throttle $(mb "$cd_rate")/s)"
  fi
}

# median_worst MS...: "median N ms, worst M ms" (the lower middle of an even count).
median_worst() {
  local sorted
  [ "$#" -gt 0 ] || { echo "no figure"; return; }
  mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
  echo "median ${sorted[$(( (${#sorted[@]} - 1) / 2 ))]} ms, worst ${sorted[$(( ${#sorted[@]} - 1 ))]} ms"
}

# play_cd TITLE MEDIUM RUN: one first start of the story's disc from the
# throttled medium on the busy machine.
play_cd() {
  local title=$1 medium=$2 run=$3 out frames limit failed_before=$failed big path name ms
  echo "  -- $title ($medium at 7 MB/s, busy), run $run of $cd_runs"
  burn=$scratch/DigitalStories/$title/BurnFolder
  mount_disc "$medium" "$title" "$burn" > "$work/mount.log" || { cat "$work/mount.log"; return; }
  if [ "$medium" = iso ]; then
    # fuseiso reads the image through its loop device, which reads the disk.
    if ! throttle_device "$(cat "/sys/block/${dev#/dev/}/dev")" || ! throttle_device "$(disk_of "$image")" || ! throttle_join "$fs_pid"; then
      fail "iso: could not throttle the reads of fuseiso ($fs_pid) from $dev and the disk under ${image##*/}"
      unmount_disc
      return
    fi
    player_group=
  else
    player_group=$throttle_group
  fi
  if [ "$run" -eq 1 ]; then
    big=$(find "$root$disc" -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
    if [ "$medium" = iso ]; then throttle_check "$medium" "$big"; else throttle_check "$medium" "$big" join; fi
  fi
  out=/home/viewer/$(tr -c 'A-Za-z0-9\n' '_' <<<"$title")_cd_${medium}_$run
  rm -rf "$root$out" "$root/home/viewer/.cache" "$root/home/viewer/.config" "$root/home/viewer/.local"
  mkdir -p "$root$out"
  chown "$viewer_uid:$viewer_uid" "$root$out"
  frames=$(sed -n 2p "$root$disc/swtp.ini" | tr -d '\r ')
  limit=$((frame_limit + 5 + $(awk 'BEGIN { RS = "\r\n" } /^-+$/ { getline; getline; getline; getline; getline; getline; getline; s += $1 } END { print s }' "$root$disc/swtp.ini")))
  stress_start
  run_player "$out" "$limit" final
  stress_stop
  player_group=
  check_show "$out" "$frames"
  [ -n "${cd_frame1[$medium|$title]+set}" ] || cd_keys+=("$medium|$title")
  cd_frame1[$medium|$title]+="${frame1_ms:-} "
  while IFS='|' read -r path ms; do
    name=${path##*/}
    [ -n "${cd_first[$medium|$title|$name]+set}" ] || cd_keys+=("$medium|$title|$name")
    cd_first[$medium|$title|$name]+="$ms "
  done < <(sed -n -E 's/^video first picture (.*): ([0-9]+) ms after its start$/\1|\2/p' "$root$out/trace")
  if [ "$failed" -gt "$failed_before" ]; then
    echo "  (this run's trace, stderr with GStreamer's messages, and stdout: $root$out)"
  fi
  unmount_disc
}

if [ "$cd_runs" -gt 0 ]; then
  echo
  echo "== First starts at 7 MB/s with both cores busy (stress-ng --cpu 2), $cd_runs runs each"
  folder_disk=$(disk_of "$root/media") || folder_disk=
  if ! throttle_make; then
    fail "no way to throttle reads here: neither cgroup v2's io controller (/sys/fs/cgroup/cgroup.controllers) nor cgroup v1's blkio (/sys/fs/cgroup/blkio)"
  elif [ -z "$folder_disk" ]; then
    fail "no block device holds $root/media, whose reads could be throttled"
  elif ! throttle_device "$folder_disk"; then
    fail "could not throttle the reads of $folder_disk in $throttle_group"
  else
    echo "  throttle: $throttle_group, $(mb "$cd_rate")/s; the folder's disk $folder_disk, read-ahead" \
         "$(cat "/sys/dev/block/$folder_disk/queue/read_ahead_kb") KB (the image's loop device: 128 KB)"
    for title in "Every Kind" "Sample Memory"; do
      if [ -z "${prepared[$title]:-}" ]; then
        prepare_burn "$title"
        prepared[$title]=1
      fi
      for medium in folder iso; do
        for run in $(seq "$cd_runs"); do
          play_cd "$title" "$medium" "$run"
        done
      done
    done
    for key in "${cd_keys[@]}"; do
      IFS='|' read -r medium title video <<<"$key"
      if [ -z "$video" ]; then
        read -r -a ms <<<"${cd_frame1[$key]}"
        cd_figures+=("frame 1 on the screen after the start, $medium at 7 MB/s, busy: $title $(median_worst "${ms[@]}") (${#ms[@]} runs: ${ms[*]})")
      else
        read -r -a ms <<<"${cd_first[$key]}"
        cd_figures+=("first picture, $medium at 7 MB/s, busy: $title: $video $(median_worst "${ms[@]}") (${#ms[@]} runs: ${ms[*]})")
      fi
    done
  fi
  throttle_remove
fi

# ---- the web player: Play.html in Chromium ------------------------------------------

# Chromium goes into a root of its own, a copy of the bare root with Debian's
# chromium package added (kept in BUILD_DIR/bare-root/cache-chromium), so the
# player above only ever ran where none of the many libraries chromium pulls
# in was installed.
web_cache=$work/cache-chromium
web_root=$work/root-web
make_web_root() {
  if [ ! -d "$web_cache" ] || [ "$(cat "$work/cache-chromium.stamp" 2>/dev/null)" != "$stamp chromium" ]; then
    echo
    echo "Adding Debian's chromium to a copy of the bare root (apt-get, from the root's own apt sources)"
    rm -rf --one-file-system "$web_cache" "$web_cache.new"
    cp -a "$cache" "$web_cache.new"
    cp -L /etc/resolv.conf "$web_cache.new/etc/resolv.conf"
    if ! env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
         unshare --mount --pid --fork --mount-proc="$web_cache.new/proc" chroot "$web_cache.new" /bin/sh -c \
         'apt-get -q update && apt-get -q -y --no-install-recommends install chromium && apt-get clean' \
         > "$work/chromium-install.log" 2>&1; then
      tail -10 "$work/chromium-install.log"
      fail "could not install chromium into the root (log: $work/chromium-install.log)"
      rm -rf --one-file-system "$web_cache.new"
      return 1
    fi
    mv "$web_cache.new" "$web_cache"
    echo "$stamp chromium" > "$work/cache-chromium.stamp"
  fi
  rm -rf --one-file-system "$web_root"
  cp -a "$web_cache" "$web_root"
  echo "viewer:x:$viewer_uid:$viewer_uid::/home/viewer:/bin/sh" >> "$web_root/etc/passwd"
  echo "viewer:x:$viewer_uid:" >> "$web_root/etc/group"
  mkdir -p "$web_root/home/viewer"
  chown "$viewer_uid:$viewer_uid" "$web_root/home/viewer"
  # Runs inside the root as the viewer: a headless Chromium with a fresh
  # profile and its DevTools on a free port (which it writes to the profile's
  # DevToolsActivePort), until it is ended.
  cat > "$web_root/run-browser.sh" <<'END'
#!/bin/sh
profile=$1
cd /home/viewer || exit 1
exec chromium --headless=new --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --disable-quic --remote-debugging-port=0 --user-data-dir="$profile" about:blank
END
  chmod 0755 "$web_root/run-browser.sh"
  # shellcheck disable=SC2016  # dpkg-query's own field names
  echo "  chromium $(chroot "$web_root" dpkg-query -W -f '${Version}' chromium), in a root of" \
       "$(chroot "$web_root" dpkg-query -W -f '${Package}\n' | wc -l) packages (the bare root: $(chroot "$cache" dpkg-query -W -f '${Package}\n' | wc -l))"
}

# play_web TITLE: the story's disc image mounted in the chromium root, its
# Play.html opened there and played to its final page by
# tools/drive_play_html.cjs from this machine, through the DevTools port.
play_web() {
  local title=$1 root=$web_root what="Play.html (iso, chromium)" out profile job port limit report rc
  echo
  echo "== $title (Play.html from the iso, in chromium)"
  if [ -z "${prepared[$title]:-}" ]; then
    prepare_burn "$title"
    prepared[$title]=1
  fi
  burn=$scratch/DigitalStories/$title/BurnFolder
  if [ ! -f "$burn/Play.html" ]; then fail "$what: Prep CD wrote no Play.html in the burn folder"; return; fi
  mount_disc iso "$title" "$burn" || return
  out=/home/viewer/$(tr -c 'A-Za-z0-9\n' '_' <<<"$title")_web
  profile=$out/profile
  rm -rf "$root$out"; mkdir -p "$root$out"; chown "$viewer_uid:$viewer_uid" "$root$out"
  env -i PATH=/usr/bin:/bin HOME=/home/viewer USER=viewer LANG=C.UTF-8 \
    "$(command -v unshare)" --mount --pid --fork --mount-proc="$root/proc" /bin/sh -c \
    "mount -t tmpfs -o mode=1777,size=256m tmpfs '$root/dev/shm' &&
     exec '$(command -v chroot)' --userspec=$viewer_uid:$viewer_uid '$root' /bin/sh /run-browser.sh '$profile'" \
    > "$root$out/browser.log" 2>&1 &
  job=$!
  port=
  for _ in $(seq 300); do
    port=$(head -1 "$root$profile/DevToolsActivePort" 2>/dev/null)
    { [ -n "$port" ] || ! kill -0 "$job" 2>/dev/null; } && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    fail "$what: chromium did not start: $(tail -3 "$root$out/browser.log" | tr '\n' ' ')"
  else
    limit=$((frame_limit + $(awk 'BEGIN { RS = "\r\n" } /^-+$/ { getline; getline; getline; getline; getline; getline; getline; s += $1 } END { print s }' "$root$disc/swtp.ini")))
    report=$work/web-$(tr -c 'A-Za-z0-9\n' '_' <<<"$title").txt
    node "$repo/tools/drive_play_html.cjs" "http://127.0.0.1:$port" "$disc/Play.html" "$title" "$limit" > "$report" 2>&1
    rc=$?
    sed 's/^/    /' "$report"
    local frames came
    frames=$(sed -n 2p "$root$disc/swtp.ini" | tr -d '\r ')
    came=$(grep -c '^frame ' "$report")
    if [ "$rc" -eq 0 ] && grep -q '^final after ' "$report"; then
      pass "$what: reached the final page after $came frames"
    else
      fail "$what: did not reach the final page: $(tail -1 "$report")"
    fi
    # (each frame of these stories brings a picture of its own: Prep CD names
    # the backgrounds by frame)
    if [ "$came" -eq "$frames" ]; then
      pass "$what: as many frames came on as the story has ($frames)"
    else
      fail "$what: $came frames came on, the story has $frames"
    fi
    if grep -q '^video .*: played to 0.00 s' "$report"; then
      fail "$what: a video on the screen never moved: $(grep '^video .*: played to 0.00 s' "$report" | tr '\n' ' ')"
    elif grep -q '^video ' "$report"; then
      pass "$what: every video on the screen moved ($(grep -c '^video ' "$report"))"
    fi
    if grep -q '^error ' "$report"; then
      fail "$what: $(grep -c '^error ' "$report") errors logged: $(grep '^error ' "$report" | head -3 | tr '\n' ' ')"
    else
      pass "$what: no page error, console error or failed load"
    fi
    # A notice that names a file the disc has: one told missing or unplayable
    # that is there.
    local notice name named=
    while IFS= read -r notice; do
      while IFS= read -r name; do
        grep -qwF -- "$name" <<<"$notice" && named+="${named:+; }$name: $notice"
      done < <(cd "$root$disc" && find . -type f -printf '%P\n%f\n' | sort -u)
    done < <(sed -n 's/^notice //p' "$report")
    if [ -n "$named" ]; then
      fail "$what: a notice names a file that is on the disc: $named"
    else
      pass "$what: no notice names a file that is on the disc ($(grep -c '^notice ' "$report") notices)"
    fi
  fi
  # The browser's pid namespace, and with it every process of the browser,
  # ends with its first process.
  pkill -KILL -P "$job" 2>/dev/null
  wait "$job" 2>/dev/null
  unmount_disc
}

if make_web_root; then
  for title in "Every Kind" "Sample Memory"; do
    play_web "$title"
  done
  rm -rf --one-file-system "$web_root"
fi

echo
echo "Ten Pictures (10 pictures, one 3-second video): burn folder $(du -sh "$scratch/DigitalStories/Ten Pictures/BurnFolder" | cut -f1)" \
     "($(du -sb "$scratch/DigitalStories/Ten Pictures/BurnFolder" | cut -f1) bytes; a CD holds 700 MB)"
echo "Read from the medium before frame 1 (Every Kind; the medium's block reads at a read-ahead of 128 KB after dropping the page cache, and the FUSE file system's reads):"
printf '  %s\n' "${figures[@]}"
if [ "${#cd_figures[@]}" -gt 0 ]; then
  echo "First starts at 7 MB/s with both cores busy (stress-ng --cpu 2), $cd_runs runs each; a video's first picture after its frame's start:"
  printf '  %s\n' "${cd_figures[@]}"
fi
echo
echo "disc: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
