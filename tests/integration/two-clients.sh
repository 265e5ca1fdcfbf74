#!/usr/bin/env bash
# Two client processes against the stand-in server, on the real clock: two-clients.sh APP STANDIN_DIR WORK_DIR
# Each phase runs the scripts of tests/integration/duo/ for player A and player B, at the same time where
# they wait for each other; the data folders stay between phases, so later phases are restarts.
set -euo pipefail
app="$1"; standin="$2"; work="$3"
duo="$(dirname "$0")/duo"
port=$(cat "$standin/port")
NODE_TLS_REJECT_UNAUTHORIZED=0 node -e "fetch('https://127.0.0.1:$port/__test/reset',{method:'POST'})
  .then(r=>process.exit(r.ok?0:1)).catch(()=>process.exit(1))"
rm -rf "$work"; mkdir -p "$work/a" "$work/b"
run() { # run PLAYER SCRIPT: one client process
  "$app" --seed 1 --locale en --data-dir "$work/$1" --server "https://127.0.0.1:$port" \
    --ca-file "$standin/certs/cert.pem" --log-file "$work/$1-$2.log" --script "$duo/$2.script"
}
both() { # both SCRIPT_A SCRIPT_B [DELAY_B]: A and B at once; fails when either fails
  run a "$1" & local a=$!
  sleep "${3:-0}"
  run b "$2" & local b=$!
  local status=0
  wait "$a" || { echo "player A failed in $1" >&2; status=1; }
  wait "$b" || { echo "player B failed in $2" >&2; status=1; }
  return $status
}
run a a_register
run b b_register
both a_befriend b_befriend
run a history
run b history
both a_dropped b_remove 1
echo "two clients: all phases passed"
