#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build -DVELLMAR_TESTS=OFF -DVELLMAR_BENCH=OFF
exec "$root/build/vellmar" "$@"
