#!/usr/bin/env bash
# zarn-save's verbs for the plug-in configuration resources:
#   config_verbs.sh ZARN_SAVE ASSETS
set -uo pipefail
zarn_save=$1
assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# The shipped resources decipher with the build's key into JSON objects.
for cfg in ZRADSCfg ZRAnalyticsCfg ZROtherSDKCfg; do
  text=$("$zarn_save" config-decode "$assets/$cfg.bytes") || fail "$cfg does not decipher"
  [[ $text == \{* ]] || fail "$cfg deciphers to something else: $text"
done

# A text enciphered and deciphered again is unchanged, with either key.
printf '{"file": "analytics.log"}\n' | "$zarn_save" config-encode "$work/a.bytes" || fail "encode failed"
[ "$("$zarn_save" config-decode "$work/a.bytes")" = '{"file": "analytics.log"}' ] || fail "round trip changed the text"
printf 'x' | "$zarn_save" --key other config-encode "$work/b.bytes" || fail "encode with --key failed"
[ "$("$zarn_save" --key other config-decode "$work/b.bytes")" = 'x' ] || fail "round trip with --key changed the text"

# The wrong key, a damaged file, a missing file and no text fail with status 1 and say why.
"$zarn_save" config-decode "$work/b.bytes" 2>"$work/err" && fail "deciphered with the wrong key"
grep -q "does not decipher" "$work/err" || fail "no reason given: $(cat "$work/err")"
head -c 5 "$work/a.bytes" >"$work/c.bytes"
"$zarn_save" config-decode "$work/c.bytes" 2>/dev/null && fail "a damaged file deciphered"
"$zarn_save" config-decode "$work/none.bytes" 2>/dev/null && fail "a missing file deciphered"
"$zarn_save" config-encode "$work/d.bytes" </dev/null 2>/dev/null && fail "encoded no text"
[ -e "$work/d.bytes" ] && fail "a file was written for no text"
exit 0
