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
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 FOLDER OUTPUT.png [TAB [FILE]]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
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
xvfb-run -a -s "-screen 0 ${ZR_SCREEN:-1280x900}x24" "$root/tools/with-wm.sh" \
  "$build/src/gui/zurerudiz" --settings "$scratch/qdl.ini" --screenshot "$out" "${extra[@]}" "$folder"
echo "$out"
