#!/usr/bin/env bash
# The executable's saves on a full disk and in a read-only data folder. On a
# profile with level 1 won, the game wins level 2 by its solution replay
# while no save can be written; the replay must pass (the win holds in the
# session), the save file must be the old one byte for byte, the failure
# must be logged (once per write, not every frame), and the next run, with
# the disk writable again, must save level 2 as won.
#   save_disk_faults.sh ZARN ZARN_SAVE REPLAY_DIR full-disk|file-size-limit|read-only
# Exits 77 (skipped) when the machine offers no way to make the fault.
set -uo pipefail
zarn=$1
zarn_save=$2
replays=$3
fault=$4
work=$(mktemp -d)
profile=$work/profile
mkdir -p "$profile"
cleanup() {
  if [ -n "${mounted:-}" ]; then umount "$profile" 2>/dev/null; fi
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "$fault: $*"; [ -f "$work/run.log" ] && tail -20 "$work/run.log"; exit 1; }
won() { grep -q "\"$1\":{\"ID\":\"$1\",\"Type\":2" <<<"$("$zarn_save" decode "$profile/UserData.zarn")"; }

# Runs the game on the profile; the log goes through a pipe, which no file
# size limit or full disk can stop.
play() {  # play LEVEL [WRAPPER...]
  local level=$1
  shift
  "$@" "$zarn" --headless --replay "$replays/Level$level.json" --data-dir "$profile" 2>&1 | cat >"$work/run.log"
  return "${PIPESTATUS[0]}"
}

play 1 || fail "level 1 did not win on a working disk"
won 1 || fail "level 1 is not saved as won"
cp -p "$profile/UserData.zarn" "$work/before.zarn"

case $fault in
  file-size-limit)
    # Every write to a file fails (EFBIG), as on a disk with no space left
    # for this process.
    play 2 bash -c 'ulimit -f 0; exec "$@"' limit
    status=$?
    ;;
  full-disk)
    # A real full disk: the profile on a small memory file system filled to
    # the last block, in a mount namespace of its own.
    if ! unshare --user --map-root-user --mount true 2>/dev/null && ! unshare --mount true 2>/dev/null; then
      echo "full-disk: skipped: no mount namespace can be made here (unshare refused)"
      exit 77
    fi
    ns=(unshare --mount)
    [ "$(id -u)" -ne 0 ] && ns=(unshare --user --map-root-user --mount)
    "${ns[@]}" bash -c '
      set -e
      profile=$1 zarn=$2 replay=$3 log=$4
      cp -a "$profile" "$profile.keep"
      mount -t tmpfs -o size=256k zarn-full "$profile"
      cp -a "$profile.keep/." "$profile/"
      dd if=/dev/zero of="$profile/filler" bs=4k 2>/dev/null || true
      set +e
      "$zarn" --headless --replay "$replay" --data-dir "$profile" 2>&1 | cat >"$log"
      status=${PIPESTATUS[0]}
      rm -f "$profile/filler"
      cp -a "$profile/." "$profile.keep/"
      umount "$profile"
      rm -rf "$profile"
      mv "$profile.keep" "$profile"
      exit $status' full "$profile" "$zarn" "$replays/Level2.json" "$work/run.log"
    status=$?
    grep -q "No space left on device" "$work/run.log" || fail "the write did not fail for lack of space"
    ;;
  read-only)
    # The profile bind-mounted read-only in a mount namespace (EROFS): binds
    # the superuser as well, which file permissions do not.
    if unshare --mount true 2>/dev/null || unshare --user --map-root-user --mount true 2>/dev/null; then
      ns=(unshare --mount)
      unshare --mount true 2>/dev/null || ns=(unshare --user --map-root-user --mount)
      play 2 "${ns[@]}" bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && shift && exec "$@"' \
        ro "$profile"
      status=$?
      grep -q "Read-only file system" "$work/run.log" || fail "the write did not fail on a read-only file system"
    elif [ "$(id -u)" -ne 0 ]; then
      chmod a-w "$profile"
      play 2
      status=$?
      chmod u+w "$profile"
    else
      echo "read-only: skipped: the superuser ignores permissions and no mount namespace can be made here"
      exit 77
    fi
    ;;
  *)
    echo "unknown fault '$fault'"
    exit 2
    ;;
esac

[ "$status" -eq 0 ] || fail "the game did not win level 2 with the disk failing (status $status)"
grep -q "Failed to write save file" "$work/run.log" || fail "the failed save was not logged"
writes=$(grep -c "Failed to write save file" "$work/run.log")
# A handful of writes (the win, the achievements found on the way), far
# fewer than the run's frames.
[ "$writes" -le 10 ] || fail "the failure was logged $writes times"
cmp -s "$profile/UserData.zarn" "$work/before.zarn" || fail "the save file changed although no write succeeded"
ls "$profile"/*.tmp* >/dev/null 2>&1 && fail "a temporary file was left: $(ls "$profile")"

# The disk recovers: the next run saves.
play 2 || fail "level 2 did not win once the disk recovered"
won 2 || fail "the save after the recovery does not mark level 2 won"
won 1 || fail "the save after the recovery lost level 1"
echo "$fault: the game played on, the old save stayed whole, and the next save after the recovery succeeded"
