#!/usr/bin/env bash
# Takes a picture of the main window with FOLDER loaded, under a virtual X
# server (xvfb-run), and saves it as OUTPUT.png. An empty or missing FOLDER
# is filled with a small demo folder of tagged MP3 files first. The program
# runs with a settings file of its own, so your settings are not used.
#
#   tools/screenshot.sh FOLDER OUTPUT.png        (BUILD_DIR=... for another build)
#   QT_SCALE_FACTOR=2 ZR_SCREEN=2560x1800 tools/screenshot.sh FOLDER OUTPUT.png
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FOLDER OUTPUT.png" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
folder="$1"
out="$2"
if [ ! -d "$folder" ] || [ -z "$(ls -A "$folder" 2>/dev/null)" ]; then
  "$build/tests/gui/make_demo_folder" "$folder"
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
# ZR_SCREEN=WxH sets the virtual screen (with QT_SCALE_FACTOR=2: 2560x1800).
xvfb-run -a -s "-screen 0 ${ZR_SCREEN:-1280x900}x24" \
  "$build/src/gui/zurerudiz" --settings "$scratch/qdl.ini" --screenshot "$out" "$folder"
echo "$out"
