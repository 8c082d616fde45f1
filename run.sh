#!/usr/bin/env bash
# Builds the release program into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDURNMARK_BUILD_TESTS=ON >/dev/null
cmake --build build --target durnmark -j"$(nproc)"
exec build/durnmark "$@"
