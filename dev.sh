#!/usr/bin/env bash
# The quick start: install what is missing, build, and test (or run).
#   ./dev.sh test   every test, in the dev preset
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

usage() { echo "usage: ./dev.sh test" >&2; exit 2; }
[ $# -ge 1 ] || usage

scripts/install-deps.sh
case "$1" in
  test)
    cmake --workflow --preset dev
    ;;
  *) usage ;;
esac
