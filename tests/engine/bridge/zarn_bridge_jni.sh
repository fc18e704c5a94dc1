#!/usr/bin/env bash
# The game executable with --bridge jni.
#   zarn_bridge_jni.sh ZARN ZARN_SAVE REPLAY_DIR WITH_JNI
# With the JNI bridge built in: the shipped solution replays pass through the
# Java runtime on one fresh profile, with the Java plug-in answering (its
# classes are loaded from the project's jar) and writing the analytics log.
# Without it: the flag fails at once and says the build has no JNI bridge.
set -uo pipefail
zarn=$1
zarn_save=$2
replays=$3
with_jni=$4
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

if [ "$with_jni" != "ON" ]; then
  "$zarn" --bridge jni --headless --frames 1 --data-dir "$profile" >"$profile/run.log" 2>&1
  rc=$?
  if [ "$rc" -ne 1 ] || ! grep -q "this build has no JNI bridge" "$profile/run.log"; then
    echo "--bridge jni without the bridge: status $rc"
    cat "$profile/run.log"
    exit 1
  fi
  exit 0
fi

for level in 1 2 3 4 5 6; do
  if ! JAVA_TOOL_OPTIONS=-verbose:class "$zarn" --bridge jni --headless --replay "$replays/Level$level.json" \
      --data-dir "$profile" >"$profile/run.log" 2>&1; then
    echo "level $level: the solution replay failed through --bridge jni"
    cat "$profile/run.log"
    exit 1
  fi
  for cls in com.zarn.zrpluginsdk.ZRADSWrapper com.zarn.zrpluginsdk.ZRAnalysisWrapper; do
    if ! grep -q "$cls source: file:" "$profile/run.log"; then
      echo "level $level: the Java plug-in's $cls was never loaded"
      exit 1
    fi
  done
  record=$("$zarn_save" decode "$profile/UserData.zarn")
  if ! grep -q "\"$level\":{\"ID\":\"$level\",\"Type\":2" <<<"$record"; then
    echo "level $level: the saved progress does not mark it won: $record"
    exit 1
  fi
done
if ! grep -q '"event":' "$profile/analytics.log" 2>/dev/null; then
  echo "the Java plug-in wrote no analytics line"
  exit 1
fi
