#!/usr/bin/env bash
# Starts or stops the stand-in game server for the integration tests.
#   standin.sh start DIR   starts it on a free loopback port (or on STANDIN_PORT when set); writes DIR/port,
#                          DIR/pid and DIR/server.log; STANDIN_CONFIG, when set, goes to the server as it is
#   standin.sh stop DIR    stops it (SIGTERM) and waits for it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmd="${1:?start or stop}"
dir="${2:?folder}"
mkdir -p "$dir"
case "$cmd" in
start)
  "$root/server/scripts/make-cert.sh" "$dir/certs" >/dev/null
  log="$dir/server.log"
  : >"$log"
  STANDIN_HOST=127.0.0.1 STANDIN_PORT="${STANDIN_PORT:-0}" STANDIN_TEST_API=1 \
    STANDIN_TLS_CERT="$dir/certs/cert.pem" STANDIN_TLS_KEY="$dir/certs/key.pem" \
    setsid node "$root/server/index.js" >"$log" 2>&1 </dev/null &
  echo $! >"$dir/pid"
  for _ in $(seq 1 200); do
    port=$(sed -n 's/^STANDIN READY port=\([0-9]*\).*/\1/p' "$log" | head -n 1)
    if [ -n "$port" ]; then
      echo "$port" >"$dir/port"
      exit 0
    fi
    sleep 0.05
  done
  echo "the stand-in server did not start" >&2
  cat "$log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid=$(cat "$dir/pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/port"
  fi
  ;;
esac
