#!/usr/bin/env bash
# Takes the README's picture of the demo: builds the CMake targets, starts the demo map server,
# logs a client in under a virtual display (xvfb-run) and saves its main window.
#   tools/demo_screenshot.sh [out.png]      default docs/demo.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/demo.png}")
build="$root/build"
"$root/scripts/build.sh" "$build" -DVELLMAR_WERROR=ON

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A port of its own, so that a demo already running on 2597 is not in the way.
port=25970
"$build/demo/vellmar-demo-server" --data "$work/data" --port "$port" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  grep -q "demo map server" "$work/server.log" 2>/dev/null && break
  sleep 0.1
done
cat "$work/server.log"

# The client's settings go to a folder of its own, not the user's.
mkdir -p "$(dirname "$out")"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/demo/vellmar-demo-screenshot" --port "$port" --data "$work/data" --out "$out" --size 1440x900
ls -l "$out"
