#!/usr/bin/env bash
# Installs what the build, the app and the tests need on a Debian 12 machine.
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libboost-dev libboost-system-dev libssl-dev openssl ca-certificates
  nlohmann-json3-dev libfmt-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-16 libclang-rt-16-dev
  nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # nodejs may come from elsewhere than Debian's archive; a working node and npm count as installed.
    if { [ "$p" = nodejs ] && command -v node >/dev/null; } || { [ "$p" = npm ] && command -v npm >/dev/null; }; then
      continue
    fi
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if [ -f server/package-lock.json ]; then
  if [ ! -d server/node_modules ] || [ server/package-lock.json -nt server/node_modules ]; then
    (cd server && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi

if [ -x server/scripts/make-cert.sh ]; then
  server/scripts/make-cert.sh
fi
