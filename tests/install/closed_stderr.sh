#!/bin/sh
# closed_stderr.sh GAME
#
# A game started with its standard error on a pipe whose reader has gone (as a
# launcher may leave it) still starts, writes its screenshot and saves on quit,
# rather than dying at its first log line.
set -eu
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The reader exits at once; the game starts a second later, so every write to
# its standard error finds the pipe closed.
{
  sleep 1
  rc=0
  SDL_VIDEODRIVER=offscreen "$game" --headless --store "$tmp/save.sqlite" --screenshot "$tmp/shot.png" \
    >"$tmp/out" || rc=$?
  echo $rc >"$tmp/rc"
} 2>&1 | true
[ "$(cat "$tmp/rc")" = 0 ] || { echo "FAIL: the game exited with $(cat "$tmp/rc")"; exit 1; }
[ -s "$tmp/shot.png" ] || { echo "FAIL: no screenshot"; exit 1; }
[ -s "$tmp/save.sqlite" ] || { echo "FAIL: no save"; exit 1; }
echo "closed standard error: the game ran to its end and saved"
