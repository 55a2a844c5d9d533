#!/bin/bash
# Draws end.jpg, the picture of the final pages (FW.HTML, fwcd.html): a dusk
# sky over two rows of hills, a setting sun and the words "The End".
# The picture is kept in assets/ as a made file; run this script only to
# draw it anew.  Usage: tools/make_end_picture.sh [OUT_FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../assets/end.jpg}
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
[ -r "$font" ] || { echo "make_end_picture.sh: missing font $font" >&2; exit 1; }

# Each channel: front hills, back hills, sun, then the sky gradient.
front='gt(Y,262+16*sin(X/47)+8*sin(X/13))'
back='gt(Y,222+24*sin(X/90+1.3))'
sun='lt(hypot(X-420,Y-212),50)'
r="if($front,26+12*Y/360,if($back,72,if($sun,255,40+200*Y/360)))"
g="if($front,42+22*Y/360,if($back,50,if($sun,206,30+110*Y/360)))"
b="if($front,50,if($back,96,if($sun,112,120-60*Y/360)))"

tmp=$(mktemp --suffix=.jpg)
trap 'rm -f "$tmp"' EXIT
ffmpeg -hide_banner -loglevel error -nostdin -y \
  -f lavfi -i "color=c=black:s=600x360:d=1,format=rgb24,geq=r='$r':g='$g':b='$b',drawtext=fontfile=$font:text='The End':fontsize=64:fontcolor=white@0.92:shadowcolor=black@0.6:shadowx=3:shadowy=3:x=(w-text_w)/2:y=58" \
  -frames:v 1 -q:v 3 -fflags +bitexact -flags:v +bitexact -threads 1 "$tmp"
mv -f "$tmp" "$out"
trap - EXIT
chmod 644 "$out"
