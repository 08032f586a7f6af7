#!/usr/bin/env bash
# Sets everything up, builds, and starts the program from its program folder, with the bench
# simulator standing in for the bench controller (its serialports.ini entry points port 1 at
# the simulator's stable device name, a link to its pseudo-terminal).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$here/build}
"$here/scripts/setup.sh" "$build"
cd "$build"
rm -f benchsim.log
# A stable device name in the program folder, as a USB adapter's /dev/ttyUSB0, so that a
# simulator started again is found again; bytes paced as on a real 38400-baud line. Its command
# channel (benchsim.sock) lets whoever tries the program heat the coolant, cut the line, ...
rm -f benchsim.sock
./benchsim --program-folder "$build" --port 1 --device-link "$build/ttyBENCH0" --baud 38400 \
  --poll-period 0.017 --control "$build/benchsim.sock" >benchsim.log 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^device ' benchsim.log 2>/dev/null && break
  sleep 0.1
done
./pervalintor
