#!/usr/bin/env bash
# Runs one driver script against the stand-in server: run-script.sh APP STANDIN_DIR SCRIPT DATA_DIR
# A first line "# data: keep" keeps the data folder of an earlier script of the same name (second runs).
# A line "# dice: 6 6 2 ..." gives the server the next die numbers it draws (then it draws from its seed).
# A line "# options: --flag ..." adds options to the app's command line.
set -euo pipefail
app="$1"; standin="$2"; script="$3"; data="$4"
port=$(cat "$standin/port")
post() { # post PATH JSON
  NODE_TLS_REJECT_UNAUTHORIZED=0 node -e "fetch('https://127.0.0.1:$port$1',{method:'POST',
    headers:{'content-type':'application/json'},body:process.argv[1]}).then(r=>process.exit(r.ok?0:1))
    .catch(()=>process.exit(1))" "$2"
}
post /__test/reset '{}'
dice=$(sed -n 's/^# dice:\(.*\)$/\1/p' "$script" | tr -s ' \t\n' ',' | sed 's/^,//; s/,$//')
if [ -n "$dice" ]; then
  post /__test/dice "{\"values\":[$dice]}" || { echo "the server refused the dice: $dice" >&2; exit 1; }
fi
options=$(sed -n 's/^# options:\(.*\)$/\1/p' "$script")
rm -rf "$data"
mkdir -p "$data"
exec "$app" --virtual-time --seed 1 --locale en --data-dir "$data" \
  --server "https://127.0.0.1:$port" --ca-file "$standin/certs/cert.pem" --script "$script" $options
