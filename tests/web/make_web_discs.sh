#!/bin/bash
# Makes the burn folders the browser tests play, with Prep CD's own steps
# (disc_prep_cd), in a scratch install folder:
#
#   make_web_discs.sh BUILD_DIR OUT_DIR
#
# OUT_DIR/app is the install folder (the build's own runtime and disc files);
# its stories:
#   "Sample Memory"  the one installed with the editor;
#   "Every Kind"     an .avi, an .mpg and a .wmv video frame, a still-image
#                    frame with a front picture and a sound, a background frame
#                    with a sound;
#   the markup story (its title is in OUT_DIR/markup-title.txt): a title,
#                    captions and file names holding markup, one audio track
#                    for the whole story, and a video frame whose video is
#                    missing;
#   "Hundred Photos" 100 frames of distinct 4000x3000 photos, 2 s each (made
#                    once with ffmpeg and kept in OUT_DIR/../photos).
# Each story's Prep CD output is in OUT_DIR/app/DigitalStories/<title>/BurnFolder.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
app=$build/app
prep_cd=$build/tests/disc/disc_prep_cd
photos=$(dirname "$out")/photos

[ -x "$prep_cd" ] || { echo "make_web_discs.sh: $prep_cd is not built" >&2; exit 2; }
[ -d "$app/Elements" ] || { echo "make_web_discs.sh: $app has no stock media" >&2; exit 2; }

scratch=$out/app
rm -rf --one-file-system "$scratch"
mkdir -p "$scratch/DigitalStories"
for f in autorun autorun.sh .autorun Play.desktop AUTORUN.INF end.jpg fwcd.html FW.HTML; do
  if [ -e "$app/$f" ]; then cp -a "$app/$f" "$scratch/"; fi
done
# The runtime folder only goes through Prep CD's copy: links save the space.
cp -al "$app/runtime" "$scratch/runtime" 2>/dev/null || cp -a "$app/runtime" "$scratch/runtime"
cp -a "$app/DigitalStories/Sample Memory" "$app/DigitalStories/Sample Memory.vbk" "$scratch/DigitalStories/"

stock_app=$app
story_app=$scratch
# shellcheck source=../../tools/make_story.sh
. "$repo/tools/make_story.sh"

make_every_kind

# Markup where a page could take it for its own: the title (a folder name:
# no slash), captions, a front picture's, a video's and the track's names.
markup_title='<img src=x onerror=alert(1)> & "Tags" <script>alert(2)<script>'
printf '%s' "$markup_title" > "$out/markup-title.txt"
named=$out/named
rm -rf "$named"
mkdir -p "$named"
cp "$app/Elements/Graphics/Images/Cells.jpg" "$named/<img src=x onerror=alert(4)> 'front'.jpg"
cp "$app/Elements/Audio/Rise.wav" "$named/<svg onload=alert(5)> \"track\".wav"
cp "$app/Elements/Videos/Countdown.avi" "$named/<img src=x onerror=alert(7)>.avi"
story_track="$named/<svg onload=alert(5)> \"track\".wav" make_story "$markup_title" \
  "2|</script><img src=x onerror=alert(3)>|none|2|Dusk.jpg|$named/<img src=x onerror=alert(4)> 'front'.jpg|none" \
  "1|<!-- --><script>alert(6)</script>|$named/<img src=x onerror=alert(7)>.avi|2|Ocean.jpg|none|none" \
  "0|\"'&amp;<b>|none|1|Aurora.jpg|none|none"
# The story names the video, but it is not there.
rm "$scratch/DigitalStories/$markup_title/Videos/<img src=x onerror=alert(7)>.avi"

# 100 distinct 12-megapixel photos: a test pattern whose shapes move and whose
# colours turn from one photo to the next, with fine grain as a camera's.
if [ "$(find "$photos" -name 'photo-*.jpg' 2>/dev/null | wc -l)" -ne 100 ] || [ ! -f "$photos/done" ]; then
  rm -rf "$photos"
  mkdir -p "$photos"
  ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=4000x3000:rate=1,hue=h=t*37:s=1.5,noise=alls=12:allf=t" \
    -frames:v 100 -q:v 4 "$photos/photo-%03d.jpg"
  touch "$photos/done"
fi
hundred=()
for n in $(seq 1 100); do
  hundred+=("0|Photo $n|none|1|$(printf '%s/photo-%03d.jpg' "$photos" "$n")|none|none")
done
make_story "Hundred Photos" "${hundred[@]}"

for title in "Sample Memory" "Every Kind" "$markup_title" "Hundred Photos"; do
  echo "Prep CD: $title"
  "$prep_cd" "$scratch" "$title" > "$out/prep-cd.log" 2>&1 || {
    cat "$out/prep-cd.log" >&2
    echo "make_web_discs.sh: Prep CD failed for \"$title\"" >&2
    exit 1
  }
  # The disc image beside the burn folder is not played here.
  rm -f "$scratch/DigitalStories/$title.iso"
done
