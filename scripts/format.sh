#!/usr/bin/env bash
# Formats every C++ source of the project in place: scripts/format.sh
# With --check it changes nothing and fails on the first file that is not formatted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# New files count before they are added; the layer check's fixtures keep their deliberately odd
# include lines.
files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | grep -v '^tests/layers/')
if [ "${1:-}" = "--check" ]; then
  echo "$files" | xargs clang-format --dry-run -Werror
else
  echo "$files" | xargs clang-format -i
fi
