#!/usr/bin/env bash
# Starts the lab's two services on this machine and the program built against them, so that a whole
# order can be tried without the lab: the price list comes from the test HTTP server, the order goes
# to a pyftpdlib server with the account "jan" / "tajne". Both stop when the program ends.
# The update check gets the lab's answer "no newer version"; with ORVELLE_DEMO_UPDATE=newer in the
# environment it gets a newer version (1.2) instead.
# The program's windows need a display that answers (DISPLAY, or WAYLAND_DISPLAY alone). When there
# is none, nothing starts; when a server cannot start (its port taken), the program does not. Either
# way the script stops with one message (and the server's own error on one line).
# Usage: scripts/demo.sh BUILD_DIR WEB_PORT FTP_PORT   (make demo calls it)
set -euo pipefail
build=$1 web_port=$2 ftp_port=$3
root=$(cd "$(dirname "$0")/.." && pwd)
lab="$build/lab"

fail() {
  echo "demo: $*" >&2
  exit 1
}

# Qt ends the program at once when its display does not answer, so the display is tried first: an X
# server by a request of its own (xdotool, which scripts/install-deps.sh installs), a Wayland
# compositor by a connection to its socket. Bounded: a stopped server would take the connection and
# never answer.
display_answers() {
  if [[ -n "${DISPLAY:-}" ]]; then
    timeout 5 xdotool getdisplaygeometry > /dev/null 2>&1
  else
    local socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
    timeout 5 /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' \
      "$socket" 2> /dev/null
  fi
}

check_display() {
  local example="for example: Xvfb :1 & DISPLAY=:1 make demo"
  [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]] ||
    fail "the program needs a display and none is set (DISPLAY or WAYLAND_DISPLAY); $example"
  command -v xdotool > /dev/null || [[ -z "${DISPLAY:-}" ]] ||
    fail "xdotool, which tries the display, is missing: run scripts/install-deps.sh"
  local shown=${DISPLAY:-$WAYLAND_DISPLAY}
  display_answers ||
    fail "the program needs a display and $shown does not answer (is its server running?); nothing was started; $example"
}

# A server prints its port once it listens on it; one that cannot bind the port ends with a Python
# traceback into its error file, of which only the last line (the error itself) is shown.
wait_for_server() {
  local name=$1 pid=$2 port_file=$3 port=$4 errors=$5
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2> /dev/null; then
      local said
      said=$(awk 'NF { last = $0 } END { print last }' "$errors")
      fail "the $name could not start on port $port (is the port taken?); the program was not started${said:+
demo: the $name said: $said}"
    fi
    if [[ "$(cat "$port_file")" == "$port" ]] && (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; then
      return
    fi
    sleep 0.1
  done
  fail "the $name did not answer on port $port within 10 s; the program was not started"
}

check_display

mkdir -p "$lab/http" "$lab/ftp" "$lab/orders"
: > "$lab/http/port"
: > "$lab/ftp/port"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
/usr/bin/python3 "$root/tests/support/http_server.py" "$lab/http" "$web_port" \
  --lab-update "${ORVELLE_DEMO_UPDATE:-fail}" > "$lab/http/port" 2> "$lab/http/errors" &
pids+=($!)
wait_for_server "web server" $! "$lab/http/port" "$web_port" "$lab/http/errors"
/usr/bin/python3 "$root/tests/support/ftp_server.py" "$lab/ftp" "$lab/orders" "$ftp_port" \
  > "$lab/ftp/port" 2> "$lab/ftp/errors" &
pids+=($!)
wait_for_server "FTP server" $! "$lab/ftp/port" "$ftp_port" "$lab/ftp/errors"
echo "Price list: http://127.0.0.1:$web_port/brellisk/pricelist.php"
echo "Orders arrive in $lab/orders (FTP 127.0.0.1:$ftp_port, login jan, password tajne)"
"$build/bin/orvelle"
