#!/usr/bin/env bash
# Sets everything up, builds, and starts the program from its program folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$here/build}
"$here/scripts/setup.sh" "$build"
cd "$build"
exec ./pervalintor
