#!/usr/bin/env bash
# The save under SIGKILL: the game plays the solution replays in turn on one
# profile and is killed at random moments. After every kill the save must
# decode to a record that keeps every win acknowledged so far (a replay that
# exited 0 after its win), and never to a fresh first-start record once a
# level was won; no save may be set aside as unreadable.
#   kill_loop.sh ZARN ZARN_SAVE REPLAY_DIR [KILLS] [SECONDS]
set -uo pipefail
zarn=$1
zarn_save=$2
replays=$3
want=${4:-200}
budget=${5:-300}
levels=$(ls "$replays"/Level[0-9]*.json | grep -E '/Level[0-9]+\.json$' | sed -E 's|.*/Level([0-9]+)\.json|\1|' | sort -n)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
RANDOM=${ZARN_KILL_SEED:-17}

kills=0
runs=0
acked=()  # levels whose win was acknowledged on this profile
start=$SECONDS
set -- $levels
next=1

check() {
  local save="$profile/UserData.zarn" record
  if ls "$profile"/*.corrupt-* >/dev/null 2>&1; then
    echo "after run $runs: a save was set aside as unreadable"; ls -la "$profile"; exit 1
  fi
  if [ ! -e "$save" ]; then
    [ ${#acked[@]} -eq 0 ] && return 0
    echo "after run $runs: the save is gone after wins ${acked[*]}"; exit 1
  fi
  if ! record=$("$zarn_save" decode "$save" 2>&1); then
    echo "after run $runs: the save does not decode: $record"; exit 1
  fi
  if [ ${#acked[@]} -gt 0 ] && grep -q '"IsFirst":true' <<<"$record"; then
    echo "after run $runs: a first-start record after wins ${acked[*]}: $record"; exit 1
  fi
  for level in "${acked[@]}"; do
    if ! grep -q "\"$level\":{\"ID\":\"$level\",\"Type\":2" <<<"$record"; then
      echo "after run $runs: the acknowledged win of level $level is lost: $record"; exit 1
    fi
  done
}

while [ "$kills" -lt "$want" ]; do
  if [ $((SECONDS - start)) -ge "$budget" ]; then
    echo "only $kills kills in ${budget}s"; exit 1
  fi
  level=$(echo $levels | cut -d' ' -f"$next")
  "$zarn" --headless --replay "$replays/Level$level.json" --data-dir "$profile" >"$profile/run.log" 2>&1 &
  pid=$!
  runs=$((runs + 1))
  # The first level of a profile plays from a first start and is let finish
  # (its replay expects the opening); of the others every fourth run may
  # finish and the rest die somewhere in their first half second.
  if [ "$next" -gt 1 ] && [ $((runs % 4)) -ne 0 ]; then
    sleep "0.$(printf '%03d' $((RANDOM % 500)))"
    if kill -KILL "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  fi
  wait "$pid" 2>/dev/null
  rc=$?
  if [ "$rc" -eq 0 ]; then
    acked+=("$level")
    next=$((next + 1))
    # All won: a new profile, from a first start again.
    if [ "$next" -gt $(echo $levels | wc -w) ]; then
      rm -rf "$profile"/*
      acked=()
      next=1
    fi
  fi
  check
done
echo "$kills kills over $runs runs in $((SECONDS - start))s; wins acknowledged last: ${acked[*]:-none}"
