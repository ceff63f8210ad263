#!/usr/bin/env bash
# scripts/demo.sh stops with a message and without starting the program when the program would have
# no display, or one that does not answer (then nothing starts at all), or a lab server cannot take
# its port (its Python traceback cut to its last line); with a display and free ports it starts the
# program. The program is a stand-in here (it only says it ran), so the demo build is not needed.
# Runs its own X server through xvfb-run, the display that answers.
set -uo pipefail
if [ -z "${DEMO_STOPS_INNER:-}" ]; then
  export DEMO_STOPS_INNER=1
  exec xvfb-run -a bash "$0" "$@"
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
holder=
cleanup() {
  [[ -n "$holder" ]] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/build/bin"
printf '#!/bin/sh\necho "program started"\n' > "$work/build/bin/orvelle"
chmod +x "$work/build/bin/orvelle"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Listens on a free port of 127.0.0.1 until killed; sets $taken to the port and $holder to the process.
take_port() {
  python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(120)' > "$work/taken" &
  holder=$!
  for _ in $(seq 50); do [[ -s "$work/taken" ]] && break; sleep 0.1; done
  taken=$(cat "$work/taken")
}

# A display number on which no X server runs (no socket, no lock).
dead_display() {
  local n=55
  while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
  echo ":$n"
}

failures=0
# expect CASE OUTCOME TEXT WEB_PORT FTP_PORT ENV...
# OUTCOME: "runs" (exit 0, the program started), "no-program" (non-zero exit, the servers may have
# started but not the program) or "nothing" (non-zero exit, not even the servers' folder made).
# A refusal is its message alone: at most two lines, no traceback.
expect() {
  local name=$1 outcome=$2 text=$3 web=$4 ftp=$5
  shift 5
  rm -rf "$work/build/lab"
  env "$@" bash "$root/scripts/demo.sh" "$work/build" "$web" "$ftp" > "$work/out" 2>&1
  local got=$?
  local ok=1
  grep -qF -- "$text" "$work/out" || ok=0
  if [[ $outcome == runs ]]; then
    [[ $got == 0 ]] || ok=0
  else
    [[ $got != 0 ]] || ok=0
    grep -q "program started" "$work/out" && ok=0
    grep -q "Traceback" "$work/out" && ok=0
    (($(wc -l < "$work/out") <= 2)) || ok=0
  fi
  [[ $outcome == nothing && -e "$work/build/lab" ]] && ok=0
  if [[ $ok == 1 ]]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit $got, expected $outcome, text \"$text\"):"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
}

dead=$(dead_display)
expect "free ports and a display start the program" runs "program started" "$(free_port)" "$(free_port)"
expect "no display" nothing "the program needs a display and none is set" "$(free_port)" "$(free_port)" \
  -u DISPLAY -u WAYLAND_DISPLAY
expect "a display that does not answer" nothing "the program needs a display and $dead does not answer" \
  "$(free_port)" "$(free_port)" DISPLAY="$dead"
expect "a Wayland socket that does not answer" nothing "wayland-orvelle-none does not answer" \
  "$(free_port)" "$(free_port)" -u DISPLAY WAYLAND_DISPLAY=wayland-orvelle-none
take_port
expect "the web port taken" no-program "the web server could not start on port $taken" "$taken" "$(free_port)"
expect "the FTP port taken, with the server's error" no-program "the FTP server said: OSError: [Errno 98]" \
  "$(free_port)" "$taken"
exit $((failures > 0))
