#!/usr/bin/env bash
# The built program's windows on a real X server, with no window manager or with twm, driven with
# the mouse and the keyboard as a user drives them, on a screen of the given size where the main
# window (centred) leaves no room beside it for the crop chooser:
# - F1 opens the About box, which has no button to close it: Esc closes it;
# - the gift chooser opens wholly on the screen, frame included, not over the edit field's zoom
#   buttons and zoom label, and with the keyboard: its "Przykład" preview closes on Esc and on a
#   click on the photo, and the chooser itself on the first Esc;
# - the crop chooser covers none of the tool buttons nor the zoom controls, and where the screen
#   has a place off the photo's view (1600 x 1000), it covers nothing of the view either;
# - a folder dragged in the folder picker marks the folder under the pointer, and lands in it;
# - Send opens the send window over the whole screen, frame included, at every showing. Under
#   twm the main window gets no title bar: a window placed on another window's frame, before the
#   window manager has told it its own, would lose its title bar above the screen.
# Usage: xvfb_windows.sh BIN_DIR PHOTO WIDTHxHEIGHT [twm]   (starts its own X server through xvfb-run)
set -euo pipefail

readonly SCREEN_W=${3%x*} SCREEN_H=${3#*x}
if [ -z "${XVFB_WINDOWS_INNER:-}" ]; then
  export XVFB_WINDOWS_INNER=1
  exec xvfb-run -a -s "-screen 0 ${SCREEN_W}x${SCREEN_H}x24" bash "$0" "$@"
fi

bin=$1
photo=$2
wm=${4:-}
dir=$(mktemp -d)
pid=
wm_pid=
cleanup() {
  for p in $pid $wm_pid; do
    if kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$dir"
}
trap cleanup EXIT

fail() {
  echo "FAIL${wm:+ (under $wm)}: $*" >&2
  echo "windows: $(xdotool search --onlyvisible --pid "$pid" --name '.' 2>/dev/null | xargs) focus: $(xdotool getwindowfocus 2>/dev/null)" >&2
  exit 1
}

# shellcheck source=xvfb_wait.sh
source "$(dirname "$0")/xvfb_wait.sh"

if [ "$wm" = twm ]; then
  # New windows go where the program puts them instead of waiting to be placed by hand, and
  # windows that belong to another one get a frame too. The X server's own font serves twm.
  printf 'RandomPlacement\nUsePPosition "on"\nDecorateTransients\nNoGrabServer\n' >"$dir/twmrc"
  printf 'NoTitle { "Orvelle 1.1" }\n' >>"$dir/twmrc"
  for font in TitleFont ResizeFont MenuFont IconFont IconManagerFont; do echo "$font \"fixed\"" >>"$dir/twmrc"; done
  LC_ALL=C twm -f "$dir/twmrc" 2>/dev/null &
  wm_pid=$!
  sleep 1
  kill -0 "$wm_pid" 2>/dev/null || fail "twm did not start"
fi

# The program runs from a program directory of its own, opening a folder of one photo at start.
mkdir "$dir/photos"
cp "$photo" "$dir/photos/photo.jpg"
cp "$bin/orvelle" "$bin/libstrconv.so" "$dir/"
# The desktop of the folder picker holds three folders of its own.
export HOME="$dir/home"
mkdir -p "$HOME/Desktop/alpha" "$HOME/Desktop/beta" "$HOME/Desktop/gamma"
printf '[GENERAL]\nInitialPhotoDir=%s/photos/\n' "$dir" >"$dir/zorv.ini"
# Boxes (the price list cannot be fetched here) are answered at once and written to the probe.
export ORVELLE_TEST_PROBE="$dir/probe.txt"
# The keyboard library behind the X connection hands strndup a length longer than its buffer: the
# sanitizer's strict string checks would stop the program before its window opens.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
QT_QPA_PLATFORM=xcb "$dir/orvelle" &
pid=$!

# The visible window of the program with that title.
window_named() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n 1 || true; }
shown() { [ -n "$(window_named "$1")" ]; }
gone() { [ -z "$(window_named "$1")" ]; }
# Whether the window with that title has the keyboard.
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(window_named "$1")" ]; }

# "X Y W H" of the window on the screen, its X border included unless $2 is "inside" (xdotool's
# own geometry counts a window manager's title bar twice).
geometry_of() {
  xwininfo -id "$1" | awk -v inside="${2:-}" '
    /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} /Border width:/ {b = inside == "inside" ? 0 : $3}
    END {print x - b, y - b, w + 2 * b, h + 2 * b}'
}

# "X Y W H" of the window's client area on the screen.
client_of() { geometry_of "$1"; }
# The chooser (a window titled "Kadrowanie") gets the keyboard with the pointer over it (twm gives it
# to the window under the pointer) and closes on Esc.
escape_closes_chooser() {
  local cx cy _
  read -r cx cy _ _ <<<"$(client_of "$1")"
  xdotool mousemove $((cx + 100)) $((cy + 20))
  wait_for 10 has_keyboard Kadrowanie
  xdotool key Escape
  wait_for 10 gone Kadrowanie
}

# "X Y W H" of the window with the frame a window manager put around it, borders included unless
# $2 is "inside".
frame_of() {
  local id=$1 root parent
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -children -id "$id" | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
    id=$parent
  done
  geometry_of "$id" "${2:-}"
}

# Clicks at (x, y) in the window's client area.
click_in() {
  local cx cy cw ch
  read -r cx cy cw ch <<<"$(client_of "$1")"
  xdotool mousemove $((cx + $2)) $((cy + $3)) click 1
}

# The colour of a pixel of the screen, "R,G,B".
pixel_at() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | awk 'NR == 2 {gsub(/[()]/, "", $2); print $2}' | cut -d, -f1-3
}

on_screen() {
  local x y w h
  read -r x y w h <<<"$1"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $SCREEN_W ] && [ $((y + h)) -le $SCREEN_H ]
}

# Whether two rectangles "X Y W H" share a pixel.
overlap() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}

main_shown() { shown "Orvelle.*"; }
wait_for 60 main_shown
main=$(window_named "Orvelle.*")
sleep 1 # the folder and the window's layout settle
read -r mx my mw mh <<<"$(client_of "$main")"

# ---- the About box: no button closes it, Esc does ----
xdotool mousemove $((mx + mw / 2)) $((my + 20)) click 1 # the main window has the keyboard
xdotool key F1
wait_for 20 shown "O programie..."
wait_for 10 has_keyboard "O programie..."
xdotool key Escape
wait_for 10 gone "O programie..."
echo "Esc closed the About box"

# ---- the gift chooser and the gift preview ----
click_in "$main" 74 232 # the first thumbnail opens its photo
sleep 1
click_in "$main" $((mw - 613 + 17)) 65 # the gifts button, anchored to the right edge
wait_for 20 shown Kadrowanie
chooser=$(window_named Kadrowanie)
wait_for 10 has_keyboard Kadrowanie
sleep 0.5 # a window manager's frame settles
# The thin X border that twm draws around its frame (which the toolkit cannot see) may lie outside.
chooser_frame=$(frame_of "$chooser" inside)
on_screen "$chooser_frame" || fail "the chooser runs off the screen: $chooser_frame"
# The zoom buttons and the zoom label, anchored to the main window's bottom-right corner.
zoom="$((mx + mw - 158)) $((my + mh - 71)) 136 46"
if overlap "$chooser_frame" "$zoom"; then fail "the chooser ($chooser_frame) covers the zoom controls ($zoom)"; fi
echo "the chooser lies on the screen ($chooser_frame), clear of the zoom controls ($zoom)"

# The keyboard is the chooser's: Down moves the gift list from the mug to the bib, which has a
# mock-up, and "Przykład" shows it.
xdotool key Down Down Down Down Down
sleep 0.3
click_in "$chooser" $((323 + 40)) $((42 + 12))
wait_for 20 shown "Podgląd fotogadżetu"
wait_for 10 has_keyboard "Podgląd fotogadżetu"
xdotool key Escape
wait_for 10 gone "Podgląd fotogadżetu"
echo "Esc closed the gift preview"
click_in "$chooser" $((323 + 40)) $((42 + 12))
wait_for 20 shown "Podgląd fotogadżetu"
sleep 0.5
# The middle of the bib's print place is always on the photo.
click_in "$(window_named "Podgląd fotogadżetu")" 320 309
wait_for 10 gone "Podgląd fotogadżetu"
echo "a click on the photo closed the gift preview"
# twm gives the keyboard to the window under the pointer: the pointer goes back to the chooser.
escape_closes_chooser "$chooser"
echo "Esc closed the chooser"

# ---- the crop chooser ----
# Where it opens, on the screen: over none of the tool buttons (anchored to the main window's
# top-right corner) nor the zoom controls; where the screen has room for it off the photo's view
# (the scroll box below the tool bar), off the view as well.
click_in "$main" $((mw - 613 - 36 + 17)) 65 # the crop button, left of the gifts button
wait_for 20 shown Kadrowanie
chooser=$(window_named Kadrowanie)
sleep 0.5
chooser_frame=$(frame_of "$chooser" inside)
on_screen "$chooser_frame" || fail "the crop chooser runs off the screen: $chooser_frame"
tools="$((mx + mw - 685)) $((my + 48)) 671 35"
view="$((mx + mw - 679)) $((my + 104)) $((mw - 339)) $((mh - 196))"
if overlap "$chooser_frame" "$tools"; then fail "the crop chooser ($chooser_frame) covers tool buttons ($tools)"; fi
if overlap "$chooser_frame" "$zoom"; then fail "the crop chooser ($chooser_frame) covers the zoom controls ($zoom)"; fi
if [ "$SCREEN_W" -ge 1600 ] && overlap "$chooser_frame" "$view"; then
  fail "the crop chooser ($chooser_frame) covers the photo's view ($view) though the screen has room off it"
fi
echo "the crop chooser ($chooser_frame) covers no tool button ($tools) nor zoom control"
escape_closes_chooser "$chooser"

# ---- the folder picker: a folder dragged onto another ----
click_in "$main" $((31 + 16)) $((118 + 16)) # the folder button
picker_caption="Przeglądanie w poszukiwaniu folderu"
wait_for 20 shown "$picker_caption"
picker=$(window_named "$picker_caption")
sleep 1.5 # the tree lists the desktop: Pulpit, Katalog domowy, Komputer, alpha, beta, gamma
read -r px py pw ph <<<"$(client_of "$picker")"
# Rows 18 pixels apart from the tree's top at 40; the texts start about 70 pixels in.
row_y() { echo $((py + 40 + 9 + 18 * $1)); }
xdotool mousemove $((px + 90)) "$(row_y 3)" sleep 0.3 mousedown 1 sleep 0.3
xdotool mousemove $((px + 100)) $(($(row_y 3) + 6)) sleep 0.3 mousemove $((px + 110)) $(($(row_y 4) + 6)) sleep 0.3
xdotool mousemove $((px + 95)) "$(row_y 5)" sleep 0.3 mousemove $((px + 97)) $(($(row_y 5) + 1)) sleep 1
# The folder under the pointer (gamma) is marked, right of its name as well.
mark=$(pixel_at $((px + 280)) "$(row_y 5)")
xdotool mouseup 1
is_highlight() { awk -F, '{exit !($3 > 150 && $1 < 120)}' <<<"$1"; }
is_highlight "$mark" || fail "the folder under the dragged one is not marked (its row is $mark)"
landed() { [ -d "$HOME/Desktop/gamma/alpha" ]; }
wait_for 10 landed
echo "the folder under the drag was marked ($mark), and the drop landed in it"
xdotool mousemove $((px + 100)) $((py + 20))
wait_for 10 has_keyboard "$picker_caption"
xdotool key Escape
wait_for 10 gone "$picker_caption"

# ---- the send window, shown twice ----
click_in "$main" $((31 + 42 + 12)) $((118 + 34 + 12)) # tick all
sleep 0.5
for showing in first second; do
  click_in "$main" 153 $((mh - 66)) # WYŚLIJ
  wait_for 90 shown "Wysyłanie zdjęć"
  send=$(window_named "Wysyłanie zdjęć")
  # The frame comes to be as large as the screen, and caption, frame and window start at its
  # corner; only the thin X border that twm draws around its frame (which the toolkit cannot see)
  # lies outside. A loaded machine may take a moment to place the window once twm has framed it.
  frame_fills_screen() {
    read -r _ _ fw fh <<<"$(frame_of "$send")"
    read -r fx fy _ _ <<<"$(frame_of "$send" inside)"
    [ "$fx $fy $fw $fh" = "0 0 $SCREEN_W $SCREEN_H" ]
  }
  for _ in $(seq 100); do frame_fills_screen && break; sleep 0.1; done
  frame_fills_screen ||
    fail "at its $showing showing the send window's frame is $fw x $fh at $fx,$fy, not the screen"
  echo "at its $showing showing the send window covers the screen ($fw x $fh at $fx,$fy)"
  read -r sx sy sw sh <<<"$(client_of "$send")"
  xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2))
  wait_for 10 has_keyboard "Wysyłanie zdjęć"
  xdotool key Escape
  wait_for 10 gone "Wysyłanie zdjęć"
done
kill -0 "$pid" 2>/dev/null || fail "the program ended"
if [ -n "$wm_pid" ]; then kill -0 "$wm_pid" 2>/dev/null || fail "twm ended meanwhile"; fi
