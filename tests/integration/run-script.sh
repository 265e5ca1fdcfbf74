#!/usr/bin/env bash
# Runs one driver script against the stand-in server: run-script.sh APP STANDIN_DIR SCRIPT DATA_DIR
# A first line "# data: keep" keeps the data folder of an earlier script of the same name (second runs).
set -euo pipefail
app="$1"; standin="$2"; script="$3"; data="$4"
port=$(cat "$standin/port")
curl_reset() {
  node -e "fetch('https://127.0.0.1:$port/__test/reset',{method:'POST'}).then(r=>process.exit(r.ok?0:1)).catch(()=>process.exit(1))"
}
NODE_TLS_REJECT_UNAUTHORIZED=0 curl_reset
rm -rf "$data"
mkdir -p "$data"
exec "$app" --virtual-time --seed 1 --locale en --data-dir "$data" \
  --server "https://127.0.0.1:$port" --ca-file "$standin/certs/cert.pem" --script "$script"
