#!/usr/bin/env bash
# Checks that every source is formatted with the project's clang-format
# settings, then builds and runs every test with warnings as errors: a Release
# build, the same tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short while, and
# last the tests once more on the plain-C++ fallbacks of the SSE2 code.
# Installs what the tests need from the Debian archive first.
#
# VORN_JOBS sets how many compilers, tests and fuzz targets run at once (all
# the cores without it); VORN_FUZZ_SECONDS how long each fuzz target runs.
# Each stage prints its name when it begins and its time when it ends; a
# test run prints each failure in full and its passes as ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${VORN_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "VORN_JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
  exit 2
fi
fuzz_seconds=${VORN_FUZZ_SECONDS:-30}

started=$SECONDS
stage=""
stage_started=0
duration() {
  local seconds=$(($SECONDS - $1))
  printf '%dm %02ds' $((seconds / 60)) $((seconds % 60))
}
begin_stage() {
  stage=$1
  stage_started=$SECONDS
  echo "== $stage"
}
end_stage() {
  echo "== $stage: passed in $(duration "$stage_started")"
  stage=""
}
# A stage that fails ends the script through set -e: say which, and when.
report_failure() {
  local status=$?
  if [ -n "$stage" ]; then
    echo "== $stage: FAILED after $(duration "$stage_started") (exit status $status)" >&2
  fi
}
trap report_failure EXIT

# ctest's line for each test that passed is left out; failures keep their
# output, and the closing lines say how many passed out of how many.
run_tests() {
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --no-tests=error |
    { grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' || true; }
}

# Ninja shows only what the compilers say; CMake only its warnings.
configure() {
  cmake --log-level=WARNING "$@"
}
build() {
  cmake --build "$1" -j "$jobs" -- --quiet
}

begin_stage "Packages the tests need"
scripts/install-deps.sh
end_stage

begin_stage "Formatting ($(clang-format --version))"
if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
  echo "Format the files named above with clang-format -i." >&2
  exit 1
fi
end_stage

begin_stage "Release build and tests"
configure -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON -DVORN_TESTS=ON \
  -DVORN_BENCH=ON
build build
run_tests build
end_stage

begin_stage "The same tests with AddressSanitizer and UndefinedBehaviorSanitizer"
configure -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON \
  -DVORN_WERROR=ON -DVORN_TESTS=ON
build build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests build-sanitize
end_stage

begin_stage "Fuzz targets, ${fuzz_seconds} s each, $jobs at a time"
CXX=clang++ configure -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_WERROR=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF
build build-fuzz
# Each target starts from inputs made of the sample board's files.
build-fuzz/vorn-fuzz-seeds build-fuzz/corpus
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
# Each target runs in the background and leaves its exit status beside its
# log; at most $jobs run at once.
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  rm -f "build-fuzz/$name.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (
    status=0
    "$target" -max_total_time="$fuzz_seconds" -max_len=8192 -rss_limit_mb=2048 \
      -timeout=10 -print_final_stats=0 "$corpus" > "build-fuzz/$name.log" 2>&1 || status=$?
    echo "$status" > "build-fuzz/$name.status"
  ) &
done
wait
fuzz_passed=0
fuzz_failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [ "$(cat "build-fuzz/$name.status" 2>/dev/null)" = 0 ]; then
    fuzz_passed=$((fuzz_passed + 1))
  else
    fuzz_failed=$((fuzz_failed + 1))
    echo "-- $name failed:"
    tail -n 60 "build-fuzz/$name.log"
  fi
done
echo "fuzz: $fuzz_passed passed, $fuzz_failed failed"
[ "$fuzz_failed" -eq 0 ]
end_stage

# The hot loops that use SSE2 keep a plain loop for other processors; with
# __SSE2__ undefined every one of them takes it, and the same tests must pass.
begin_stage "The tests on the fallbacks of the SSE2 code (-U__SSE2__)"
configure -S . -B build-fallback -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR=ON \
  -DVORN_TESTS=ON -DVORN_BENCH=OFF -DCMAKE_CXX_FLAGS=-U__SSE2__
build build-fallback
run_tests build-fallback
end_stage

echo "== Every stage passed in $(duration "$started")"
