#!/usr/bin/env bash
# Configures and builds everything the programs and the tests need, with all cores: the
# normal build in ./build (the programs, the engine folder, the page), then the sanitized
# build in ./build/sanitize (clang, cmake/SanitizedBuild.cmake): the GoogleTest programs, the
# voxl and voxloom-cmd they and the harness tests run, and the libFuzzer targets (its window
# program only when asked: cmake --build build/sanitize --target Voxloom).
set -euo pipefail
cd "$(dirname "$0")/.."
build_type="${VOXLOOM_BUILD_TYPE:-RelWithDebInfo}"
command -v clang++ >/dev/null ||
  { echo "build.sh: the sanitized build needs clang (tools/install-deps.sh installs it)" >&2; exit 1; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build build -j"$(nproc)"
cmake -S . -B build/sanitize -G Ninja -C cmake/SanitizedBuild.cmake
cmake --build build/sanitize -j"$(nproc)"
