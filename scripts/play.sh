#!/usr/bin/env bash
# Plays the game in a window when a display is available; otherwise runs a
# short headless demo and writes a screenshot of where it ended.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/app/zarn
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
mkdir -p build/demo
echo "No display found: running a headless demo (screenshot: build/demo/demo.png)"
exec "$bin" --headless --frames 600 --screenshot build/demo/demo.png "$@"
