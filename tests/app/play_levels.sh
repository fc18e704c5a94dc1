#!/usr/bin/env bash
# The shipped levels played by the executable as a new player would: each
# solution replay in turn on one fresh profile, headless, and the save file
# read back after each level; then the achievement list, with every
# achievement of the table earned on the way.
#   play_levels.sh ZARN ZARN_SAVE REPLAY_DIR
set -uo pipefail
zarn=$1
zarn_save=$2
replays=$3
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

for level in 1 2 3 4 5 6 7 8 9 10 11 12 13; do
  if ! "$zarn" --headless --replay "$replays/Level$level.json" --data-dir "$profile" >"$profile/run.log" 2>&1; then
    echo "level $level: the solution replay failed"
    cat "$profile/run.log"
    exit 1
  fi
  record=$("$zarn_save" decode "$profile/UserData.zarn")
  if ! grep -q "\"$level\":{\"ID\":\"$level\",\"Type\":2" <<<"$record"; then
    echo "level $level: the saved progress does not mark it won: $record"
    exit 1
  fi
done

if ! "$zarn" --headless --replay "$replays/Achievements.json" --data-dir "$profile" >"$profile/run.log" 2>&1; then
  echo "the achievement list replay failed"
  cat "$profile/run.log"
  exit 1
fi
record=$("$zarn_save" decode "$profile/UserData.zarn")
earned=$(grep -o '"Achievements":\[[^]]*\]' <<<"$record")
ids=$(grep -o '"ID": *[0-9]*' "$(dirname "$replays")/assets/Configs/AchievementCfg.json" | grep -o '[0-9]*$')
if [ -z "$ids" ]; then
  echo "the achievement table lists no achievements"
  exit 1
fi
for id in $ids; do
  if ! grep -Eq "[[,]$id[],]" <<<"$earned"; then
    echo "achievement $id was not earned by the replays: $earned"
    exit 1
  fi
done
