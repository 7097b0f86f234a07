#!/usr/bin/env bash
# Runs every test of ./build and of the sanitized build in ./build/sanitize (whose tests
# ctest lists with the normal build's): first everything but the window tests in parallel,
# then the few slow window tests one at a time on a quiet machine. Extra arguments go to a
# single ctest run instead (for example: ./tools/test.sh -L unit). The run fails when a
# sanitized program wrote a sanitizer report, whether or not its test looked at how it ended.
# The whole run's parallel part runs one test per core (VOXLOOM_TEST_JOBS sets another
# number: several tests that wait on servers and the engine lose their pace beside twice
# as many); a run with arguments runs one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
run_ctest() { ctest --test-dir build --output-on-failure --timeout 900 "$@"; }
# The node the web and client tests run on (the one the build found), for the log.
node=$(sed -n 's/^VOXLOOM_NODE:FILEPATH=//p' build/CMakeCache.txt 2>/dev/null || true)
echo "test.sh: the tests run on node ${node:=node} $("$node" --version)"
reports=build/sanitize/sanitizer-reports
[ -f build/sanitize/CTestTestfile.cmake ] ||
  { echo "test.sh: no sanitized build in build/sanitize (tools/build.sh makes it)" >&2; exit 1; }
rm -rf "$reports"
mkdir -p "$reports"
jobs="${VOXLOOM_TEST_JOBS:-$(nproc)}"
status=0
if [ $# -gt 0 ]; then
  run_ctest -j"$(nproc)" "$@" || status=$?
else
  run_ctest -j"$jobs" -LE gui || status=$?
  run_ctest -j1 -L gui || status=$?
fi
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "test.sh: sanitizer report $report:" >&2
    head -n 60 "$report" >&2
  done
  echo "test.sh: the sanitized programs wrote $(ls "$reports" | wc -l) report(s) in $reports" >&2
  status=1
fi
exit $status
