#!/usr/bin/env bash
# Configures and builds everything (programs, engine folder, tests) in ./build with all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build_type="${VOXLOOM_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build build -j"$(nproc)"
