#!/usr/bin/env bash
# Runs one libFuzzer target for a given time on its seed corpus (tests/fuzz/corpus/TARGET/).
# The targets are built by the sanitized clang build (build/sanitize, which tools/build.sh
# makes), from the objects its tests use; the normal g++ build is untouched.
#
#   tools/fuzz.sh TARGET SECONDS             build what changed, then run TARGET; prints
#                                            libFuzzer's run count at the end
#   tools/fuzz.sh --no-build TARGET SECONDS  run TARGET as it was built (the test command)
#   tools/fuzz.sh --build                    only build every target
#   tools/fuzz.sh --list                     name the targets
#
# The targets are the voxloom_add_fuzzer lines of tests/fuzz/CMakeLists.txt.
# VOXLOOM_FUZZ_BUILD_DIR picks the build folder (default: build/sanitize in the checkout).
# New inputs go to BUILD/work/TARGET, crashing ones to BUILD/artifacts/; add a crashing
# input to the seed corpus once mended, so the test command keeps trying it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOXLOOM_FUZZ_BUILD_DIR:-$root/build/sanitize}
mapfile -t targets < <(sed -n 's/^voxloom_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' "$root/tests/fuzz/CMakeLists.txt")

usage() { echo "usage: tools/fuzz.sh [--no-build] TARGET SECONDS | --build | --list" >&2; exit 2; }

build_targets() {
  command -v clang++ >/dev/null || { echo "fuzz.sh: the fuzz targets need clang (tools/install-deps.sh installs it)" >&2; exit 1; }
  mkdir -p "$build"
  # One build at a time.
  exec 9>"$build/.lock"
  flock 9
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -C "$root/cmake/SanitizedBuild.cmake" >/dev/null
  fi
  cmake --build "$build" -j"${VOXLOOM_FUZZ_JOBS:-4}" --target "${targets[@]}" >"$build/fuzz-build.log" 2>&1 ||
    { tail -n 40 "$build/fuzz-build.log" >&2; exit 1; }
  flock -u 9
}

build_first=yes
case "${1:-}" in
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  --build) build_targets; exit 0 ;;
  --no-build) build_first=no; shift ;;
  ""|-*) usage ;;
esac
[ $# -eq 2 ] || usage
target=$1
seconds=$2
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz.sh: no target $target (--list names them)" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || usage

if [ "$build_first" = yes ]; then
  build_targets
elif [ ! -x "$build/fuzz/$target" ]; then
  echo "fuzz.sh: $target is not built in $build (tools/fuzz.sh --build builds it)" >&2
  exit 1
fi
work="$build/work/$target"
mkdir -p "$work" "$build/artifacts"
log="$build/$target.log"
status=0
# The run's temporary files go to a folder of its own, which the target must leave empty,
scratch=$(mktemp -d "${TMPDIR:-/tmp}/voxloom-fuzz-run-XXXXXX")
in_fixed_tmp() { find /tmp -mindepth 1 -maxdepth 1 -name "voxloom-fuzz-*" ! -name "voxloom-fuzz-run-*" | sort; }
fixed_before=$(in_fixed_tmp)
TMPDIR="$scratch" "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/$target-" "$work" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log" >&2
  echo "fuzz.sh: $target failed (exit $status); the input is in $build/artifacts/" >&2
  exit 1
fi
left=$(find "$scratch" -mindepth 1 -maxdepth 1 -printf '%f\n')
# and it leaves nothing in the fixed /tmp either
left+=$(comm -13 <(echo "$fixed_before") <(in_fixed_tmp))
rm -rf "$scratch"
if [ -n "$left" ]; then
  echo "fuzz.sh: $target left files in its temporary folder: $left" >&2
  exit 1
fi
runs=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)
echo "$target: ${runs:-no run count in $log}, no crash"
