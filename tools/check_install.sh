#!/bin/bash
# shellcheck disable=SC2015  # "test && pass || fail": pass always succeeds
# Installs a build into a scratch prefix with `cmake --install` and checks it
# as a desktop and a user meet it:
#   - the files: bin/lorvane, the three programs and everything the install
#     folder lib/lorvane ships (tools/check_app_folder.sh checks the shipped
#     files, the stock libraries and the sample story there), autorun's
#     runtime folder and its search path, the desktop entry, the icons and
#     the AppStream metadata;
#   - desktop-file-validate and `appstreamcli validate --no-net` on them;
#   - the installed editor started headless from bin/: it shows its window,
#     keeps the user's stories in $XDG_DATA_HOME/lorvane (with the sample
#     story and the stock libraries reachable there) and writes nothing into
#     the install;
#   - the installed editor's --export of the sample story, found in the
#     user's data folder, with its media read from the install.
# Usage: tools/check_install.sh BUILD_DIR        (exit status 0 when all pass)
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
id=org.lorvane.Lorvane
for tool in cmake desktop-file-validate appstreamcli ffprobe readelf; do
  command -v "$tool" >/dev/null || { echo "check_install.sh: $tool not found" >&2; exit 2; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lorvane-install.XXXXXX")
editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
prefix=$scratch/prefix
app=$prefix/lib/lorvane

failures=0
checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { checks=$((checks + 1)); }

if ! cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1; then
  tail -20 "$scratch/install.log"
  echo "check_install.sh: cmake --install failed"
  exit 1
fi

# --- the files ---------------------------------------------------------------
for program in lorvane proofplay autorun; do
  [ -f "$app/$program" ] && [ -x "$app/$program" ] && pass || fail "lib/lorvane/$program is missing or not runnable"
done
[ -L "$prefix/bin/lorvane" ] && [ "$(readlink -f "$prefix/bin/lorvane")" = "$(readlink -f "$app/lorvane")" ] && pass ||
  fail "bin/lorvane does not lead to lib/lorvane/lorvane"
[ -s "$app/INSTALLED.txt" ] && pass || fail "lib/lorvane/INSTALLED.txt is missing"
[ -s "$app/runtime/CONTENTS.txt" ] && pass || fail "autorun's runtime folder is missing"
rpath=$(readelf -d "$app/autorun" 2>/dev/null | sed -n 's/.*(RPATH).*\[\(.*\)\]/\1/p')
[ "$rpath" = '$ORIGIN/runtime/lib' ] && pass || fail "installed autorun's search path is '$rpath', not \$ORIGIN/runtime/lib"
if app_report=$(bash "$here/check_app_folder.sh" "$app"); then pass; else echo "$app_report"; fail "the install folder is not complete"; fi
[ ! -e "$app/DigitalStoriesTest" ] && pass || fail "the install carries a test folder"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -s "$desktop" ] && pass || fail "share/applications/$id.desktop is missing"
[ -s "$metainfo" ] && pass || fail "share/metainfo/$id.metainfo.xml is missing"
[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] && pass || fail "the scalable icon is missing"
for px in 48 128 256; do
  png=$prefix/share/icons/hicolor/${px}x${px}/apps/$id.png
  got=$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$png" 2>/dev/null)
  [ "$got" = "png,$px,$px" ] && pass || fail "$png: expected a ${px}x${px} PNG, ffprobe says '$got'"
done

# --- what the desktop reads ----------------------------------------------------
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then pass; else fail "desktop-file-validate: $out"; fi
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then pass; else fail "appstreamcli validate: $out"; fi
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] && pass || fail "the desktop entry runs '$exec_name', which is not in bin/"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon_name" = "$id" ] && pass || fail "the desktop entry names the icon '$icon_name'"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" && pass ||
  fail "the metadata does not launch $id.desktop"

# --- the installed editor --------------------------------------------------------
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
data=$XDG_DATA_HOME/lorvane
(cd "$scratch" && exec "$prefix/bin/lorvane") > "$scratch/editor.log" 2>&1 &
editor_pid=$!
# The editor makes the test folder once its splash window has closed.
for _ in $(seq 1 60); do
  [ -d "$data/DigitalStoriesTest" ] && break
  kill -0 "$editor_pid" 2>/dev/null || break
  sleep 0.5
done
sleep 1
if kill -0 "$editor_pid" 2>/dev/null; then pass; else
  cat "$scratch/editor.log"
  fail "the installed editor ended at start"
fi
kill "$editor_pid" 2>/dev/null
wait "$editor_pid" 2>/dev/null
editor_pid=
[ -d "$data/DigitalStoriesTest" ] && [ -d "$data/DigitalStories" ] && pass ||
  fail "the editor made no DigitalStories and DigitalStoriesTest in $data"
cmp -s "$data/DigitalStories/Sample Memory/swtpinst/swtp.ini" "$app/DigitalStories/Sample Memory/swtpinst/swtp.ini" &&
  pass || fail "the sample story is not in the user's data folder"
[ -s "$data/Elements/Graphics/Backgrounds/Dusk.jpg" ] && [ -x "$data/proofplay" ] && [ -s "$data/AUTORUN.INF" ] && pass ||
  fail "the stock libraries and the players are not reachable from the user's data folder"
[ ! -e "$app/DigitalStoriesTest" ] && pass || fail "the editor wrote a test folder into the install"

# --- a disc of the sample story, prepared in the user's data folder ------------------
# Prep CD's steps (the build's disc_prep_cd runs them on a folder) copy the
# player, its files and its runtime from AppFolder into the story's burn folder.
prep_cd=$build/tests/disc/disc_prep_cd
if [ -x "$prep_cd" ]; then
  burn="$data/DigitalStories/Sample Memory/BurnFolder"
  if out=$("$prep_cd" "$data" "Sample Memory" 2>&1); then pass; else fail "Prep CD in the user's data folder: $out"; fi
  [ -f "$burn/autorun" ] && [ ! -L "$burn/autorun" ] && [ -x "$burn/autorun" ] && cmp -s "$burn/autorun" "$app/autorun" &&
    pass || fail "the burn folder lacks the installed autorun"
  for f in AUTORUN.INF autorun.sh .autorun Play.desktop end.jpg swtp.ini runtime/CONTENTS.txt runtime/ID; do
    [ -s "$burn/$f" ] && pass || fail "the burn folder lacks $f"
  done
  [ -x "$burn/.autorun" ] && cmp -s "$burn/.autorun" "$app/autorun.sh" && pass ||
    fail "the burn folder's .autorun is not the runnable launcher"
else
  echo "check_install.sh: no $prep_cd; the disc from the data folder is not checked"
fi

# --- a story exported by the installed editor --------------------------------------
if out=$("$prefix/bin/lorvane" --export "Sample Memory" "$scratch/sample.mp4" --size 320x240 --fps 10 2>&1); then
  got=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$scratch/sample.mp4")
  [ "$got" = "h264,320,240" ] && pass || fail "the exported sample story is '$got', expected h264,320,240"
else
  fail "the installed editor could not export the sample story: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "check_install.sh: $failures failure(s), $checks check(s) passed in $prefix"
  exit 1
fi
echo "check_install.sh: all $checks checks passed"
