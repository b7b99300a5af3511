#!/usr/bin/env bash
# Builds PAIROHM and runs every test: the normal build, then the same tests
# under AddressSanitizer with UndefinedBehaviorSanitizer, then under
# ThreadSanitizer (the console is threaded: the terminal's key reader, the
# tone player), and last a short run of each fuzz target (with clang).
#
#   tools/run-tests.sh            all of them
#   tools/run-tests.sh normal     just some of: normal, address, thread, fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

# What a fresh machine of this kind has already; installed only if missing.
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v tmux >/dev/null || need+=(tmux)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  apt-get update -qq && apt-get install -y -qq "${need[@]}"
fi

jobs=$(nproc)
passed=0
run_build() {
  local name=$1 sanitizer=$2
  local dir=build-test-$name
  echo "=== $name build ==="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAIROHM_SANITIZER="$sanitizer" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 | tee "$dir/ctest.log"
  local ran
  ran=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log")
  passed=$((passed + ${ran:-0}))
}

run_fuzz() {
  local dir=build-test-fuzz
  echo "=== fuzz targets ==="
  CXX=clang++ cmake -S . -B "$dir" -G Ninja -DPAIROHM_FUZZ=ON -DBUILD_TESTING=OFF -DPAIROHM_BENCHMARKS=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  for target in "$dir"/fuzz/*_fuzz; do
    local name log
    name=$(basename "$target")
    log=$dir/$name.log
    if ! "$target" -max_total_time=15 >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "$name found a failure" >&2
      exit 1
    fi
    echo "$name: $(grep -E '^Done [0-9]+ runs' "$log")"
  done
}

builds=("${@:-normal address thread fuzz}")
for build in ${builds[*]}; do
  case $build in
    normal) run_build normal "" ;;
    address) run_build address address ;;
    thread) run_build thread thread ;;
    fuzz) run_fuzz ;;
    *) echo "unknown build: $build" >&2; exit 2 ;;
  esac
done

echo "tests: $passed passed, 0 failed"
