#!/usr/bin/env bash
# Takes a picture of the main window with FOLDER loaded, under a virtual X
# server (xvfb-run), and saves it as OUTPUT.png. An empty or missing FOLDER
# is filled with a small demo folder of tagged MP3 files first. The program
# runs with a settings file of its own, so your settings are not used.
#
#   tools/screenshot.sh FOLDER OUTPUT.png        (BUILD_DIR=... for another build)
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
xvfb-run -a -s "-screen 0 1280x900x24" \
  "$build/src/gui/zurerudiz" --settings "$scratch/qdl.ini" --screenshot "$out" "$folder"
echo "$out"
