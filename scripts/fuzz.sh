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
echo "Fuzzing the objects-file reader for $seconds s (log: build/fuzz/fuzz.log)"
if ! ./fuzz/objects_fuzz -max_total_time="$seconds" -print_final_stats=1 -timeout=5 -rss_limit_mb=2048 \
  -artifact_prefix=./ corpus ../../fuzz/corpus > fuzz.log 2>&1; then
  tail -n 60 fuzz.log
  echo "Fuzzing found a failure; its input is in build/fuzz/" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' fuzz.log
