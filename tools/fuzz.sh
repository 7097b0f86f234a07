#!/usr/bin/env bash
# Runs one libFuzzer target for a given time on its seed corpus (tests/fuzz/corpus/TARGET/).
# The targets are built with clang in a build folder of their own (made on first use);
# the normal g++ build is untouched.
#
#   tools/fuzz.sh TARGET SECONDS    run TARGET; prints libFuzzer's run count at the end
#   tools/fuzz.sh --build           only build every target
#   tools/fuzz.sh --list            name the targets
#
# VOXLOOM_FUZZ_BUILD_DIR picks the build folder (default: build-fuzz in the checkout).
# New inputs go to BUILD/work/TARGET, crashing ones to BUILD/artifacts/; add a crashing
# input to the seed corpus once mended, so the test command keeps trying it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOXLOOM_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(fuzz_strict_json fuzz_argument_binding fuzz_bridge_message fuzz_upload fuzz_output_writers
         fuzz_serve_request fuzz_grab_manifest fuzz_subtitle_cues fuzz_update_manifest
         fuzz_companion_replies fuzz_release_unpack)
sanitizers="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"

usage() { echo "usage: tools/fuzz.sh TARGET SECONDS | --build | --list" >&2; exit 2; }

build_targets() {
  mkdir -p "$build"
  # One build at a time: the test command starts every target at once.
  exec 9>"$build/.lock"
  flock 9
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
      -DVOXLOOM_FUZZ=ON -DVOXLOOM_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j"${VOXLOOM_FUZZ_JOBS:-4}" --target "${targets[@]}" >"$build/build.log" 2>&1 ||
    { tail -n 40 "$build/build.log" >&2; exit 1; }
  flock -u 9
}

case "${1:-}" in
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  --build) build_targets; exit 0 ;;
  ""|-*) usage ;;
esac
[ $# -eq 2 ] || usage
target=$1
seconds=$2
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz.sh: no target $target (--list names them)" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || usage

build_targets
work="$build/work/$target"
mkdir -p "$work" "$build/artifacts"
log="$build/$target.log"
status=0
"$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/$target-" "$work" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log" >&2
  echo "fuzz.sh: $target failed (exit $status); the input is in $build/artifacts/" >&2
  exit 1
fi
runs=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)
echo "$target: ${runs:-no run count in $log}, no crash"
