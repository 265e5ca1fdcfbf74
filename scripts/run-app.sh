#!/usr/bin/env bash
# Sets up, builds (release preset) and runs the app against the stand-in server on loopback.
# Extra arguments go to the app (for example --script FILE or --virtual-time).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

DATA_DIR="${BOARDGAMES_DATA_DIR:-$HOME/.local/share/boardgames}"
args=(--data-dir "$DATA_DIR")

if [ -f server/index.js ]; then
  log=$(mktemp)
  STANDIN_HOST=127.0.0.1 STANDIN_PORT=0 \
    STANDIN_TLS_CERT=server/certs/cert.pem STANDIN_TLS_KEY=server/certs/key.pem \
    node server/index.js >"$log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -f "$log"' EXIT
  port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^STANDIN READY port=\([0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "the stand-in server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  args+=(--server "https://127.0.0.1:$port" --ca-file server/certs/cert.pem)
fi

build/release/app/boardgames "${args[@]}" "$@"
