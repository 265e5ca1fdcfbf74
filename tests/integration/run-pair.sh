#!/usr/bin/env bash
# Runs two driver scripts at once, as two client processes against one stand-in server:
#   run-pair.sh APP STANDIN_DIR SCRIPT_A SCRIPT_B DATA_DIR
# A line "# dice: 6 6 2 ..." in the first script gives the server the next die numbers it draws for the
# match, whoever rolls. A line "# no-bots: WORD" makes the bot fallback of that game fail for both clients
# (its cancel is answered "notInQueue"), so that they wait for each other. The first script's client
# queues first and so begins the match. Both must pass; then the server's "match-ended" payloads are
# printed beside the two screens. B starts once A has queued. A line "# options: --flag ..." adds options to
# that script's command line.
set -euo pipefail
app="$1"; standin="$2"; script_a="$3"; script_b="$4"; data="$5"
port=$(cat "$standin/port")
call() { # call METHOD PATH [JSON]
  NODE_TLS_REJECT_UNAUTHORIZED=0 node -e "fetch('https://127.0.0.1:$port$2',{method:'$1',
    headers:{'content-type':'application/json'},body:process.argv[1]||undefined})
    .then(async r=>{process.stdout.write(await r.text());process.exit(r.ok?0:1)})
    .catch(()=>process.exit(1))" "${3:-}"
}
call POST /__test/reset '{}' >/dev/null
dice=$(sed -n 's/^# dice:\(.*\)$/\1/p' "$script_a" | tr -s ' \t\n' ',' | sed 's/^,//; s/,$//')
if [ -n "$dice" ]; then
  call POST /__test/dice "{\"values\":[$dice]}" >/dev/null || { echo "the server refused the dice" >&2; exit 1; }
fi
word=$(sed -n 's/^# no-bots: *\([a-z-]*\).*$/\1/p' "$script_a" | head -n 1)
if [ -n "$word" ]; then
  call POST /__test/inject \
    "{\"method\":\"DELETE\",\"path\":\"/api/v1/$word/match-make\",\"count\":10,\"status\":409,\"code\":\"notInQueue\"}" \
    >/dev/null || { echo "the server refused the injection" >&2; exit 1; }
fi
rm -rf "$data"
mkdir -p "$data/a" "$data/b"
run() { # run NAME SCRIPT
  local options
  options=$(sed -n 's/^# options:\(.*\)$/\1/p' "$2")
  # shellcheck disable=SC2086
  "$app" --virtual-time --seed 1 --locale en --data-dir "$data/$1" --server "https://127.0.0.1:$port" \
    --ca-file "$standin/certs/cert.pem" --script "$2" $options >"$data/$1.out" 2>"$data/$1.err"
}
run a "$script_a" &
pid_a=$!
# B starts once A has queued, so that A is the match's first player
queued() {
  call GET /__test/log | node -e "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>{
    const q=JSON.parse(s).data.requests.some(r=>r.method==='POST'&&/\/match-make$/.test(r.path));
    process.exit(q?0:1)})"
}
for _ in $(seq 1 600); do
  if queued || ! kill -0 "$pid_a" 2>/dev/null; then break; fi
  sleep 0.1
done
run b "$script_b" &
pid_b=$!
status=0
wait "$pid_a" || { status=1; echo "--- client A failed:" >&2; tail -n 80 "$data/a.err" >&2; }
wait "$pid_b" || { status=1; echo "--- client B failed:" >&2; tail -n 80 "$data/b.err" >&2; }
echo "--- the server's match-ended:"
call GET /__test/log | node -e "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>{
  for (const e of JSON.parse(s).data.events) if (e.event==='match-ended') console.log(JSON.stringify(e))})"
echo "--- client A:"; cat "$data/a.out"
echo "--- client B:"; cat "$data/b.out"
exit "$status"
