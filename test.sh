#!/usr/bin/env bash
# Builds and runs every test: once as built for release, and the unit tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test
scripts/generate-locales.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDURNMARK_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
cmake --build build --target durnmark_bench -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDURNMARK_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"

status=0
echo "== Tests (release build)"
(cd build && ctest --output-on-failure -j"$jobs") || status=1

echo "== Unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" -L unit) || status=1

echo "== Fuzzing (libFuzzer, 20 seconds for each target in fuzz/)"
scripts/run-fuzzers.sh 20 || status=1

[ "$status" = 0 ] && echo "All tests passed." || echo "Some tests FAILED."
exit "$status"
