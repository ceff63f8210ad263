#!/usr/bin/env bash
# scripts/demo.sh stops with a message and without starting the program when the program would have
# no display or a lab server cannot take its port; with a display and free ports it starts the
# program. The program is a stand-in here (it only says it ran), so the demo build is not needed.
set -uo pipefail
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

failures=0
# expect CASE STATUS(0 or nonzero) TEXT ENV... -- WEB_PORT FTP_PORT
expect() {
  local name=$1 status=$2 text=$3 web=$4 ftp=$5
  shift 5
  env "$@" bash "$root/scripts/demo.sh" "$work/build" "$web" "$ftp" > "$work/out" 2>&1
  local got=$?
  local ok=1
  if [[ $status == 0 ]]; then [[ $got == 0 ]] || ok=0; else [[ $got != 0 ]] || ok=0; fi
  grep -qF -- "$text" "$work/out" || ok=0
  if [[ $status != 0 ]] && grep -q "program started" "$work/out"; then ok=0; fi
  if [[ $ok == 1 ]]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit $got, expected ${status/nonzero/non-zero}, text \"$text\"):"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
}

expect "free ports and a display start the program" 0 "program started" "$(free_port)" "$(free_port)" DISPLAY=:99
expect "no display" nonzero "the program needs a display" "$(free_port)" "$(free_port)" -u DISPLAY -u WAYLAND_DISPLAY
take_port
expect "the web port taken" nonzero "the web server could not start on port $taken" "$taken" "$(free_port)" DISPLAY=:99
expect "the FTP port taken" nonzero "the FTP server could not start on port $taken" "$(free_port)" "$taken" DISPLAY=:99
exit $((failures > 0))
