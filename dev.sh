#!/usr/bin/env bash
# The quick start: install what is missing, build, and test (or run).
#   ./dev.sh test   every test: the dev preset, the Debian package built and
#                   checked, a 60-second fuzzing session of the objects-file reader,
#                   then everything again under the address, undefined-behaviour
#                   and leak checkers
#   ./dev.sh run    build the dev preset and start the program in examples/, where
#                   the default file name "1.txt" finds the example
#   ./dev.sh package
#                   build the Debian package build/zorvane_<version>_amd64.deb
#                   (the "package" preset: the release build, installed under /usr)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

usage() { echo "usage: ./dev.sh test|run|package" >&2; exit 2; }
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
  package) package ;;
  *) usage ;;
esac
