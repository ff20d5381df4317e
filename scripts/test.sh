#!/usr/bin/env bash
# Installs what is missing, checks the format, builds the client, its tests and benchmarks, and
# runs every test: the plain build (with the layer check), the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"

jobs=$(nproc)
fuzz_seconds=${VELLMAR_FUZZ_SECONDS:-30}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "== format"
"$root/scripts/format.sh" --check
echo "== build"
"$root/scripts/build.sh" build -DVELLMAR_WERROR=ON
echo "== tests"
(cd build && xvfb-run -a ctest --output-on-failure --parallel "$jobs")

echo "== build with sanitizers"
"$root/scripts/build.sh" build-asan -DVELLMAR_WERROR=ON -DVELLMAR_SANITIZE=ON -DVELLMAR_BENCH=OFF
echo "== tests with sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && xvfb-run -a ctest --output-on-failure --parallel "$jobs")

echo "== fuzz targets"
"$root/scripts/build.sh" build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVELLMAR_FUZZ=ON -DVELLMAR_WERROR=ON
pids=()
for target in build-fuzz/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus-$name"
  mkdir -p "$corpus"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" > "build-fuzz/$name.log" 2>&1 &
  pids+=("$!:$name")
done
status=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FAILED"; tail -50 "build-fuzz/$name.log"; status=1
  fi
done
exit $status
