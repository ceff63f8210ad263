#!/usr/bin/env bash
# Starts the lab's two services on this machine and the program built against them, so that a whole
# order can be tried without the lab: the price list comes from the test HTTP server, the order goes
# to a pyftpdlib server with the account "jan" / "tajne". Both stop when the program ends.
# The update check gets the lab's answer "no newer version"; with ORVELLE_DEMO_UPDATE=newer in the
# environment it gets a newer version (1.2) instead.
# The program's windows need a display (DISPLAY or WAYLAND_DISPLAY). When there is none, or a server
# cannot start (its port taken), the script stops with a message before the program starts.
# Usage: scripts/demo.sh BUILD_DIR WEB_PORT FTP_PORT   (make demo calls it)
set -euo pipefail
build=$1 web_port=$2 ftp_port=$3
root=$(cd "$(dirname "$0")/.." && pwd)
lab="$build/lab"

fail() {
  echo "demo: $*" >&2
  exit 1
}

# A server prints its port once it listens on it; one that cannot bind the port ends with a traceback.
wait_for_server() {
  local name=$1 pid=$2 port_file=$3 port=$4
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null ||
      fail "the $name could not start on port $port (is the port taken? its error is above); the program was not started"
    if [[ "$(cat "$port_file")" == "$port" ]] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      return
    fi
    sleep 0.1
  done
  fail "the $name did not answer on port $port within 10 s; the program was not started"
}

[[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]] ||
  fail "the program needs a display and none is set (DISPLAY or WAYLAND_DISPLAY); for example: Xvfb :1 & DISPLAY=:1 make demo"

mkdir -p "$lab/http" "$lab/ftp" "$lab/orders"
: > "$lab/http/port"
: > "$lab/ftp/port"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
/usr/bin/python3 "$root/tests/support/http_server.py" "$lab/http" "$web_port" \
  --lab-update "${ORVELLE_DEMO_UPDATE:-fail}" > "$lab/http/port" &
pids+=($!)
wait_for_server "web server" $! "$lab/http/port" "$web_port"
/usr/bin/python3 "$root/tests/support/ftp_server.py" "$lab/ftp" "$lab/orders" "$ftp_port" > "$lab/ftp/port" &
pids+=($!)
wait_for_server "FTP server" $! "$lab/ftp/port" "$ftp_port"
echo "Price list: http://127.0.0.1:$web_port/brellisk/pricelist.php"
echo "Orders arrive in $lab/orders (FTP 127.0.0.1:$ftp_port, login jan, password tajne)"
"$build/bin/orvelle"
