#!/usr/bin/env bash
# Checks of the game executable's command line: cli_test.sh ZARN CASE
set -uo pipefail
zarn=$1
case_name=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT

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
  *) echo "unknown case $case_name"; exit 1 ;;
esac
