#!/usr/bin/env bash
# Sets up, builds (dev preset: AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test, then
# fuzzes every reader of outside input for a minute each (fuzz preset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev "$@"

# The bounded fuzz pass: every fuzz target for a fixed time, all at once (README, Fuzzing).
fuzz_seconds="${BOARDGAMES_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" != 0 ]; then
  cmake --preset fuzz
  cmake --build --preset fuzz --target fuzz_targets -j "$(nproc)"
  fuzz/run.sh build/fuzz "$fuzz_seconds"
fi
