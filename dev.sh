#!/usr/bin/env bash
# The quick start: install what is missing, build, and test (or run).
#   ./dev.sh test   every test: the dev preset, a 60-second fuzzing session of the
#                   objects-file reader, then everything again under the address,
#                   undefined-behaviour and leak checkers
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

usage() { echo "usage: ./dev.sh test" >&2; exit 2; }
[ $# -ge 1 ] || usage

scripts/install-deps.sh
case "$1" in
  test)
    cmake --workflow --preset dev
    scripts/fuzz.sh 60
    cmake --workflow --preset asan
    ;;
  *) usage ;;
esac
