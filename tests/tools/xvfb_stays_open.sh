#!/usr/bin/env bash
# The built program on a real X server without a window manager, driven with the mouse and the
# keyboard as a user drives it: Send with no photo ticked shows its error box; after OK closes the
# box the program must still be running with its main window shown.
# Usage: xvfb_stays_open.sh BIN_DIR   (starts its own X server through xvfb-run)
set -euo pipefail

if [ -z "${XVFB_STAYS_OPEN_INNER:-}" ]; then
  export XVFB_STAYS_OPEN_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

bin=$1
# The program keeps its settings beside itself: it runs from a program directory of its own.
dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
cp "$bin/orvelle" "$bin/libstrconv.so" "$dir/"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The visible windows of the program, one id a line.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true; }

# shellcheck source=xvfb_wait.sh
source "$(dirname "$0")/xvfb_wait.sh"

# The keyboard library behind the X connection hands strndup a length longer than its buffer: the
# sanitizer's strict string checks would stop the program before its window opens.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
QT_QPA_PLATFORM=xcb "$dir/orvelle" &
pid=$!

one_window() { [ "$(windows | wc -l)" -eq 1 ]; }
wait_for 60 one_window
main=$(windows)
sleep 1  # the first folder and the window's layout settle

# WYŚLIJ sits in the bottom-left panel, 153 pixels from the left and 66 above the bottom.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 153)) $((Y + HEIGHT - 66)) click 1

has_box() { [ "$(windows | grep -vx "$main" | wc -l)" -ge 1 ]; }
wait_for 20 has_box
box=$(windows | grep -vx "$main" | head -n 1)
sleep 0.5
# OK is the box's default button: the keyboard goes to the box and Return presses it.
xdotool windowfocus --sync "$box"
xdotool key Return

box_gone() { ! windows | grep -qx "$box"; }
wait_for 10 box_gone
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended after the box was closed"
windows | grep -qx "$main" || fail "the main window is no longer shown"
echo "the program is still running with its main window shown"
