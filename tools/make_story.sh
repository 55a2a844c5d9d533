# Makes stories in an install folder, as the editor saves them, for the
# scripts that test discs. Sourced by bash scripts; needs two variables:
#   stock_app  an install folder whose Elements folder holds the stock media
#   story_app  the install folder the stories are made in
#
# make_story TITLE FRAME...
#   FRAME is kind|caption|video|duration|background|front|sound. A media field
#   is "none", a stock file's name (Elements/Videos, Graphics/Backgrounds,
#   Graphics/Images, Audio), or an absolute path: that file, under its own
#   name (a background is always copied as the frame's V<nnn>BG1024.jpg).
#   With story_track set to a sound (a stock name or an absolute path), the
#   story has that one audio track instead of sounds per frame.
# Writes swtpinst/swtp.ini and the <TITLE>.vbk copy.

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

# story_media STOCK_FOLDER FIELD TARGET_FOLDER [TARGET_NAME]: copies a media
# field's file and prints the name the story file holds for it.
story_media() {
  local from=$1 field=$2 to=$3 name=${4:-}
  if [ "$field" = none ]; then echo none; return; fi
  case $field in
    /*) [ -n "$name" ] || name=$(basename "$field"); cp "$field" "$to/$name" || return ;;
    *) [ -n "$name" ] || name=$field; cp "$stock_app/Elements/$from/$field" "$to/$name" || return ;;
  esac
  echo "$name"
}

make_story() {
  local title=$1 story n=0 kind caption video duration background front sound per_frame=True track=""
  shift
  story=$story_app/DigitalStories/$title
  mkdir -p "$story/swtpinst" "$story/Audio" "$story/Videos" "$story/BurnFolder/lorvane"
  if [ -n "${story_track:-}" ]; then
    per_frame=False
    track=$(story_media Audio "$story_track" "$story/Audio")
  fi
  {
    crlf "======================" "$#" "$per_frame" "$track" " 0 " " 0 " " 4 " False ""
    for spec in "$@"; do
      n=$((n + 1))
      IFS='|' read -r kind caption video duration background front sound <<<"$spec"
      background=$(story_media Graphics/Backgrounds "$background" "$story/swtpinst" "$(printf 'V%03dBG1024.jpg' "$n")")
      front=$(story_media Graphics/Images "$front" "$story/swtpinst")
      video=$(story_media Videos "$video" "$story/Videos")
      sound=$(story_media Audio "$sound" "$story/Audio")
      frame_block "$kind" "$caption" "$video" "$duration" "$background" "$front" "$sound"
    done
  } > "$story/swtpinst/swtp.ini"
  cp "$story/swtpinst/swtp.ini" "$story_app/DigitalStories/$title.vbk"
}

# make_every_kind: "Every Kind", a story with each kind of frame: an .avi,
# an .mpg and a .wmv video, a front picture with a sound, a background with
# a sound.
make_every_kind() {
  make_story "Every Kind" \
    "1|An AVI clip|Countdown.avi|4|Aurora.jpg|none|none" \
    "1|An MPEG clip|Drift.mpg|4|Dusk.jpg|none|none" \
    "1|A WMV clip|Lights.wmv|4|Ocean.jpg|none|none" \
    "2|A picture and a sound|none|3|Fractal.jpg|Cells.jpg|Rise.wav" \
    "0|A background and a chime|none|2|Aurora.jpg|none|Chime.wav"
}
