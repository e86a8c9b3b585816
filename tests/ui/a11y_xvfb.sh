#!/usr/bin/env bash
# The windows' accessibility tree read over AT-SPI, as a screen reader reads it
# (a11y_tree.py says what is checked), in Polish and in English: the program on a
# virtual display with a session D-Bus and the accessibility bus, Qt's
# accessibility on; skipped (77) where those tools are missing.
# usage: a11y_xvfb.sh ZORVANE EXAMPLES_DIR OUT_DIR
set -euo pipefail

. "$(dirname "$0")/xvfb_preamble.sh" 1920x1080x24 "$@"
shift
zorvane=$1 examples=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v dbus-launch >/dev/null || [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "SKIPPED: dbus-launch, at-spi-bus-launcher or pyatspi is missing (scripts/install-deps.sh installs them)"
  exit 77
fi

eval "$(dbus-launch --sh-syntax)"
"$launcher" --launch-immediately >"$out/a11y-bus.log" 2>&1 &
bus=$!
pid=""
trap 'kill $pid $bus $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$examples"
status=0
for run in "C pl" "en_US.UTF-8 en"; do
  read -r lang language <<<"$run"
  echo "== LANG=$lang"
  LANG=$lang LANGUAGE= LC_ALL= LC_MESSAGES= "$zorvane" 1.txt 2>"$out/a11y-zorvane-$language.log" &
  pid=$!
  /usr/bin/python3 "$here/a11y_tree.py" "$pid" "$language" || status=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
exit $status
