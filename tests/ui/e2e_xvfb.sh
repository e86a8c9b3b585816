#!/usr/bin/env bash
# The real program on a virtual X display: the typical run driven by five real
# Return key presses (file name -> load -> compute -> draw -> threads), then a
# screenshot must show the field of examples/1.txt as zorvane-render draws it, and a
# real mouse move over the picture must show the readout in the title.
# usage: e2e_xvfb.sh ZORVANE ZORVANE_RENDER SCREENSHOTCHECK EXAMPLES_DIR OUT_DIR
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "SKIPPED: xvfb-run is not installed (Debian package xvfb; scripts/install-deps.sh installs it)"
    exit 77
  fi
  exec xvfb-run -a -s "-screen 0 1100x720x24" "$0" --inside "$@"
fi
shift
zorvane=$1 render=$2 check=$3 examples=$4 out=$5
mkdir -p "$out"
unset QT_QPA_PLATFORM

cd "$examples"
"$render" --threads -o "$out/e2e-reference.png" 1.txt
"$zorvane" 2>"$out/e2e-zorvane.log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

conf=$(timeout 20 xdotool search --sync --onlyvisible --name '^Konfiguracja')
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zorvane$')
xdotool windowfocus --sync "$conf"
for _ in 1 2 3 4 5; do
  xdotool key --delay 50 Return
done

# The keys are handled one after another; wait until the picture stands.
found=""
for _ in $(seq 40); do
  sleep 0.5
  import -window root "$out/e2e-screenshot.png"
  if found=$("$check" "$out/e2e-screenshot.png" "$out/e2e-reference.png"); then
    break
  fi
  found=""
done
if [ -z "$found" ]; then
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
echo "PASS"
