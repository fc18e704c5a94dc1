#!/usr/bin/env bash
# Plays the game in a window when a display is available. Without one it
# plays the solution replay of every shipped level, in order, on one fresh
# profile, and writes a screenshot of the end of each level into a folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/app/zarn
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi

out=build/demo
rm -rf "$out"
mkdir -p "$out/profile"
echo "No display found: playing the shipped levels headless (screenshots in $out/)"
mapfile -t replays < <(ls replays/Level*.json | grep -E '/Level[0-9]+\.json$' | sort -V)
for replay in "${replays[@]}"; do
  name=$(basename "$replay" .json)
  if "$bin" --headless --ads debug --replay "$replay" --data-dir "$out/profile" --screenshot "$out/$name.png" "$@" \
      >"$out/$name.log" 2>&1; then
    echo "  $name: won ($out/$name.png)"
  else
    echo "  $name: FAILED, see $out/$name.log"
    exit 1
  fi
done
echo "All ${#replays[@]} levels won; the progress is in $out/profile"
