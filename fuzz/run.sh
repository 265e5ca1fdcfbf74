#!/usr/bin/env bash
# Runs fuzz targets of a fuzz-preset build for a fixed time each, all in parallel, one process per target.
#     fuzz/run.sh BUILD_DIR SECONDS [TARGET...]        (no target: every fuzz_* program of the build)
# Each target starts from its seed corpus and regression cases; what it adds stays in the work folder
# ($FUZZ_WORK, default BUILD_DIR/fuzz-work). A crash, leak, sanitizer report, time-out or memory blow-up
# fails the run, and the input that caused it is copied to fuzz/regressions/<target>/, where the ordinary
# tests replay it. FUZZ_NICE (e.g. "nice -n 19") prefixes every process.
set -uo pipefail
cd "$(dirname "$0")/.."
src="$PWD/fuzz"
build="$(cd "${1:?build folder}" && pwd)"
seconds="${2:?seconds per target}"
shift 2
work="${FUZZ_WORK:-$build/fuzz-work}"
# The save and key targets write and fsync files for every input: keep them in memory when we can.
tmp="${FUZZ_TMPDIR:-}"
if [ -z "$tmp" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp="/dev/shm"; fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/fuzz_*; do
    [ -x "$bin" ] && targets+=("$(basename "$bin" | sed 's/^fuzz_//')")
  done
fi

dict_of() {
  case "$1" in
    json_reader) echo "$src/dict/json.dict" ;;
    game_*) echo "$src/dict/game.dict" ;;
    *) [ -f "$src/dict/$1.dict" ] && echo "$src/dict/$1.dict" ;;
  esac
}

declare -A pids
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz: no program $bin" >&2
    exit 2
  fi
  dir="$work/$t"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  args=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb="${FUZZ_RSS_MB:-1536}"
        -print_final_stats=1 -artifact_prefix="$dir/artifacts/")
  dict="$(dict_of "$t")"
  [ -n "$dict" ] && args+=(-dict="$dict")
  args+=("$dir/corpus" "$src/corpus/$t" "$src/regressions/$t")
  (
    export TMPDIR="${tmp:-$dir/tmp}"
    # A small quarantine keeps fifteen sanitized processes within a shared machine's memory.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=20}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    exec ${FUZZ_NICE:-} "$bin" "${args[@]}"
  ) >"$dir/log" 2>&1 &
  pids[$t]=$!
done

failed=0
printf '%-26s %10s %8s %8s %8s  %s\n' target execs exec/s cov ft result
for t in "${targets[@]}"; do
  wait "${pids[$t]}"
  rc=$?
  dir="$work/$t"
  log="$dir/log"
  execs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)"
  rate="$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | awk '{print $2}' | tail -1)"
  last="$(grep -E '^#[0-9]+' "$log" | tail -1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  # Slow units (over 10 s) are reported but are no finding; time-outs (FUZZ_TIMEOUT) are.
  found=()
  for a in "$dir"/artifacts/crash-* "$dir"/artifacts/leak-* "$dir"/artifacts/timeout-* "$dir"/artifacts/oom-*; do
    [ -e "$a" ] && found+=("$a")
  done
  if [ $rc -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    failed=1
    printf '%-26s %10s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "FAILED (exit $rc)"
    mkdir -p "$src/regressions/$t"
    for a in "${found[@]}"; do
      cp "$a" "$src/regressions/$t/"
      echo "  input kept as fuzz/regressions/$t/$(basename "$a")"
    done
    grep -E -A40 '==[0-9]+==ERROR|==FUZZ==|runtime error|ERROR: libFuzzer' "$log" | head -60 | sed 's/^/  /'
  else
    printf '%-26s %10s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" ok
  fi
done
exit $failed
