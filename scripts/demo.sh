#!/usr/bin/env bash
# Starts the lab's two services on this machine and the program built against them, so that a whole
# order can be tried without the lab: the price list comes from the test HTTP server, the order goes
# to a pyftpdlib server with the account "jan" / "tajne". Both stop when the program ends.
# The update check gets the lab's answer "no newer version"; with ORVELLE_DEMO_UPDATE=newer in the
# environment it gets a newer version (1.2) instead.
# Usage: scripts/demo.sh BUILD_DIR WEB_PORT FTP_PORT   (make demo calls it)
set -euo pipefail
build=$1 web_port=$2 ftp_port=$3
root=$(cd "$(dirname "$0")/.." && pwd)
lab="$build/lab"
mkdir -p "$lab/http" "$lab/ftp" "$lab/orders"
/usr/bin/python3 "$root/tests/support/http_server.py" "$lab/http" "$web_port" \
  --lab-update "${ORVELLE_DEMO_UPDATE:-fail}" > "$lab/http/port" &
http_pid=$!
/usr/bin/python3 "$root/tests/support/ftp_server.py" "$lab/ftp" "$lab/orders" "$ftp_port" > "$lab/ftp/port" &
ftp_pid=$!
trap 'kill $http_pid $ftp_pid 2>/dev/null || true' EXIT
sleep 1
echo "Price list: http://127.0.0.1:$web_port/brellisk/pricelist.php"
echo "Orders arrive in $lab/orders (FTP 127.0.0.1:$ftp_port, login jan, password tajne)"
"$build/bin/orvelle"
