#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it.
#   scripts/run.sh          the client alone, for a map server of your own
#   scripts/run.sh --demo   also the demo map server on 127.0.0.1:2597 with its generated world and
#                           synthetic game data folder (build/demo-data), stopped when the client ends
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" build -DVELLMAR_WERROR=ON

if [ "${1:-}" = "--demo" ]; then
  shift
  data="$root/build/demo-data"
  "$root/build/demo/vellmar-demo-server" --data "$data" &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  sleep 1
  echo "In the login dialog: server localhost, port 2597, any account and password,"
  echo "data folder $data"
  "$root/build/vellmar" "$@"
else
  exec "$root/build/vellmar" "$@"
fi
