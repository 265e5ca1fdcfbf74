#!/bin/sh
# Makes the loopback TLS certificate of the stand-in server: cert.pem and key.pem
# in the folder given as the first argument (default: server/certs).
# Nothing is done while both files exist and the certificate is valid for at least another hour.
set -eu

dir="${1:-$(cd "$(dirname "$0")/.." && pwd)/certs}"
mkdir -p "$dir"
cert="$dir/cert.pem"
key="$dir/key.pem"

if [ -s "$cert" ] && [ -s "$key" ] && openssl x509 -checkend 3600 -noout -in "$cert" >/dev/null 2>&1; then
  exit 0
fi

tmp="$dir/.make-cert.$$"
mkdir -p "$tmp"
trap 'rm -rf "$tmp"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" >/dev/null 2>&1
chmod 600 "$tmp/key.pem"
mv "$tmp/key.pem" "$key"
mv "$tmp/cert.pem" "$cert"
echo "make-cert: wrote $cert and $key"
