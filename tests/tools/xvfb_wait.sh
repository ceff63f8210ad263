# Sourced by the Xvfb scripts: wait_for SECONDS COMMAND... runs the command every tenth of a
# second until it succeeds; it fails (through the script's own fail) when the program ($pid)
# ends meanwhile or the time runs out.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    if "$@"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended (while waiting for: $*)"
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}
