#!/usr/bin/env bash
# The quick start: install what is missing, build, and test (or run).
#   ./dev.sh test   every test: the dev preset, the page in headless Chromium
#                   (scripts/web-test.sh), the Debian package built and checked, a
#                   60-second fuzzing session of the objects-file reader, then
#                   everything again under the address, undefined-behaviour and
#                   leak checkers
#   ./dev.sh run    build the dev preset and start the program in examples/, where
#                   the default file name "1.txt" finds the example
#   ./dev.sh web    build the page (the `web` preset) into build/web/ and serve it on
#                   http://127.0.0.1:8080/ (PORT=... for another port) until stopped
#   ./dev.sh package
#                   build the Debian package build/zorvane_<version>_amd64.deb
#                   (the "package" preset: the release build, installed under /usr)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

usage() { echo "usage: ./dev.sh test|run|web|package" >&2; exit 2; }
[ $# -ge 1 ] || usage

# The package of the current version alone, so that build/zorvane_*.deb names one file.
package() {
  rm -f build/zorvane_*.deb
  cmake --workflow --preset package
}

scripts/install-deps.sh
case "$1" in
  test)
    cmake --workflow --preset dev
    scripts/web-test.sh
    package
    tests/packaging/package_test.sh build/zorvane_*.deb build/package/src/cli/zorvane-render
    scripts/fuzz.sh 60
    cmake --workflow --preset asan
    ;;
  run)
    cmake --preset dev
    # Only what it starts and what its messages point to; the tests build with "test".
    cmake --build --preset dev --target zorvane zorvane-render
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the windows cannot open." >&2
      echo "To draw without windows use zorvane-render, e.g.:" >&2
      echo "  build/dev/src/cli/zorvane-render -o field.png examples/1.txt" >&2
      exit 1
    fi
    cd examples
    exec ../build/dev/src/ui/zorvane
    ;;
  web)
    # emscripten's optimizer runs under node and needs Debian's acorn on node's path.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    cmake --preset web
    cmake --build --preset web
    port="${PORT:-8080}"
    echo "The page: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
    ;;
  package) package ;;
  *) usage ;;
esac
