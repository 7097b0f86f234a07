#!/usr/bin/env bash
# Runs every test of ./build in parallel. Extra arguments go to ctest (for example -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 900 "$@"
