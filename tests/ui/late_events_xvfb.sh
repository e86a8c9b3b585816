#!/usr/bin/env bash
# A drag whose events the program handles late: the program is stopped while the
# pointer presses on "plus", moves it 50 cells down and right, lets go and moves on
# far away; once it runs again, the press, the moves and the release must be taken
# where each happened, so the saved file holds "plus" at (200, 300) (asked of the X
# server when handled, the press found no object under the pointer's new place).
# usage: late_events_xvfb.sh ZORVANE ZORVANE_RENDER SCREENSHOTCHECK EXAMPLES_DIR OUT_DIR
set -euo pipefail

. "$(dirname "$0")/xvfb_preamble.sh" 1100x720x24 "$@"
shift
zorvane=$1 render=$2 check=$3 examples=$4 out=$5
mkdir -p "$out"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

scratch="$out/late-events"
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$examples/1.txt" "$scratch/1.txt"
"$render" --threads -o "$out/late-reference.png" "$scratch/1.txt"

openbox >"$out/late-openbox.log" 2>&1 &
wm=$!
cd "$scratch"
"$zorvane" 2>"$out/late-zorvane.log" &
pid=$!
trap 'kill -CONT $pid 2>/dev/null || true; kill $pid 2>/dev/null || true; kill $wm 2>/dev/null || true' EXIT

timeout 20 xdotool search --sync --onlyvisible --name '^Konfiguracja' >/dev/null
timeout 20 xdotool search --sync --onlyvisible --name '^Zorvane$' >/dev/null
sleep 1
for _ in 1 2 3 4 5; do
  xdotool key --delay 50 Return
done
found=""
for _ in $(seq 40); do
  sleep 0.5
  import -window root "$out/late-screenshot.png"
  if found=$("$check" "$out/late-screenshot.png" "$out/late-reference.png"); then
    break
  fi
  found=""
done
if [ -z "$found" ]; then
  echo "FAIL: the field of 1.txt is not on the screen (see $out/late-screenshot.png)"
  exit 1
fi
read -r left top <<<"$found"

xdotool mousemove $((left + 150)) $((top + 250))
sleep 0.5
kill -STOP $pid
xdotool mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove $((left + 150 + step * 5)) $((top + 250 + step * 5))
done
xdotool mouseup 1
xdotool mousemove $((left + 430)) $((top + 40))
kill -CONT $pid
sleep 1
xdotool key ctrl+s
expected=$(printf 'plus\n200\n300\n10\nminus\n350\n250\n-10\n//End\n')
for _ in $(seq 20); do
  [ "$(cat "$scratch/1.txt")" = "$expected" ] && break
  sleep 0.25
done
if [ "$(cat "$scratch/1.txt")" != "$expected" ]; then
  echo "FAIL: after a drag handled late and Ctrl+S the file holds:"
  cat "$scratch/1.txt"
  exit 1
fi
echo "the drag handled late moved plus to (200, 300)"
