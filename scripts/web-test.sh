#!/usr/bin/env bash
# The page's browser test: builds the `web` preset (the page into build/web), installs
# the test's Node packages from tests/web/package-lock.json when they are missing or
# older than it, and drives the page in headless Chromium against the dev preset's
# zorvane-render (build it first: `cmake --workflow --preset dev` does).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# emscripten's optimizer runs under node and needs Debian's acorn on node's path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cmake --preset web
cmake --build --preset web

(
  cd tests/web
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    # puppeteer-core drives the system's Chromium and downloads no browser.
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
  fi
)
status=0
node tests/web/page_test.mjs build/web build/dev/src/cli/zorvane-render examples || status=1
# The page as a class meets it: refusals, cut links, odd files, keys, touch, layouts.
node tests/web/classroom_test.mjs build/web build/dev/src/cli/zorvane-render examples || status=1
exit $status
