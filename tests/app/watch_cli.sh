#!/usr/bin/env bash
# `zarn --watch` through the executable, on a copy of the shipped resources:
# watch_cli.sh ZARN ASSETS. The first level runs headless; saving its scene
# with an object moved reloads it, a malformed save is reported once as
# "file: problem" and keeps the level, and the save file is not written by
# either.
set -uo pipefail
zarn=$1
assets=$2
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/xdg HOME=$work/home
cp -r "$assets" "$work/assets"
scene=$work/assets/Scenes/Level1.scene.json
err=$work/err

fail() {
  echo "FAIL: $1"
  echo "--- stderr:"
  grep -v '^\[fsm\]' "$err" | tail -40
  exit 1
}
# wait_for TEXT COUNT: until TEXT (a fixed string) is on stderr COUNT times, at most 60 s.
wait_for() {
  for _ in $(seq 600); do
    [ "$(grep -cF -- "$1" "$err")" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "zarn ended before saying '$1'"
    sleep 0.1
  done
  fail "no '$1' after 60 s"
}

"$zarn" --headless --watch --assets "$work/assets" --data-dir "$work/data" --scene Level1 --frames 2000000000 \
  >/dev/null 2>"$err" &
pid=$!
wait_for "Watching the current scene's files" 1
sleep 1
save=$work/data/UserData.zarn
[ -f "$save" ] || fail "no save file"
before=$(stat -c '%Y.%s' "$save")$(md5sum <"$save")

# An object moved: the scene's last root object goes to another place.
python3 - "$scene" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
scene["objects"][-1].setdefault("transform", {})["position"] = [0.25, 0.5]
json.dump(scene, open(path, "w"), ensure_ascii=False, indent=1)
PY
wait_for "Reloading scene 'Level1': Scenes/Level1.scene.json changed" 1

good=$(cat "$scene")
printf '%s' "${good:0:200}" >"$scene"
wait_for "[error] Scenes/Level1.scene.json: not valid JSON" 1
sleep 1
[ "$(grep -cF "[error] Scenes/Level1.scene.json: not valid JSON" "$err")" -eq 1 ] || fail "the bad save was reported more than once"
grep -qF "Scene 'Level1' not reloaded" "$err" || fail "no word that the scene stays"

printf '%s' "$good" >"$scene"
wait_for "Reloading scene 'Level1'" 2
sleep 0.5
after=$(stat -c '%Y.%s' "$save")$(md5sum <"$save")
[ "$before" = "$after" ] || fail "the save file was written"
kill -0 "$pid" 2>/dev/null || fail "zarn ended"
echo "ok"
