#!/bin/bash
# Installs the Debian package of a build on a fresh Debian 12 root, as a user
# would on a new machine, and starts the installed editor there.
#
#   tools/check_package_in_fresh_root.sh [BUILD_DIR]        (default: build)
#
# Needs: root (chroot, a private mount namespace for /proc), debootstrap,
# unshare and dpkg-dev (cpack's dpkg-shlibdeps), and the network: the Debian
# mirror is the one the machine's own apt sources name (/etc/apt/sources.list
# and /etc/apt/sources.list.d/*.list and *.sources), and the root's apt uses
# the same bookworm entries. The root (`debootstrap --variant=minbase
# bookworm`) is made once and kept in BUILD_DIR/fresh-root/cache; each run
# works on a copy.
#
#   1. `cpack -G DEB` in BUILD_DIR when it holds no lorvane_*_amd64.deb;
#   2. `apt-get install ./lorvane_<version>_amd64.deb` in the root, which
#      resolves the package's dependencies from Debian;
#   3. as an ordinary user, headless: the editor from the menu's command
#      starts, shows its window and keeps the stories in
#      ~/.local/share/lorvane; the sample story exported to a video by the
#      installed editor.
# Ends with "N passed, M failed" (exit status 0 when none failed).
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" 2>/dev/null && pwd) || { echo "no build folder ${1:-$repo/build}" >&2; exit 2; }
work=$build/fresh-root
viewer_uid=1000

die() { echo "check_package_in_fresh_root.sh: $*" >&2; exit 2; }

[ "$(id -u)" -eq 0 ] || die "must run as root (chroot and mounts)"
for tool in debootstrap unshare chroot cpack dpkg-shlibdeps dpkg-deb; do
  command -v "$tool" >/dev/null || die "$tool not found (apt-get install debootstrap dpkg-dev)"
done

passed=0
failed=0
pass() { echo "  ok: $*"; passed=$((passed + 1)); }
fail() { echo "  FAILED: $*"; failed=$((failed + 1)); }

# ---- the machine's apt sources ---------------------------------------------------

. "$repo/tools/apt_sources.sh"

entries=$(apt_entries | awk '$2 ~ /^bookworm(-updates|-security|\/updates)?$/')
mirror=$(awk '$2 == "bookworm" && / main( |$)/ { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || die "the machine's apt sources name no Debian bookworm mirror with main"

# ---- the package -------------------------------------------------------------------
deb=$(find "$build" -maxdepth 1 -name 'lorvane_*_amd64.deb' | sort | tail -1)
if [ -z "$deb" ]; then
  echo "Making the package (cpack -G DEB in $build)"
  (cd "$build" && cpack -G DEB) > "$build/cpack.log" 2>&1 || { tail -20 "$build/cpack.log" >&2; die "cpack failed"; }
  deb=$(find "$build" -maxdepth 1 -name 'lorvane_*_amd64.deb' | sort | tail -1)
fi
[ -n "$deb" ] || die "cpack made no lorvane_*_amd64.deb in $build"
echo "Package: $(basename "$deb"), $(du -m "$deb" | cut -f1) MB"
echo "  Depends: $(dpkg-deb -f "$deb" Depends)"

# ---- the fresh root --------------------------------------------------------------------
cache=$work/cache
stamp="bookworm minbase $mirror"
mkdir -p "$work"
if [ ! -d "$cache" ] || [ "$(cat "$work/cache.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Making the fresh root (debootstrap --variant=minbase bookworm, from the machine's mirror)"
  rm -rf --one-file-system "$cache" "$cache.new"
  if ! debootstrap --variant=minbase bookworm "$cache.new" "$mirror" > "$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log" >&2
    die "debootstrap failed (log: $work/debootstrap.log)"
  fi
  mv "$cache.new" "$cache"
  echo "$stamp" > "$work/cache.stamp"
fi

root=$work/root
rm -rf --one-file-system "$root"
cp -a "$cache" "$root"
awk '{ uri = $1; $1 = ""; print "deb " uri $0 }' <<<"$entries" > "$root/etc/apt/sources.list"
rm -f "$root"/etc/apt/sources.list.d/*
echo "viewer:x:$viewer_uid:$viewer_uid::/home/viewer:/bin/sh" >> "$root/etc/passwd"
echo "viewer:x:$viewer_uid:" >> "$root/etc/group"
mkdir -p "$root/home/viewer"
chown "$viewer_uid:$viewer_uid" "$root/home/viewer"
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null

# Runs a command in the root with its own /proc, /dev and /sys.
in_root() {
  unshare --mount --fork /bin/sh -c '
    root=$1; shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" && mount --rbind /sys "$root/sys" &&
      exec chroot "$root" "$@"' sh "$root" "$@"
}

# ---- install -----------------------------------------------------------------------------
before=$(in_root dpkg-query -W -f '.\n' | wc -l)
start=$(date +%s)
if in_root /bin/sh -c "DEBIAN_FRONTEND=noninteractive apt-get update -q && \
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb")" \
    > "$work/install.log" 2>&1; then
  after=$(in_root dpkg-query -W -f '.\n' | wc -l)
  pass "apt-get install ./$(basename "$deb") ($((after - before)) packages from Debian with it, $(($(date +%s) - start)) s)"
else
  tail -20 "$work/install.log"
  fail "apt-get install ./$(basename "$deb") (log: $work/install.log)"
fi
# shellcheck disable=SC2016  # dpkg-query's own field name
status=$(in_root dpkg-query -W -f '${Status} ${Version}' lorvane 2>/dev/null)
[[ "$status" == "install ok installed "* ]] && pass "dpkg: lorvane $status" || fail "dpkg: lorvane '$status'"
for f in /usr/bin/lorvane /usr/lib/lorvane/proofplay /usr/lib/lorvane/autorun \
         /usr/share/applications/org.lorvane.Lorvane.desktop /usr/share/metainfo/org.lorvane.Lorvane.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/org.lorvane.Lorvane.png; do
  [ -e "$root$f" ] && pass "$f" || fail "$f is missing"
done

# ---- start -------------------------------------------------------------------------------
as_viewer() {
  in_root /usr/sbin/runuser -u viewer -- env -i HOME=/home/viewer PATH=/usr/bin:/bin \
    QT_QPA_PLATFORM=offscreen GST_AUDIOSINK=fakesink "$@"
}
data=$root/home/viewer/.local/share/lorvane
as_viewer /bin/sh -c 'cd /home/viewer && lorvane > /home/viewer/editor.log 2>&1 & pid=$!
  i=0; while [ $i -lt 60 ] && [ ! -d "$HOME/.local/share/lorvane/DigitalStoriesTest" ] && kill -0 $pid 2>/dev/null; do
    sleep 0.5; i=$((i + 1)); done
  sleep 1
  if kill -0 $pid 2>/dev/null; then echo running > /home/viewer/editor.state; kill $pid; else echo ended > /home/viewer/editor.state; fi
  wait $pid 2>/dev/null; true'
if [ "$(cat "$root/home/viewer/editor.state" 2>/dev/null)" = running ]; then
  pass "lorvane starts (offscreen) and shows its window"
else
  cat "$root/home/viewer/editor.log" 2>/dev/null
  fail "lorvane did not keep running"
fi
[ -f "$data/DigitalStories/Sample Memory/swtpinst/swtp.ini" ] && [ -d "$data/DigitalStoriesTest" ] &&
  pass "the stories are in ~/.local/share/lorvane, with the sample story" ||
  fail "no stories in ~/.local/share/lorvane"
[ ! -e "$root/usr/lib/lorvane/DigitalStoriesTest" ] && pass "nothing written into /usr/lib/lorvane" ||
  fail "the editor wrote into /usr/lib/lorvane"
if as_viewer lorvane --export "Sample Memory" /home/viewer/sample.mp4 --size 320x240 --fps 10 \
    > "$work/export.log" 2>&1 && [ -s "$root/home/viewer/sample.mp4" ]; then
  pass "lorvane --export \"Sample Memory\": $(du -k "$root/home/viewer/sample.mp4" | cut -f1) kB of MP4"
else
  tail -5 "$work/export.log"
  fail "lorvane --export \"Sample Memory\" (log: $work/export.log)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
