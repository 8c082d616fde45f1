#!/usr/bin/env bash
# Builds the release program into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
# The run needs no test framework; test.sh switches the tests back on.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDURNMARK_BUILD_TESTS=OFF >/dev/null
cmake --build build --target durnmark -j"$(nproc)"
exec build/durnmark "$@"
