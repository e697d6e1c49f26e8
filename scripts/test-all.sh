#!/usr/bin/env bash
# Checks that every source is formatted with the project's clang-format
# settings, then builds and runs every test with warnings as errors: a Release
# build, the same tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short while.
# Installs what the tests need from the Debian archive first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${VORN_FUZZ_SECONDS:-30}

echo "== Formatting ($(clang-format --version))"
if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
  echo "Format the files named above with clang-format -i." >&2
  exit 1
fi

echo "== Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON -DVORN_TESTS=ON \
  -DVORN_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --no-tests=error

echo "== The same tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON \
  -DVORN_WERROR=ON -DVORN_TESTS=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize -j "$jobs" --output-on-failure --no-tests=error

echo "== Fuzz targets, ${fuzz_seconds} s each"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_WERROR=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
# Each target starts from inputs made of the sample board's files.
build-fuzz/vorn-fuzz-seeds build-fuzz/corpus
fuzz_passed=0
fuzz_failed=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "-- $name"
  if "$target" -max_total_time="$fuzz_seconds" -max_len=8192 -rss_limit_mb=2048 \
       -timeout=10 -print_final_stats=0 "$corpus" > "build-fuzz/$name.log" 2>&1; then
    fuzz_passed=$((fuzz_passed + 1))
  else
    fuzz_failed=$((fuzz_failed + 1))
    tail -n 60 "build-fuzz/$name.log"
  fi
done
echo "fuzz: $fuzz_passed passed, $fuzz_failed failed"
[ "$fuzz_failed" -eq 0 ]
