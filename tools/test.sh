#!/usr/bin/env bash
# Runs every test of ./build and of the sanitized build in ./build/sanitize (whose tests
# ctest lists with the normal build's): first everything but the window tests, then the
# window tests, each part one test per core, the longest first (their COST in
# tests/CMakeLists.txt). Window tests run beside each other only: each has a display, a
# session bus, a home and ports of its own; the one that measures a dictation beside busy
# loops runs alone (RUN_SERIAL). Extra arguments go to a single ctest run instead (for
# example: ./tools/test.sh -L unit). The run fails when a sanitized program wrote a
# sanitizer report, whoever it ran as and whether or not its test looked at how it ended
# (tools/sanitizer-reports.py names and prints each one).
# VOXLOOM_TEST_JOBS sets another number of tests at once for both parts (several tests that
# wait on servers and the engine lose their pace beside twice as many as there are cores);
# a run with arguments runs one per core. The tests labelled "background" (minutes
# of processor time, no clock) run from the start beside both parts at the idle scheduling
# class, which gives them only the time the others leave: they slow no test down. Once both
# parts are done they run on at the normal class (on a machine whose other work keeps every
# core busy, the idle class would give them nearly nothing). Their lines reach the output as
# ctest writes them, each marked "background| ", so a run stopped from outside keeps them.
set -euo pipefail
cd "$(dirname "$0")/.."
run_ctest() { ctest --test-dir build --output-on-failure --timeout 900 "$@"; }
# The processes below process $1, from /proc (field 4 of a stat line, after the name in
# parentheses, is the parent).
descendants() {
  local stat line pid
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    line=${line##*) }
    line=${line#* }
    [ "${line%% *}" = "$1" ] || continue
    pid=${stat#/proc/}
    pid=${pid%/stat}
    echo "$pid"
    descendants "$pid"
  done
}
# The node the web and client tests run on (the one the build found), for the log.
node=$(sed -n 's/^VOXLOOM_NODE:FILEPATH=//p' build/CMakeCache.txt 2>/dev/null || true)
echo "test.sh: the tests run on node ${node:=node} $("$node" --version)"
reports=build/sanitize/sanitizer-reports
[ -f build/sanitize/CTestTestfile.cmake ] ||
  { echo "test.sh: no sanitized build in build/sanitize (tools/build.sh makes it)" >&2; exit 1; }
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"  # tests run some sanitized programs as other users
jobs="${VOXLOOM_TEST_JOBS:-$(nproc)}"
status=0
if [ $# -gt 0 ]; then
  run_ctest -j"$(nproc)" "$@" || status=$?
else
  background_log=build/background/background.log
  # Where the idle class is refused (a container's seccomp rules), the lowest priority.
  idle=(chrt --idle 0)
  "${idle[@]}" true 2>/dev/null || idle=(nice -n 19)
  : >"$background_log"
  "${idle[@]}" ctest --test-dir build/background --output-on-failure -j"$jobs" -L background \
    >>"$background_log" 2>&1 &
  background=$!
  trap 'kill "$background" 2>/dev/null || true' EXIT
  tail -n +1 -f --pid="$background" "$background_log" | sed -u 's/^/background| /' &
  follower=$!
  run_ctest -j"$jobs" -LE 'gui|background' || status=$?
  run_ctest -j"$jobs" -L gui || status=$?
  if kill -0 "$background" 2>/dev/null; then
    echo "test.sh: the other tests are done; the background tests go on at the normal class"
    for pid in "$background" $(descendants "$background"); do
      for task in /proc/"$pid"/task/*; do
        chrt --other -p 0 "${task##*/}" 2>/dev/null || true
        renice -n 0 -p "${task##*/}" >/dev/null 2>&1 || true
      done
    done
  fi
  wait "$background" || status=$?
  wait "$follower" || true
  echo "test.sh: the background tests' log is $background_log"
fi
python3 tools/sanitizer-reports.py "$reports" || status=1
exit $status
