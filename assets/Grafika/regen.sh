#!/bin/sh
# Regenerates the small GIF pictures from their SVG sources (same name, .svg).
# GIF has 1-bit transparency, so each picture is flattened against the colour it sits on in
# the program: half-transparent edge pixels are blended with that colour, and only pixels
# that are nearly transparent (by the rendered alpha channel, so no drawn colour is ever
# lost) become the GIF's transparent colour.
#
#   name     size   sits on
#   OK       32x32  right panel of the results background (#0c2b74)
#   BLAD     32x32  right panel of the results background (#0c2b74)
#   Zaznacz  38x43  yellow answer boxes of the exam screen (#ffd84d)
#
# Usage: ./regen.sh [NAME...]   (no names: all of them)
set -e
cd "$(dirname "$0")"
IM=/usr/bin/convert

background() {
  case "$1" in
    OK|BLAD) echo '#0c2b74' ;;
    Zaznacz) echo '#ffd84d' ;;
    *) echo "regen.sh: no sitting colour known for $1" >&2; exit 1 ;;
  esac
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ $# -gt 0 ] || set -- OK BLAD Zaznacz
for name in "$@"; do
  bg=$(background "$name")
  svgshot "$name.svg" "$tmp/$name.png" 2>/dev/null
  "$IM" "$tmp/$name.png" -alpha extract -threshold 35% "$tmp/mask.png"
  "$IM" "$tmp/$name.png" -background "$bg" -alpha remove -alpha off \
    "$tmp/mask.png" -alpha off -compose CopyOpacity -composite "$name.gif"
  echo "$name.gif"
done
