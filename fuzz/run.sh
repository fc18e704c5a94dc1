#!/usr/bin/env bash
# Runs every fuzzer of the fuzz preset for a bounded time on seeds taken
# from the shipped files. A crash is copied to fuzz/regressions/<target>/
# (which the test suite replays) and fails the run.
#   fuzz/run.sh [seconds per target, default 15]
#   fuzz/run.sh --check-capture   only the check below
# Before the real targets, the run checks its own capture on a target with a
# planted crash (fuzz_planted), in a temporary folder: the crash must fail
# that target's run, its input must be kept as a regression input, and the
# regression replay (fuzz_rerun) must fail on it.
# The targets run side by side, one a core (ZARN_FUZZ_JOBS to change it).
# The mutations follow a fixed seed (ZARN_FUZZ_SEED, default 1), so a run
# repeats: a slower machine explores a prefix of what a faster one did, and
# CI fails only on inputs a run here would have found. ZARN_FUZZ_SEED=0
# lets libFuzzer pick a new seed each run, for longer hunts.
set -euo pipefail
cd "$(dirname "$0")/.."
check_only=0
if [ "${1:-}" = "--check-capture" ]; then
  check_only=1
  shift
fi
seconds=${1:-15}
fuzz_seed=${ZARN_FUZZ_SEED:-1}
build=${ZARN_FUZZ_BUILD:-build/fuzz}
bin=$build/fuzz
work=$build/fuzz-corpus
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# fuzz_target TARGET SECONDS CORPUS REGRESSIONS OUT: one target's run; a
# crash copies its input to REGRESSIONS/TARGET/ and returns 1.
fuzz_target() {
  local t=$1 secs=$2 corpus=$3 regressions=$4 out=$5
  local artifacts="$out/artifacts/$t/"
  mkdir -p "$artifacts"
  echo "fuzz: $t for ${secs}s"
  if ! "$bin/fuzz_$t" -max_total_time="$secs" -seed="$fuzz_seed" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" -print_final_stats=0 "$corpus" >"$out/$t.log" 2>&1; then
    tail -40 "$out/$t.log"
    mkdir -p "$regressions/$t"
    for a in "$artifacts"*; do cp "$a" "$regressions/$t/"; done
    return 1
  fi
  return 0
}

check_capture() {
  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/corpus" "$tmp/regressions"
  printf 'ab' >"$tmp/corpus/seed"
  echo "fuzz: checking the capture on a planted crash"
  if fuzz_target planted 20 "$tmp/corpus" "$tmp/regressions" "$tmp" >"$tmp/check.log" 2>&1; then
    cat "$tmp/check.log"
    echo "fuzz: the planted crash did not fail its run" >&2
    return 1
  fi
  if ! ls "$tmp/regressions/planted/"crash-* >/dev/null 2>&1; then
    cat "$tmp/check.log"
    echo "fuzz: the planted crash's input was not kept as a regression input" >&2
    return 1
  fi
  # (In a subshell whose own report of the abort is dropped: the log has it.)
  if ("$bin/fuzz_rerun" "$tmp/regressions" >"$tmp/rerun.log" 2>&1; exit $?) 2>/dev/null; then
    cat "$tmp/rerun.log"
    echo "fuzz: the regression replay passed over the planted crash's input" >&2
    return 1
  fi
  if ! grep -q "heap-buffer-overflow" "$tmp/rerun.log"; then
    cat "$tmp/rerun.log"
    echo "fuzz: the regression replay failed, but not with the planted fault" >&2
    return 1
  fi
  echo "fuzz: the planted crash failed its run, was kept, and its replay fails"
}

check_capture || exit 1
[ "$check_only" -eq 1 ] && exit 0

rm -rf "$work" "$build/fuzz-logs"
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

# Each target keeps its log and its status in $build/fuzz-logs/<target>.*.
max_jobs=${ZARN_FUZZ_JOBS:-$(nproc)}
targets=(save tables scene template fsm replay svg atlas config)
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$max_jobs" ]; do wait -n || true; done
  (
    status=0
    fuzz_target "$t" "$seconds" "$work/$t" fuzz/regressions "$build/fuzz-logs" || status=1
    echo "$status" >"$build/fuzz-logs/$t.status"
  ) &
done
wait
failed=()
for t in "${targets[@]}"; do
  [ "$(cat "$build/fuzz-logs/$t.status" 2>/dev/null)" = 0 ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}; the inputs are in fuzz/regressions/" >&2
  exit 1
fi
