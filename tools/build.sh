#!/usr/bin/env bash
# Configures and builds everything (programs, engine folder, tests) in ./build with all cores;
# with clang installed also the libFuzzer targets (tools/fuzz.sh --build, in build/fuzz-build),
# so that the test command only runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_type="${VOXLOOM_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build build -j"$(nproc)"
if command -v clang++ >/dev/null; then
  VOXLOOM_FUZZ_BUILD_DIR="$PWD/build/fuzz-build" VOXLOOM_FUZZ_JOBS="$(nproc)" ./tools/fuzz.sh --build
fi
