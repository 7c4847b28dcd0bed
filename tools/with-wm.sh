#!/usr/bin/env bash
# Runs a command on the current X display under a window manager (openbox),
# as on a desktop: focus, placement and dialogs behave as there. Used inside
# xvfb-run by tools/screenshot.sh and for hand checks:
#
#   xvfb-run -a tools/with-wm.sh build/src/gui/zurerudiz FOLDER
set -uo pipefail
wm=""
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  wm=$!
  # The manager takes the screen before the first window maps.
  for _ in $(seq 50); do
    # (xprop succeeds also when the property is not there yet.)
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
else
  echo "openbox is not installed: running without a window manager" >&2
fi
"$@"
rc=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null
exit $rc
