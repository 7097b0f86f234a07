#!/usr/bin/env bash
# Runs every test of ./build: first everything but the window tests in parallel, then the
# few slow window tests one at a time on a quiet machine. Extra arguments go to a single
# ctest run instead (for example: ./tools/test.sh -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
run_ctest() { ctest --test-dir build --output-on-failure --timeout 900 "$@"; }
# The node the web and client tests run on (the one the build found), for the log.
node=$(sed -n 's/^VOXLOOM_NODE:FILEPATH=//p' build/CMakeCache.txt 2>/dev/null || true)
echo "test.sh: the tests run on node ${node:=node} $("$node" --version)"
if [ $# -gt 0 ]; then
  run_ctest -j"$(nproc)" "$@"
  exit
fi
status=0
run_ctest -j"$(nproc)" -LE gui || status=$?
run_ctest -j1 -L gui || status=$?
exit $status
