#!/bin/bash
# Makes the stock media libraries that ship in the install folder:
#
#   Elements/Graphics/Backgrounds   full-screen backgrounds, 1024x768 JPEG
#   Elements/Graphics/Images        front pictures, smaller JPEG
#   Elements/Videos                 3-second clips as .avi, .mpg and .wmv
#   Elements/Audio                  short PCM .wav sounds
#
# Every picture, clip and sound is drawn or synthesised here by ffmpeg from
# formulas; nothing is downloaded.  The output is byte for byte the same on
# every run (bit-exact encoders, single-threaded, fixed seeds), and a run
# replaces the files it makes and leaves every other file alone.
#
# Usage: tools/make_stock_media.sh OUT_DIR   make the libraries below OUT_DIR
#        tools/make_stock_media.sh --list    print what it makes, one file a
#                                            line: path, then WxH for pictures
#                                            and videos or "-" for sounds
set -euo pipefail

# name | size | lavfi source graph (video) ------------------------------------
BACKGROUNDS=(
  "Dusk.jpg|1024x768|gradients=s=1024x768:c0=0x1b1f4a:c1=0xd9774a:c2=0xf2c46d:nb_colors=3:x0=512:y0=0:x1=512:y1=767:seed=1:d=1"
  "Fractal.jpg|1024x768|mandelbrot=s=1024x768"
  "Aurora.jpg|1024x768|color=c=black:s=1024x768:d=1,format=rgb24,geq=r='40+40*sin(X/97)*sin(Y/61)':g='110+90*sin(X/140+Y/90)':b='130+100*sin(hypot(X-300,Y-500)/80)'"
  "Ocean.jpg|1024x768|color=c=black:s=512x384:d=1,format=rgb24,geq=r='if(lt(Y,150),150+70*Y/150,62-40*(Y-150)/234+10*sin(X/19+4*sin(Y/7)))':g='if(lt(Y,150),190+40*Y/150,150-100*(Y-150)/234+15*sin(X/19+4*sin(Y/7)))':b='if(lt(Y,150),245,190-90*(Y-150)/234+15*sin(X/19+4*sin(Y/7)))',scale=1024x768:flags=bicubic"
)
IMAGES=(
  "Rings.jpg|320x240|color=c=black:s=320x240:d=1,format=rgb24,geq=r='128+127*sin(hypot(X-160,Y-120)/6)':g='128+127*sin(hypot(X-160,Y-120)/9+2)':b='200-80*hypot(X-160,Y-120)/200'"
  "Cells.jpg|200x200|life=s=100x100:seed=11:ratio=0.35:mold=10:life_color=0x2f8f4f:death_color=0xf4f0e0:mold_color=0x9fd0a0,trim=start_frame=40:end_frame=41,setpts=PTS-STARTPTS,scale=200x200:flags=neighbor"
  "Triangles.jpg|400x300|sierpinski=s=400x300:seed=5:jump=100:type=triangle,format=rgb24,lutrgb=r='if(gt(val,127),240,24)':g='if(gt(val,127),196,36)':b='if(gt(val,127),92,80)'"
  "Bars.jpg|320x240|smptehdbars=s=320x240:d=1"
)
# name | size | video source | audio source | encoder options ----------------
VIDEOS=(
  "Countdown.avi|320x240|testsrc2=s=320x240:r=25:d=3|sine=f=440:r=22050:d=3,volume=0.4|-c:v mpeg4 -vtag XVID -q:v 5 -c:a pcm_s16le -ac 1 -f avi"
  "Drift.mpg|320x240|mandelbrot=s=320x240:r=25:end_pts=400,trim=duration=3|sine=f=523.25:r=44100:d=3,volume=0.4|-c:v mpeg1video -b:v 600k -c:a mp2 -b:a 96k -ac 1 -f mpeg"
  "Lights.wmv|320x240|color=c=black:s=160x120:r=25:d=3,format=rgb24,geq=r='128+120*sin(X/12+T*3)':g='128+120*sin(Y/9-T*2)':b='128+120*sin((X+Y)/16+T)',scale=320x240:flags=bilinear,format=yuv420p|sine=f=392:r=22050:d=3,volume=0.4|-c:v wmv2 -b:v 400k -c:a wmav2 -b:a 32k -ac 1 -f asf"
)
# name | audio source graph -------------------------------------------------
SOUNDS=(
  "Chime.wav|aevalsrc=exprs='0.25*(sin(2*PI*523.25*t)+sin(2*PI*659.25*t)+sin(2*PI*783.99*t))*exp(-1.6*t)':s=22050:d=2"
  "Beep.wav|sine=f=880:r=22050:d=1,afade=t=in:d=0.02,afade=t=out:st=0.9:d=0.1,volume=0.5"
  "Rise.wav|aevalsrc=exprs='0.5*sin(2*PI*(220*t+55*t*t))*min(1,4*t)*min(1,(3-t)*4)':s=22050:d=3"
)

list() {
  local e
  for e in "${BACKGROUNDS[@]}"; do IFS='|' read -r n s _ <<<"$e"; echo "Elements/Graphics/Backgrounds/$n $s"; done
  for e in "${IMAGES[@]}"; do IFS='|' read -r n s _ <<<"$e"; echo "Elements/Graphics/Images/$n $s"; done
  for e in "${VIDEOS[@]}"; do IFS='|' read -r n s _ <<<"$e"; echo "Elements/Videos/$n $s"; done
  for e in "${SOUNDS[@]}"; do IFS='|' read -r n _ <<<"$e"; echo "Elements/Audio/$n -"; done
}

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR | --list" >&2
  exit 2
fi
if [ "$1" = "--list" ]; then
  list
  exit 0
fi

out=$1
command -v ffmpeg >/dev/null || { echo "make_stock_media.sh: ffmpeg not found" >&2; exit 1; }
command -v ffprobe >/dev/null || { echo "make_stock_media.sh: ffprobe not found" >&2; exit 1; }

FF=(ffmpeg -hide_banner -loglevel error -nostdin -y -threads 1 -filter_threads 1)
EXACT=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)

# Each file is written under a temporary name in its own folder and then
# moved over the old one, so an interrupted run never leaves half a file.
tmp_files=()
cleanup() { rm -f "${tmp_files[@]}"; }
trap cleanup EXIT

publish() {  # publish TMP FINAL
  chmod 644 "$1"
  mv -f "$1" "$2"
}

picture() {  # picture DIR NAME SIZE GRAPH
  local dir=$out/$1 tmp
  mkdir -p "$dir"
  tmp=$dir/.$2.part.jpg
  tmp_files+=("$tmp")
  "${FF[@]}" -f lavfi -i "$4" -frames:v 1 -s "$3" -pix_fmt yuvj420p -q:v 3 "${EXACT[@]}" "$tmp"
  publish "$tmp" "$dir/$2"
}

video() {  # video NAME SIZE VIDEO_GRAPH AUDIO_GRAPH OPTIONS
  local dir=$out/Elements/Videos tmp dur
  mkdir -p "$dir"
  tmp=$dir/.$1.part
  tmp_files+=("$tmp")
  # shellcheck disable=SC2086  # the options are a word list on purpose
  "${FF[@]}" -f lavfi -i "$3" -f lavfi -i "$4" -map 0:v -map 1:a -t 3 -s "$2" \
    -pix_fmt yuv420p -r 25 $5 "${EXACT[@]}" "$tmp"
  dur=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$tmp")
  if ! awk -v d="$dur" 'BEGIN { exit !(d + 0 > 2.5 && d + 0 < 3.5) }'; then
    echo "make_stock_media.sh: $1 reports duration '$dur'" >&2
    exit 1
  fi
  publish "$tmp" "$dir/$1"
}

sound() {  # sound NAME GRAPH
  local dir=$out/Elements/Audio tmp
  mkdir -p "$dir"
  tmp=$dir/.$1.part.wav
  tmp_files+=("$tmp")
  "${FF[@]}" -f lavfi -i "$2" -c:a pcm_s16le -ac 1 "${EXACT[@]}" "$tmp"
  publish "$tmp" "$dir/$1"
}

for e in "${BACKGROUNDS[@]}"; do
  IFS='|' read -r n s g <<<"$e"; picture Elements/Graphics/Backgrounds "$n" "$s" "$g"
done
for e in "${IMAGES[@]}"; do
  IFS='|' read -r n s g <<<"$e"; picture Elements/Graphics/Images "$n" "$s" "$g"
done
for e in "${VIDEOS[@]}"; do
  IFS='|' read -r n s v a o <<<"$e"; video "$n" "$s" "$v" "$a" "$o"
done
for e in "${SOUNDS[@]}"; do
  IFS='|' read -r n g <<<"$e"; sound "$n" "$g"
done
