#!/usr/bin/env bash
# Builds the release program into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
# The run needs no test framework; test.sh switches the tests back on.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDURNMARK_BUILD_TESTS=OFF >/dev/null
cmake --build build --target durnmark -j"$(nproc)"

# With a display (or any parameter) the program itself starts: its window.
if [ $# -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  exec build/durnmark "$@"
fi

# Without a display: one unattended check of the build folder's volume, as a
# scheduler would start it (Autorun=1 in the settings file next to a copy of
# the program), and the line it wrote into its log.
demo=build/unattended-check
rm -rf "$demo"
mkdir -p "$demo"
cp build/durnmark "$demo/durnmark"
printf '[Options]\r\nAutorun=1\r\nUseLogFile=1\r\n' >"$demo/Durnmark.ini"
"$demo/durnmark"
echo "No display for the window: checked once unattended with $demo/Durnmark.ini; its log says:"
sed -e 's/^\xEF\xBB\xBF//' -e 's/\r$//' "$demo/Durnmark.log" | tail -n 1
