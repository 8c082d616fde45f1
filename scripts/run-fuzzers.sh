#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each one for a
# while on a copy of its seed corpus fuzz/corpus/<name without _fuzzer>/.
# New inputs stay in the build folder; fails when any target finds a crash.
# Usage: scripts/run-fuzzers.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDURNMARK_FUZZ=ON -DDURNMARK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target durnmark_fuzzers -j"$(nproc)"

status=0
ran=0
mkdir -p "$build/artifacts"
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzzer)
  corpus="$build/corpus/$name"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -R "fuzz/corpus/$name/." "$corpus/"
  log="$build/$name.log"
  if "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/$name-" \
    "$corpus" >"$log" 2>&1; then
    echo "$name: $(grep -E '^Done' "$log" | tail -n 1)"
  else
    echo "$name: FAILED; the input is kept in $build/artifacts/"
    tail -n 40 "$log"
    status=1
  fi
  ran=$((ran + 1))
done

if [ "$ran" = 0 ]; then
  echo "No fuzz target was built."
  status=1
fi
exit "$status"
