#!/usr/bin/env bash
# Idle processor time of the app on the real clock, measured from outside through /proc/PID/stat:
#   bench/idle_cpu.sh APP [SECONDS]
# APP is a boardgames binary (use a release build). For "Login" and "Menu" (signed in as a new guest), with
# the script driver and with the terminal presenter, the app is brought to the scene, left to settle, and
# its user + system time is read over SECONDS (default 25). Two references are measured the same way: a
# process that only sleeps, and a loop that wakes 60 times a second and does nothing else. With a display
# (DISPLAY set, e.g. under Xvfb), the script driver's two cases run once more with the window open. Prints
# one line per case: percent of one core, and wake-ups (context switches) per second. The percent is the
# threads' run time from /proc/PID/task/*/schedstat (nanoseconds) where the kernel has it; the user +
# system ticks of /proc/PID/stat (10 ms each, so 0.05 % over 20 s) are shown beside it as a check.
set -euo pipefail
app="$(realpath "${1:?usage: idle_cpu.sh APP [SECONDS]}")"
seconds="${2:-25}"
settle=4
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; "$root/scripts/standin.sh" stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$root/scripts/standin.sh" start "$work/server" >/dev/null
port="$(cat "$work/server/port")"
hz="$(getconf CLK_TCK)"

# user + system ticks, voluntary + involuntary context switches of PID (threads included)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# run time in ns of PID's threads (schedstat), or -1 without it
runtime() {
  local total=0 n
  for t in /proc/"$1"/task/*/schedstat; do
    [ -r "$t" ] || { echo -1; return; }
    read -r n _ <"$t" 2>/dev/null || n=0
    total=$((total + n))
  done
  echo "$total"
}
switches() {
  local total=0 n
  for t in /proc/"$1"/task/*/status; do
    n=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s}' "$t" 2>/dev/null || echo 0)
    total=$((total + n))
  done
  echo "$total"
}
# measure NAME PID: waits for the settling time, then samples over the span
measure() {
  local name="$1" pid="$2"
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { echo "$name: the process ended early" >&2; return 1; }
  local t0 s0 n0 r0 t1 s1 n1 r1
  t0=$(ticks "$pid"); s0=$(switches "$pid"); r0=$(runtime "$pid"); n0=$(date +%s%N)
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "$name: the process ended during the measurement" >&2; return 1; }
  t1=$(ticks "$pid"); s1=$(switches "$pid"); r1=$(runtime "$pid"); n1=$(date +%s%N)
  awk -v name="$name" -v dt=$((t1 - t0)) -v ds=$((s1 - s0)) -v ns=$((n1 - n0)) -v hz="$hz" \
    -v r0="$r0" -v r1="$r1" 'BEGIN {
    s = ns / 1e9; ticks = 100 * dt / hz / s
    pct = (r0 >= 0 && r1 >= 0) ? 100 * (r1 - r0) / ns : ticks
    printf "%-28s %7.3f %% of a core   %8.1f wake-ups/s   (%d ticks in %.1f s: %.2f %%)\n",
      name, pct, ds / s, dt, s, ticks }'
}

common=(--seed 1 --locale en --server "https://127.0.0.1:$port" --ca-file "$work/server/certs/cert.pem")
hold=$((settle + seconds + 5))
to_login=$'expect scene Login\n'
to_menu=$'expect scene Login\nexpect text Play as a guest\nwait 1\ntype usernameField idleuser%s\ntoggle FEMALE on\ntap submitBtn\nexpect scene Menu\n'

run_script() { # NAME COMMANDS [OPTION...]
  local data="$work/data-$1" name="$1" commands="$2"
  shift 2
  printf '%s' "$commands" >"$work/$name.script"
  printf 'wait %s\n' "$hold" >>"$work/$name.script"
  "$app" "${common[@]}" "$@" --data-dir "$data" --script "$work/$name.script" >"$work/$name.out" 2>&1 &
  measure "$name" $! || grep -h "boardgames:" "$work/$name.out" >&2
  kill $! 2>/dev/null || true
  wait $! 2>/dev/null || true
}
run_terminal() { # NAME COMMANDS: typed at the prompt, then the input stays open and quiet
  local data="$work/data-$1"
  { printf '%s' "$2"; sleep "$((hold + 5))"; } | "$app" "${common[@]}" --data-dir "$data" --log-file "$work/$1.log" \
    >"$work/$1.out" 2>&1 &
  local pid
  for _ in $(seq 1 50); do pid=$(pgrep -n -f -- "--log-file $work/$1.log" || true); [ -n "$pid" ] && break; sleep 0.1; done
  measure "$1" "$pid" || grep -h "boardgames:" "$work/$1.out" "$work/$1.log" >&2
  kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
}

sleep "$((hold + 5))" &
measure "reference: sleep" $!
kill $! 2>/dev/null || true
perl -e 'select(undef, undef, undef, 1 / 60) while 1' &
measure "reference: 60 Hz wake-ups" $!
kill $! 2>/dev/null || true

run_script "script Login" "$to_login"
run_script "script Menu" "$(printf "$to_menu" s)"$'\n'
run_terminal "terminal Login" "$to_login"
run_terminal "terminal Menu" "$(printf "$to_menu" t)"$'\n'
if [ -n "${DISPLAY:-}" ]; then
  run_script "window Login" "$to_login" --window
  run_script "window Menu" "$(printf "$to_menu" w)"$'\n' --window
fi
