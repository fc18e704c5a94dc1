#!/usr/bin/env bash
# Runs every fuzzer of the fuzz preset for a bounded time on seeds taken
# from the shipped files. A crash is copied to fuzz/regressions/<target>/
# (which the test suite replays) and fails the run.
#   fuzz/run.sh [seconds per target, default 15]
# The mutations follow a fixed seed (ZARN_FUZZ_SEED, default 1), so a run
# repeats: a slower machine explores a prefix of what a faster one did, and
# CI fails only on inputs a run here would have found. ZARN_FUZZ_SEED=0
# lets libFuzzer pick a new seed each run, for longer hunts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
fuzz_seed=${ZARN_FUZZ_SEED:-1}
bin=build/fuzz/fuzz
work=build/fuzz/corpus
rm -rf "$work"
mkdir -p "$work"

seed() {  # seed TARGET FILES...
  local t=$1
  shift
  mkdir -p "$work/$t"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$work/$t/$(echo "$f" | tr '/' '_')"; done
  return 0
}
shopt -s globstar nullglob
seed save fuzz/seeds/save/*
seed tables assets/Configs/*.json
seed scene assets/Scenes/*.scene.json
seed template assets/**/*.tpl.json
seed replay replays/*.json
seed svg assets/Sprites/**/*.svg
seed atlas assets/SpriteAtlas/*.atlas.json
seed config assets/ZREngineConfig.json
# The state machines of the shipped scenes, one a file.
mkdir -p "$work/fsm"
python3 - "$work/fsm" assets/Scenes/*.scene.json <<'PY'
import json, sys
out, n = sys.argv[1], 0
def walk(v):
    global n
    if isinstance(v, dict):
        if v.get("type") == "StateMachine":
            open(f"{out}/machine{n}.json", "w").write(json.dumps({k: x for k, x in v.items() if k != "type"}))
            n += 1
        for x in v.values(): walk(x)
    elif isinstance(v, list):
        for x in v: walk(x)
for f in sys.argv[2:]:
    walk(json.load(open(f)))
PY

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in save tables scene template fsm replay svg atlas config; do
  artifacts="build/fuzz/artifacts/$t/"
  mkdir -p "$artifacts"
  echo "fuzz: $t for ${seconds}s"
  if ! "$bin/fuzz_$t" -max_total_time="$seconds" -seed="$fuzz_seed" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" -print_final_stats=0 "$work/$t" >"build/fuzz/$t.log" 2>&1; then
    tail -40 "build/fuzz/$t.log"
    mkdir -p "fuzz/regressions/$t"
    for a in "$artifacts"*; do cp "$a" "fuzz/regressions/$t/"; done
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}; the inputs are in fuzz/regressions/" >&2
  exit 1
fi
