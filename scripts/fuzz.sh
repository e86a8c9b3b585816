#!/usr/bin/env bash
# Fuzzes the objects-file reader and the integer conversion for SECONDS (default 60).
# The seed corpus in fuzz/corpus stays as committed; what the fuzzer finds on top of
# it goes to build/fuzz/corpus. A crash leaves its input in build/fuzz/ and fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
cd build/fuzz
./fuzz/objects_fuzz -max_total_time="$seconds" -print_final_stats=1 -timeout=5 -rss_limit_mb=2048 \
  -artifact_prefix=./ corpus ../../fuzz/corpus
