#!/usr/bin/env bash
# Takes a picture of the main window with FOLDER loaded, under a virtual X
# server (xvfb-run) with a window manager (openbox), and saves it as
# OUTPUT.png. An empty or missing FOLDER
# is filled with a small demo folder of tagged MP3 files first. The program
# runs with a settings file of its own, so your settings are not used.
#
#   tools/screenshot.sh FOLDER OUTPUT.png        (BUILD_DIR=... for another build)
#   QT_SCALE_FACTOR=2 ZR_SCREEN=2560x1800 tools/screenshot.sh FOLDER OUTPUT.png
#
# TAB shows that tab first (0 ID3v1.1, 1 ID3v2.x, 2 Lyrics, 3 Picture);
# FILE focuses the file of that name instead of the first row.
#
#   tools/screenshot.sh FOLDER OUTPUT.png [TAB [FILE]]
#   tools/screenshot.sh /tmp/demo docs/picture-page.png 3 "Aurora Lane - Northern Lights.mp3"
#
# The dialogs the manual shows (the preferences pages Export Tags, Colors
# and Miscellaneous, the three pages of Format Options), each in its frame
# under the same window manager, into OUTDIR (docs/ for the manual):
#
#   tools/screenshot.sh --dialogs OUTDIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
screen="-screen 0 ${ZR_SCREEN:-1280x900}x24"
if [ "${1:-}" = "--dialogs" ]; then
  if [ $# -ne 2 ]; then
    echo "usage: $0 --dialogs OUTDIR" >&2
    exit 2
  fi
  out="$(cd "$2" && pwd)"
  shots="$build/tests/gui"
  # The format pages' examples name the demo file's folder: /tmp/Music
  # when that is free (made here and removed after), else a temporary one.
  demo=()
  if [ ! -e /tmp/Music ]; then
    demo=(/tmp/Music)
    trap 'rm -rf /tmp/Music' EXIT
  fi
  # One X server and window manager for all of them; each program shows
  # its dialog, takes the framed picture and quits.
  xvfb-run -a -s "$screen" "$root/tools/with-wm.sh" bash -c '
    set -e
    "$1/shoot_preferences" 3 "$2/preferences-export.png"
    "$1/shoot_preferences" 8 "$2/preferences-colors.png"
    "$1/shoot_preferences" 10 "$2/preferences-misc.png"
    "$1/shoot_format_options" "$2" ${3:+"$3"}' shots "$shots" "$out" "${demo[@]}"
  ls "$out"/preferences-*.png "$out"/format-*.png
  exit 0
fi
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 FOLDER OUTPUT.png [TAB [FILE]]  or  $0 --dialogs OUTDIR" >&2
  exit 2
fi
folder="$1"
out="$2"
extra=()
if [ $# -ge 3 ]; then
  case "$3" in 0|1|2|3) extra+=(--screenshot-tab "$3") ;; *) echo "TAB is 0, 1, 2 or 3" >&2; exit 2 ;; esac
fi
if [ $# -ge 4 ]; then
  extra+=(--screenshot-file "$4")
fi
if [ ! -d "$folder" ] || [ -z "$(ls -A "$folder" 2>/dev/null)" ]; then
  "$build/tests/gui/make_demo_folder" "$folder"
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
# ZR_SCREEN=WxH sets the virtual screen (with QT_SCALE_FACTOR=2: 2560x1800).
# The program runs under a window manager (openbox), so that focus, the
# window's placement and its dialogs behave as on a desktop.
xvfb-run -a -s "$screen" "$root/tools/with-wm.sh" \
  "$build/src/gui/zurerudiz" --settings "$scratch/qdl.ini" --screenshot "$out" "${extra[@]}" "$folder"
echo "$out"
