#!/usr/bin/env bash
# The real program on a virtual X display under a window manager (openbox), driven
# by real pointer events and key presses:
#  1. at screen scale 2, with the main window at odd and even screen pixels, every
#     screen pixel of a cell reads that cell in the title (the picture's last pixel
#     too), and "Dodaj obiekt..." opened at a right-click on any pixel of a cell
#     offers that cell (the object added and saved with Ctrl+S holds it);
#  2. at scale 1, the whole run without the mouse: load with Ctrl+O, compute and
#     draw with Enter, select an object with N, move it with the arrows (a held key
#     too), edit it with F2, add one with Insert, remove one with Delete, undo with
#     Ctrl+Z, save with Ctrl+S, and save the picture through the menu's Alt keys in
#     a folder of 300 files, typing the name quickly; the saved file must hold the
#     edits, the PNG what zorvane-render draws for it, and the save dialog's
#     completion list must be gone (the picture's readout answers the pointer).
# usage: e2e_keys_xvfb.sh ZORVANE ZORVANE_RENDER SCREENSHOTCHECK EXAMPLES_DIR OUT_DIR
set -euo pipefail

. "$(dirname "$0")/xvfb_preamble.sh" 2600x2000x24 "$@"
shift
zorvane=$1 render=$2 check=$3 examples=$4 out=$5
mkdir -p "$out"
out=$(cd "$out" && pwd)
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

openbox >"$out/keys-openbox.log" 2>&1 &
wm=$!
pid=
trap 'if [ -n "$pid" ]; then kill $pid 2>/dev/null || true; fi; kill $wm 2>/dev/null || true' EXIT

scratch="$out/keys"
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$examples/1.txt" "$scratch/1.txt"
cd "$scratch"

start() { # SCALE
  QT_SCALE_FACTOR=$1 "$zorvane" 2>>"$out/keys-zorvane.log" &
  pid=$!
  conf=$(timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^Konfiguracja')
  main=$(timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^Zorvane$')
  # Let the window manager settle the windows' places and which one is active.
  sleep 2
}

# Moves a window, again until the window manager has done it.
move() { # WINDOW LEFT TOP
  local X=0 Y=0 WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 10); do
    xdotool windowmove "$1" "$2" "$3" || true
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$1")"
    if [ $((X - $2)) -ge -1 ] && [ $((X - $2)) -le 1 ] && [ $((Y - $3)) -ge -40 ] && [ $((Y - $3)) -le 40 ]; then
      return 0
    fi
  done
}

stop() {
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  pid=
}

# Prints "LEFT TOP" of the reference picture on the screen, searched near the main
# window.
find_picture() { # REFERENCE SHOT
  local X Y WIDTH HEIGHT SCREEN WINDOW found
  eval "$(xdotool getwindowgeometry --shell "$main")"
  local left=$((X > 60 ? X - 60 : 0)) top=$((Y > 60 ? Y - 60 : 0))
  for _ in $(seq 8); do
    import -window root "$2"
    convert "$2" -crop 1300x1400+$left+$top +repage "$2.crop.png"
    if found=$("$check" "$2.crop.png" "$1" 2>/dev/null); then
      read -r l t <<<"$found"
      echo "$((left + l)) $((top + t))"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

title_is() { # EXPECTED-PREFIX
  local title=""
  for _ in $(seq 20); do
    title=$(xdotool getwindowname "$main")
    case "$title" in "$1"*) return 0 ;; esac
    sleep 0.1
  done
  echo "$title"
  return 1
}

# --- 1. scale 2 ------------------------------------------------------------------
"$render" --threads -o "$out/keys-reference.png" 1.txt
convert "$out/keys-reference.png" -scale 200% "$out/keys-reference-2.png"
start 2
# The program starts in the file name: five Enters load, compute and draw.
for _ in 1 2 3 4 5; do
  xdotool key --delay 80 Return
done
sleep 1
move "$conf" 1400 900
failures=0
for position in "301 101" "300 100" "302 103" "303 102"; do
  read -r wx wy <<<"$position"
  move "$main" "$wx" "$wy"
  sleep 0.3
  if ! found=$(find_picture "$out/keys-reference-2.png" "$out/keys-scale2.png"); then
    echo "FAIL: at scale 2 the picture of 1.txt is not on the screen (see $out/keys-scale2.png)"
    exit 1
  fi
  read -r left top <<<"$found"
  for cell in "150 250" "400 100" "499 499" "0 0"; do
    read -r cx cy <<<"$cell"
    for d in "0 0" "1 0" "0 1" "1 1"; do
      read -r dx dy <<<"$d"
      # From outside the cell, as a person's pointer comes.
      xdotool mousemove $((left + 2 * cx + dx)) $((top + 2 * cy + dy + 5))
      xdotool mousemove $((left + 2 * cx + dx)) $((top + 2 * cy + dy))
      if ! got=$(title_is "x, y: $cx, $cy "); then
        echo "FAIL: window at $wx,$wy: screen pixel +$dx,+$dy of cell ($cx, $cy) reads '$got'"
        failures=$((failures + 1))
      fi
    done
  done
  # Right of the picture's last pixel: nothing new.
  xdotool mousemove $((left + 999)) $((top + 999))
  title_is "x, y: 499, 499 " >/dev/null || { echo "FAIL: the picture's last pixel reads nothing"; failures=$((failures + 1)); }
  xdotool mousemove $((left + 1000)) $((top + 999))
  sleep 0.3
  case "$(xdotool getwindowname "$main")" in
    "x, y: 499, 499 "*) ;;
    *) echo "FAIL: right of the picture reads $(xdotool getwindowname "$main")"; failures=$((failures + 1)) ;;
  esac
  echo "scale 2, window at $wx,$wy: picture at $left,$top read"
done
# "Dodaj obiekt..." at the lower right pixel of cell (400, 100), the window at an
# odd place; the dialog's values taken with Enter, then saved.
move "$main" 301 101
sleep 0.3
found=$(find_picture "$out/keys-reference-2.png" "$out/keys-scale2.png")
read -r left top <<<"$found"
xdotool mousemove $((left + 801)) $((top + 201))
sleep 0.3
xdotool click 3
sleep 0.7
xdotool key d
timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^Obiekt$' >/dev/null
sleep 0.5
xdotool key Return
sleep 0.5
xdotool key ctrl+s
expected=$(printf 'plus\n150\n250\n10\nminus\n350\n250\n-10\nobiekt 3\n400\n100\n10\n//End\n')
for _ in $(seq 20); do
  [ "$(cat 1.txt)" = "$expected" ] && break
  sleep 0.25
done
if [ "$(cat 1.txt)" != "$expected" ]; then
  echo "FAIL: the object added at a pixel of (400, 100) at scale 2 was saved as:"
  cat 1.txt
  failures=$((failures + 1))
fi
stop
if [ $failures -gt 0 ]; then
  exit 1
fi
cp "$examples/1.txt" 1.txt

# --- 2. the whole run without the mouse, scale 1 -----------------------------------
mkdir -p many
for n in $(seq 300); do : >"many/plik$n.png"; done
start 1
move "$conf" 1400 100
move "$main" 300 100
sleep 0.5
xdotool windowactivate --sync "$conf"
sleep 0.3
# Ctrl+O: the file dialog, a name typed, Enter; the file loads at once.
xdotool key ctrl+o
timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^(Otwórz|Open)$' >/dev/null
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$scratch/1.txt"
xdotool key Return
sleep 1
# The focus is on "Licz": compute, draw.
xdotool key --delay 300 Return Return
"$render" -o "$out/keys-reference-1.png" 1.txt
if ! found=$(find_picture "$out/keys-reference-1.png" "$out/keys-flow-drawn.png"); then
  echo "FAIL: loaded with Ctrl+O, Enter and Enter do not draw 1.txt (see $out/keys-flow-drawn.png)"
  exit 1
fi
read -r left top <<<"$found"
# To the main window, as the window manager's keys would.
xdotool windowactivate --sync "$main"
sleep 0.3
xdotool key n                  # "plus", at (150, 250)
title_is "x, y: 150, 250 " >/dev/null || { echo "FAIL: N does not select plus"; exit 1; }
xdotool key --delay 100 Right Right shift+Down   # (152, 260)
# A held key: its repeats are one step of the undo.
xdotool keydown Up
sleep 0.8
xdotool keyup Up
sleep 0.3
title=$(xdotool getwindowname "$main")
held=$(sed -n 's/^x, y: 152, \([0-9]*\) .*/\1/p' <<<"$title")
if [ -z "$held" ] || [ "$held" -ge 260 ]; then
  echo "FAIL: holding Up did not move plus up (title '$title')"
  exit 1
fi
xdotool key ctrl+z             # the whole hold back: (152, 260)
title_is "x, y: 152, 260 " || { echo "FAIL: Ctrl+Z after a held key (held to $held)"; exit 1; }
# F2: "Obiekt"; C from 10 to 20.
xdotool key F2
timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^Obiekt$' >/dev/null
sleep 0.3
xdotool key Tab Tab Tab ctrl+a
xdotool type "20"
xdotool key Return
sleep 0.5
# Insert: a new object at plus's cell, moved in the dialog to (300, 100).
xdotool key Insert
timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^Obiekt$' >/dev/null
sleep 0.3
xdotool key Tab ctrl+a
xdotool type "300"
xdotool key Tab ctrl+a
xdotool type "100"
xdotool key Return
sleep 0.5
# Delete "minus" (the second), then undo that, then delete it again for good:
xdotool key --delay 150 p Delete
sleep 0.3
xdotool key ctrl+z
sleep 0.3
xdotool key --delay 150 n n Delete
sleep 0.3
xdotool key ctrl+s
expected=$(printf 'plus\n152\n260\n20\nobiekt 3\n300\n100\n10\n//End\n')
for _ in $(seq 20); do
  [ "$(cat 1.txt)" = "$expected" ] && break
  sleep 0.25
done
if [ "$(cat 1.txt)" != "$expected" ]; then
  echo "FAIL: after the keyboard edits 1.txt holds:"
  cat 1.txt
  import -window root "$out/keys-flow-edits.png"
  exit 1
fi
import -window root "$out/keys-flow-edited.png"
# The picture: "Plik" (Alt+P) -> "Zapisz obraz..." (p), in a folder of 300 files,
# the name typed quickly over the offered one, Enter.
xdotool windowactivate --sync "$conf"
sleep 0.3
windows_before=$(xdotool search --onlyvisible --pid $pid | wc -l)
xdotool key alt+p
sleep 0.5
xdotool key p
if ! timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^(Zachowaj jako|Save As)$' >/dev/null; then
  import -window root "$out/keys-flow-menu.png"
  echo "FAIL: Alt+P, P did not open the picture's save dialog (see $out/keys-flow-menu.png)"
  exit 1
fi
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$scratch/many/plik"
sleep 1 # the completion list shows
xdotool type --delay 5 "1-edited"
xdotool key Return
for _ in $(seq 20); do
  [ -s many/plik1-edited.png ] && break
  sleep 0.25
done
if [ ! -s many/plik1-edited.png ]; then
  echo "FAIL: the picture was not saved as many/plik1-edited.png"
  import -window root "$out/keys-flow-save.png"
  exit 1
fi
sleep 0.5
windows_after=$(xdotool search --onlyvisible --pid $pid | wc -l)
import -window root "$out/keys-flow-saved.png"
if [ "$windows_after" -gt "$windows_before" ]; then
  echo "FAIL: a window stayed open after the save (the completion list?): see $out/keys-flow-saved.png"
  exit 1
fi
# Nothing lies over the windows: the readout answers the pointer.
xdotool mousemove $((left + 120)) $((top + 30))
xdotool mousemove $((left + 100)) $((top + 30))
title_is "x, y: 100, 30 " >/dev/null || { echo "FAIL: the readout does not answer after the save"; exit 1; }
"$render" -o "$out/keys-reference-edited.png" 1.txt
if ! "$check" many/plik1-edited.png "$out/keys-reference-edited.png" >/dev/null; then
  echo "FAIL: the saved picture is not what zorvane-render draws for the saved file"
  exit 1
fi
stop
echo "PASS"
