#!/usr/bin/env bash
# Takes the README's pictures of the main screens: runs the window's screens script (the one the tests run)
# against a stand-in server, in SDL's offscreen driver, and keeps the pictures in docs/pictures/.
#   scripts/readme-pictures.sh [BUILD_DIR]    (build/dev by default; the app must be built)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/dev}"
work="$(mktemp -d)"
trap '"$root/scripts/standin.sh" stop "$work/standin" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$root/scripts/standin.sh" start "$work/standin"
mkdir -p "$root/docs/pictures"
cd "$root/docs/pictures"
SDL_VIDEODRIVER=offscreen "$root/tests/integration/run-script.sh" "$build/app/boardgames" "$work/standin" \
  "$root/tests/integration/window/screens.script" "$work/data" >"$work/run.log" 2>&1 ||
  { tail -n 40 "$work/run.log" >&2; exit 1; }
ls -l "$root/docs/pictures"
