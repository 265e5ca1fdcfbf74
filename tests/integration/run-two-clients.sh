#!/usr/bin/env bash
# Plays one online match between two client processes on one reset stand-in server:
#   run-two-clients.sh APP STANDIN_DIR SCRIPT_A SCRIPT_B DATA_DIR [CHECK]
# Both programs run their driver scripts at the same time, each with its own data folder. SCRIPT_A's player
# must queue first. The server refuses their bot fallback (the cancel of the matchmaking answers 409), so the
# two are matched with each other however slowly they reach the queue. Both must exit 0. CHECK, when given,
# is a node program that gets the server's request and event log as JSON on stdin and fails the run with a
# non-zero exit. A line "# options: --flag ..." in a script adds options to that client's command line.
set -euo pipefail
app="$1"; standin="$2"; scriptA="$3"; scriptB="$4"; data="$5"; check="${6:-}"
port=$(cat "$standin/port")
call() { # call METHOD PATH [JSON]: prints the answer's data
  NODE_TLS_REJECT_UNAUTHORIZED=0 node -e "fetch('https://127.0.0.1:$port'+process.argv[2],{method:process.argv[1],
    headers:{'content-type':'application/json'},body:process.argv[3]||undefined}).then(async r=>{
    const t=await r.text(); if(!r.ok){console.error(t);process.exit(1)} console.log(JSON.stringify(JSON.parse(t).data))})
    .catch(e=>{console.error(String(e));process.exit(1)})" "$1" "$2" "${3:-}"
}
call POST /__test/reset '{}' >/dev/null
game=$(sed -n 's/^# game: *\([a-z-]*\).*$/\1/p' "$scriptA" | head -n1)
[ -n "$game" ] || { echo "run-two-clients: $scriptA has no '# game: WORD' line" >&2; exit 1; }
call POST /__test/inject "{\"method\":\"DELETE\",\"path\":\"/api/v1/$game/match-make\",\"count\":2,\"status\":409,\"code\":\"notInQueue\"}" >/dev/null
rm -rf "$data"
mkdir -p "$data/a" "$data/b"
run() { # run SCRIPT DATA LOG
  local options
  options=$(sed -n 's/^# options:\(.*\)$/\1/p' "$1")
  # shellcheck disable=SC2086
  "$app" --virtual-time --seed 1 --locale en --data-dir "$2" --server "https://127.0.0.1:$port" \
    --ca-file "$standin/certs/cert.pem" --script "$1" $options >"$3" 2>&1
}
run "$scriptA" "$data/a" "$data/a.log" & pidA=$!
run "$scriptB" "$data/b" "$data/b.log" & pidB=$!
statusA=0; statusB=0
wait "$pidA" || statusA=$?
wait "$pidB" || statusB=$?
if [ "$statusA" -ne 0 ] || [ "$statusB" -ne 0 ]; then
  echo "run-two-clients: client A exited $statusA, client B exited $statusB" >&2
  for side in a b; do echo "----- client ${side^^}: last lines" >&2; tail -n 60 "$data/$side.log" >&2; done
  exit 1
fi
if [ -n "$check" ]; then
  call GET /__test/log >"$data/server-log.json"
  node "$check" <"$data/server-log.json"
fi
echo "run-two-clients: both clients finished"
