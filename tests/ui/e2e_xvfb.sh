#!/usr/bin/env bash
# The real program on a virtual X display under a window manager (openbox), driven
# by real key presses and mouse moves; nothing gives a window the focus before the
# run, so the program itself must start in the file name:
#  1. five Return presses (file name -> load -> compute -> draw -> threads), then a
#     screenshot must show the field of examples/1.txt as zorvane-render draws it;
#  2. a real mouse move over the picture must show the readout in the title;
#  3. the "^" file dialog, twice: a name typed while the completion list shows and
#     taken with Return, then another typed over the old one; a click in the file
#     name and four Returns must then draw ring.txt (a list left open would take a
#     key, an appended name would fail to load);
#  4. editing: a copy of 1.txt in a scratch folder is loaded, computed and drawn, its
#     first object dragged with real mouse events and the file saved with Ctrl+S;
#     the saved file must hold the moved object and the screen must show what
#     zorvane-render draws for it;
#  5. closing the main window: the time until the process has ended is logged.
# usage: e2e_xvfb.sh ZORVANE ZORVANE_RENDER SCREENSHOTCHECK EXAMPLES_DIR OUT_DIR
set -euo pipefail

. "$(dirname "$0")/xvfb_preamble.sh" 1100x720x24 "$@"
shift
zorvane=$1 render=$2 check=$3 examples=$4 out=$5
mkdir -p "$out"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

openbox >"$out/e2e-openbox.log" 2>&1 &
wm=$!
cd "$examples"
"$render" --threads -o "$out/e2e-reference.png" 1.txt
"$render" -o "$out/e2e-reference-ring.png" ring.txt
"$zorvane" 2>"$out/e2e-zorvane.log" &
pid=$!
trap 'kill $pid 2>/dev/null || true; kill $wm 2>/dev/null || true' EXIT

conf=$(timeout 20 xdotool search --sync --onlyvisible --name '^Konfiguracja')
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zorvane$')
# Let the window manager settle which window is active.
sleep 1

# Waits until the screen shows the reference picture; prints "LEFT TOP".
wait_for_picture() {
  local reference=$1 shot=$2 found=""
  for _ in $(seq 40); do
    sleep 0.5
    import -window root "$shot"
    if found=$("$check" "$shot" "$reference"); then
      echo "$found"
      return 0
    fi
  done
  return 1
}

for _ in 1 2 3 4 5; do
  xdotool key --delay 50 Return
done
if ! found=$(wait_for_picture "$out/e2e-reference.png" "$out/e2e-screenshot.png"); then
  echo "FAIL: the screen does not show the field of 1.txt (see $out/e2e-screenshot.png)"
  exit 1
fi
echo "the picture stands at $found"

read -r left top <<<"$found"
xdotool mousemove $((left + 250)) $((top + 260))
xdotool mousemove $((left + 250)) $((top + 250))
for _ in $(seq 20); do
  title=$(xdotool getwindowname "$main")
  case "$title" in "x, y: 250, 250 "*) break ;; esac
  sleep 0.25
done
echo "title: $title"
case "$title" in
  "x, y: 250, 250 0"[.,]"002"*) ;;
  *) echo "FAIL: the readout at (250, 250) is not in the title"; exit 1 ;;
esac

# The configuration window's client area: "^" lies at (368, 0), the file name at
# (0, 0), each 17 or more pixels high.
eval "$(xdotool getwindowgeometry --shell "$conf")"
open_dialog_and_type() {
  xdotool mousemove $((X + 376)) $((Y + 8)) click 1
  if ! timeout 20 xdotool search --sync --onlyvisible --name '^(Otwórz|Open)$' >/dev/null; then
    echo "FAIL: the file dialog did not open (see $out/e2e-dialog.png)"
    import -window root "$out/e2e-dialog.png"
    exit 1
  fi
  sleep 0.5
  xdotool type --delay 30 "$1"
  sleep 1 # the completion list shows
  xdotool key Return
  sleep 0.5
}
open_dialog_and_type "$examples/1.tx"
open_dialog_and_type "$examples/ring.txt"
xdotool mousemove $((X + 100)) $((Y + 10)) click 1
for _ in 1 2 3 4; do
  xdotool key --delay 50 Return
done
if ! found=$(wait_for_picture "$out/e2e-reference-ring.png" "$out/e2e-screenshot-ring.png"); then
  echo "FAIL: after the file dialog the screen does not show the field of ring.txt" \
       "(see $out/e2e-screenshot-ring.png)"
  exit 1
fi
echo "after the file dialog the picture of ring.txt stands at $found"

# Editing: drag "plus" from (150, 250) to (200, 300), save, compare.
scratch="$out/e2e-edit"
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$examples/1.txt" "$scratch/1.txt"
xdotool mousemove $((X + 100)) $((Y + 10)) click 1
xdotool key ctrl+a
xdotool type --delay 10 "$scratch/1.txt"
for _ in 1 2 3 4; do
  xdotool key --delay 50 Return
done
# "Rysuj" without the threads, as zorvane-render draws it without --threads.
"$render" -o "$out/e2e-reference-plain.png" "$scratch/1.txt"
if ! found=$(wait_for_picture "$out/e2e-reference-plain.png" "$out/e2e-screenshot-before-edit.png"); then
  echo "FAIL: the copy of 1.txt was not drawn (see $out/e2e-screenshot-before-edit.png)"
  exit 1
fi
read -r left top <<<"$found"
drag_and_save() {
  xdotool mousemove $((left + 150)) $((top + 250))
  sleep 0.3
  xdotool mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove $((left + 150 + step * 5)) $((top + 250 + step * 5))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
  xdotool key ctrl+s
  for _ in $(seq 20); do
    [ "$(cat "$scratch/1.txt")" = "$expected" ] && return 0
    sleep 0.25
  done
  return 1
}
expected=$(printf 'plus\n200\n300\n10\nminus\n350\n250\n-10\n//End\n')
# Under the sanitizers on a loaded machine one drag in many was seen not to reach
# the file; a second try, logged, tells such a stall from a drag that never works.
if ! drag_and_save; then
  import -window root "$out/e2e-screenshot-drag-retry.png"
  echo "the drag or the save did not reach the file within 5 s; trying once more" \
       "(see $out/e2e-screenshot-drag-retry.png)"
  drag_and_save || true
fi
if [ "$(cat "$scratch/1.txt")" != "$expected" ]; then
  echo "FAIL: after the drag and Ctrl+S the file holds:"
  cat "$scratch/1.txt"
  exit 1
fi
"$render" -o "$out/e2e-reference-edited.png" "$scratch/1.txt"
if ! found=$(wait_for_picture "$out/e2e-reference-edited.png" "$out/e2e-screenshot-edited.png"); then
  echo "FAIL: after the drag the screen does not show the field of the saved file" \
       "(see $out/e2e-screenshot-edited.png)"
  exit 1
fi
echo "after the drag and the save the picture of the saved file stands at $found"

# Closing the main window ends the program; the windows vanish at once, the
# process should follow within a fraction of a second. (Measured here, where this
# script is its parent and collects it at once; a program started detached stays a
# zombie until the system's first process collects it, which can take over a second.)
xdotool windowactivate --sync "$main"
start=$(date +%s.%N)
xdotool key alt+F4
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.01
done
wait $pid || true
end=$(date +%s.%N)
echo "exit: the process ended $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') s after the main window was closed"
echo "PASS"
