#!/usr/bin/env bash
# Checks of the game executable's command line: cli_test.sh ZARN CASE
set -uo pipefail
zarn=$1
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out
# Nothing a check runs may reach the real profile.
export XDG_DATA_HOME=$work/xdg HOME=$work/home

expect_usage_and_status() {
  local want=$1
  shift
  "$zarn" "$@" >"$out" 2>&1
  local rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "zarn $*: exit status $rc, expected $want"
    cat "$out"
    exit 1
  fi
  if ! grep -q "usage: zarn" "$out"; then
    echo "zarn $*: no usage text in the output"
    cat "$out"
    exit 1
  fi
}

failures=0
# check STATUS TEXT ARGS...: zarn ARGS exits with STATUS within a minute and
# says TEXT (a fixed string); status 2 must also print the usage.
check() {
  local want=$1 text=$2
  shift 2
  timeout 60 "$zarn" "$@" >"$out" 2>&1
  local rc=$?
  local shown
  shown=$(printf "'%s' " "$@")
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL zarn $shown: exit status $rc, expected $want"
    sed 's/^/    /' "$out" | head -5
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$out"; then
    echo "FAIL zarn $shown: the output does not say: $text"
    sed 's/^/    /' "$out" | head -5
    failures=$((failures + 1))
  elif [ "$want" -eq 2 ] && ! grep -q "usage: zarn" "$out"; then
    echo "FAIL zarn $shown: no usage text"
    failures=$((failures + 1))
  fi
}
refused() { check 2 "$@"; }

# Values no run can use: refused before anything starts, naming the option.
# (--frames 0 once ran headless for ever, --data-dir "" used the real
# profile, --replay "" played the normal game and passed.)
hostile_options() {
  mkdir -p "$work/folder"
  #       the error says                                   arguments
  refused "--frames needs a whole number of frames from 1" --frames 0
  refused "got '-1'"                                       --frames -1
  refused "got '1e10'"                                     --frames 1e10
  refused "got '2147483648'"                               --frames 2147483648
  refused "got '1.5'"                                      --frames 1.5
  refused "got ''"                                         --frames ""
  refused "--dt needs seconds from 0.001 to 1, got 'nan'"  --dt nan
  refused "got 'inf'"                                      --dt inf
  refused "got '-inf'"                                     --dt -inf
  refused "got '0'"                                        --dt 0
  refused "got '1e-40'"                                    --dt 1e-40
  refused "got '-0.5'"                                     --dt -0.5
  refused "got '1.5'"                                      --dt 1.5
  refused "got '0x1p-4'"                                   --dt 0x1p-4
  refused "got ' 0.5'"                                     --dt " 0.5"
  refused "--size needs WxH with sides from 16 to 8192"    --size 0x0
  refused "got '100000x100000'"                            --size 100000x100000
  refused "got '8193x100'"                                 --size 8193x100
  refused "got '15x100'"                                   --size 15x100
  refused "got '640x'"                                     --size 640x
  refused "got '640x1136x'"                                --size 640x1136x
  refused "got '-640x1136'"                                --size -640x1136
  refused "got '640X1136'"                                 --size 640X1136
  refused "got ''"                                         --size ""
  refused "--safe-area needs X,Y,W,H: four finite numbers" --safe-area inf,0,10,10
  refused "got '0,0,nan,10'"                               --safe-area 0,0,nan,10
  refused "got '0,0,1e39,10'"                              --safe-area 0,0,1e39,10
  refused "got '-1,0,10,10'"                               --safe-area -1,0,10,10
  refused "got '0,0,0,0'"                                  --safe-area 0,0,0,0
  refused "got '1,2,3'"                                    --safe-area 1,2,3
  refused "got '1,2,3,4,'"                                 --safe-area 1,2,3,4,
  refused "got '1,,3,4'"                                   --safe-area 1,,3,4
  refused "--safe-area must lie inside the 640x1136 screen" --safe-area 0,0,641,100
  refused "must lie inside the 640x1136 screen"            --safe-area 0,1000,100,137
  refused "must lie inside the 100x100 screen"             --safe-area 0,0,640,1136 --size 100x100
  refused "--data-dir needs a folder, not an empty text"   --data-dir ""
  refused "--replay needs a replay file"                   --replay ""
  refused "--screenshot needs a file name"                 --screenshot ""
  refused "$work/folder is a folder"                       --screenshot "$work/folder"
  refused "--assets needs a folder"                        --assets ""
  refused "--scene needs a scene name"                     --scene ""
  refused "--lang needs a language code"                   --lang ""
  refused "--ads takes plugin, debug or none"                       --ads ""
  refused "--frames needs a value"                         --headless --frames
  [ -z "$(ls -A "$work/xdg" "$work/home" 2>/dev/null)" ] || { echo "FAIL a refused run wrote a profile"; failures=$((failures + 1)); }
}

# The edges of each range still run.
accepted_edges() {
  local run=(--headless --data-dir "$work/data")
  check 0 "Ran 1 frames headless"  "${run[@]}" --frames 1
  check 0 ""                       "${run[@]}" --frames 2 --dt 0.001
  check 0 ""                       "${run[@]}" --frames 2 --dt 1
  check 0 ""                       "${run[@]}" --frames 1 --size 16x16
  check 0 ""                       "${run[@]}" --frames 1 --size 8192x16
  check 0 ""                       "${run[@]}" --frames 1 --safe-area 0,0,640,1136
  check 0 ""                       "${run[@]}" --frames 1 --safe-area 0,68,1080,1764 --size 1080x1920
}

# A replay's last frame is the same picture whether each frame draws only
# what changed (the default headless) or is drawn whole (--full-redraw).
full_redraw() {
  local replays
  replays=$(dirname "$0")/../../replays
  local run=(--headless --scene Level3 --replay "$replays/Level3-lose.json")
  check 0 "screenshot written" "${run[@]}" --data-dir "$work/a" --screenshot "$work/retained.png"
  check 0 "screenshot written" "${run[@]}" --data-dir "$work/b" --screenshot "$work/whole.png" --full-redraw
  if ! cmp -s "$work/retained.png" "$work/whole.png"; then
    echo "FAIL the last frame differs with --full-redraw"
    failures=$((failures + 1))
  fi
}

# A screenshot that cannot be written fails the run, and never leaves a
# part-written picture where a good one was.
screenshot_write_failures() {
  local run=(--headless --frames 2 --data-dir "$work/data")
  check 1 "cannot write the screenshot /dev/full: cannot write: No space left on device" \
    "${run[@]}" --screenshot /dev/full
  check 1 "cannot write the screenshot $work/none/shot.png: cannot create a file in" \
    "${run[@]}" --screenshot "$work/none/shot.png"
  mkdir -p "$work/shots"
  check 0 "screenshot written to $work/shots/shot.png" "${run[@]}" --screenshot "$work/shots/shot.png"
  cp "$work/shots/shot.png" "$work/good.png"
  # A disk that fills part way: a file-size limit far below a picture, with
  # its signal ignored so that the write fails instead of killing the game.
  (
    trap '' XFSZ
    ulimit -f 4
    check 1 "cannot write the screenshot $work/shots/shot.png: cannot write: File too large" \
      "${run[@]}" --scene StageScene --screenshot "$work/shots/shot.png"
    exit "$failures"
  ) || failures=$((failures + 1))
  cmp -s "$work/shots/shot.png" "$work/good.png" || { echo "FAIL the good picture was replaced"; failures=$((failures + 1)); }
  [ "$(ls "$work/shots")" = "shot.png" ] || { echo "FAIL left beside it: $(ls "$work/shots")"; failures=$((failures + 1)); }
}

case "$case_name" in
  unknown-flag) expect_usage_and_status 2 --no-such-flag ;;
  missing-value) expect_usage_and_status 2 --frames ;;
  bad-ads-mode) expect_usage_and_status 2 --ads always ;;
  empty-channel) expect_usage_and_status 2 --channel "" ;;
  help) expect_usage_and_status 0 --help ;;
  bad-seed)
    for seed in -1 4294967296 12abc 1.5 +3 ""; do expect_usage_and_status 2 --seed "$seed"; done
    expect_usage_and_status 2 --seed
    expect_usage_and_status 0 --seed 4294967295 --help ;;
  hostile-options) hostile_options ;;
  accepted-edges) accepted_edges ;;
  full-redraw) full_redraw ;;
  screenshot-write-failures) screenshot_write_failures ;;
  *) echo "unknown case $case_name"; exit 1 ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
