#!/usr/bin/env bash
# Draws the four windows under Xvfb and saves them as PNG files in docs/:
# the main window collapsed and with its mail settings, the options, the
# drive and the About dialog. Not part of the tests.
# Usage: scripts/screenshots.sh [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}

scripts/install-deps.sh test
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
  echo "Installing: xvfb xauth"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi

cmake -S . -B build-screenshots -DCMAKE_BUILD_TYPE=Release -DDURNMARK_BUILD_TESTS=ON >/dev/null
cmake --build build-screenshots --target durnmark_screenshots -j"$(nproc)"
mkdir -p "$out"
# 96 dpi: Qt's logical pixels are then the screen's pixels.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build-screenshots/durnmark_screenshots "$out"
