#!/usr/bin/env bash
# Builds PAIROHM and runs every test, one stage after the other:
#
#   normal    g++ in a Release build, the whole suite (unit tests, end-to-end tests in tmux)
#   address   the same under AddressSanitizer with UndefinedBehaviorSanitizer
#   thread    the same under ThreadSanitizer (the key reader, the tone player)
#   clang     clang++ with warnings as errors, the whole suite
#   lint      clang-format and clang-tidy over the sources
#   aarch64   cross build for 64-bit ARM, unit tests under qemu
#   armhf     cross build for 32-bit ARM, unit tests under qemu
#   fuzz      a short run of each fuzz target (clang, libFuzzer)
#   web       the page (Emscripten) in headless Chromium against the native screens
#   package   the Debian package as the README makes it, held to lintian
#
#   tools/run-tests.sh              all of them
#   tools/run-tests.sh normal lint  just those
#   PAIROHM_JOBS=6 tools/run-tests.sh   at most 6 jobs at a time (default: one per CPU)
#
# Each stage prints one line with its time and counts; a failing stage prints
# what failed in full and the script stops. What a fresh Debian machine lacks
# is installed with apt (as root; anyone else is told the one apt-get line).
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(normal address thread clang lint aarch64 armhf fuzz web package)
default_stages=("${all_stages[@]}")
stages=("${@:-${default_stages[@]}}")
for stage in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $stage "* ]] || { echo "unknown stage: $stage (one of: ${all_stages[*]})" >&2; exit 2; }
done
wants() { [[ " ${stages[*]} " == *" $1 "* ]]; }

# --- What a fresh machine of this kind lacks -------------------------------
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v tmux >/dev/null || need+=(tmux)
command -v screen >/dev/null || need+=(screen)  # the end-to-end tests under GNU screen
[ -f /usr/include/term.h ] || need+=(libtinfo-dev)
command -v groff >/dev/null || need+=(groff-base)  # the manual page's check
[ -f /usr/share/consoletrans/cp437.sfm.gz ] || need+=(console-data)  # the code page 437 the tests hold to
for entry in rxvt-unicode-256color:ncurses-term foot:foot-terminfo xterm-kitty:kitty-terminfo; do  # terminfo's keys
  infocmp "${entry%%:*}" >/dev/null 2>&1 || need+=("${entry#*:}")
done
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -d /usr/src/googletest ] || need+=(googletest)
if wants clang || wants fuzz; then
  command -v clang++ >/dev/null || need+=(clang)
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || need+=(libclang-rt-14-dev)
fi
if wants lint; then
  command -v clang-format >/dev/null || need+=(clang-format)
  command -v clang-tidy >/dev/null || need+=(clang-tidy)
fi
if wants aarch64; then
  command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
  command -v qemu-aarch64 >/dev/null || need+=(qemu-user)
fi
if wants armhf; then
  command -v arm-linux-gnueabihf-g++ >/dev/null || need+=(g++-arm-linux-gnueabihf)
  command -v qemu-arm >/dev/null || need+=(qemu-user)
fi
if wants package; then
  command -v lintian >/dev/null || need+=(lintian)
  command -v dpkg-buildflags >/dev/null || need+=(dpkg-dev)
  command -v file >/dev/null || need+=(file)
fi
if wants web; then
  command -v emcc >/dev/null || need+=(emscripten)
  command -v chromium >/dev/null || need+=(chromium)
  command -v npm >/dev/null || need+=(npm)
fi
if [ ${#need[@]} -gt 0 ]; then
  mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing: ${need[*]}; install them with:" >&2
    echo "sudo apt-get install ${need[*]}" >&2
    exit 1
  fi
  echo "installing: ${need[*]}"
  apt_log=$(mktemp)
  if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"; } >"$apt_log" 2>&1; then
    cat "$apt_log"
    echo "could not install: ${need[*]}" >&2
    exit 1
  fi
  rm -f "$apt_log"
fi

jobs=${PAIROHM_JOBS:-$(nproc)}

# As root a wrong pid in a test could reach every process of the machine:
# the tests then run in a PID namespace of their own, where no pid reaches
# outside them. Where that cannot be had, each stage line says so.
isolate=()
isolation=""
if [ "$(id -u)" -ne 0 ]; then
  isolation=" (not root: no PID namespace)"
elif unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  isolate=(unshare --pid --fork --kill-child --mount-proc)
else
  isolation=" (as root WITHOUT a PID namespace: unshare failed)"
fi
total_passed=0 total_failed=0 total_skipped=0
started=$SECONDS

# One line per stage: its name, what it did, its time.
report() {
  printf '%-8s %-52s %4d s\n' "$1" "$2" "$3"
}

# Fails the stage with the log in full.
fail_with() {
  local stage=$1 log=$2
  echo "--- $stage failed; its output:"
  cat "$log"
  echo "tests: $total_passed passed, $((total_failed + 1)) failed, $total_skipped skipped (stage $stage did not finish)"
  exit 1
}

# Configures and builds one tree quietly; the log is shown only on failure.
# A tree with tests must have them all: a missing GoogleTest stops the
# configure instead of leaving the tests out.
build_tree() {
  local stage=$1 dir=$2
  shift 2
  local log=$dir.build.log
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAIROHM_REQUIRE_TESTS=ON "$@" &&
    cmake --build "$dir" -j "$jobs"; } \
    >"$log" 2>&1; then
    fail_with "$stage" "$log"
  fi
}

# Runs a tree's tests; counts passed, failed and skipped from ctest's JUnit
# report. Only the output of failing tests is shown.
run_ctest() {
  local stage=$1 dir=$2 start=$3
  shift 3
  local log=$dir.ctest.log junit=$PWD/$dir.junit.xml
  rm -f "$junit"
  local status=0
  "${isolate[@]}" ctest --test-dir "$dir" --output-on-failure --output-junit "$junit" -j "$jobs" --timeout 300 "$@" >"$log" 2>&1 ||
    status=$?
  local head tests failures skipped
  head=$(tr '\n\t' '  ' <"$junit" 2>/dev/null | grep -o -m1 '<testsuite [^>]*>' || true)
  tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
  failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
  skipped=$(sed -n 's/.* skipped="\([0-9]*\)".*/\1/p' <<<"$head")
  tests=${tests:-0} failures=${failures:-0} skipped=${skipped:-0}
  local passed=$((tests - failures - skipped))
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failures))
  total_skipped=$((total_skipped + skipped))
  if [ "$status" -ne 0 ] || [ "$failures" -ne 0 ] || [ "$tests" -eq 0 ]; then
    echo "--- $stage: $failures of $tests tests failed; their output:"
    # The failing tests' output in full; the passing tests' lines are noise.
    grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +(Passed|\*\*\*Skipped) +[0-9.]+ sec$|^ +Start +[0-9]+: ' "$log" || true
    echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped (stopped after $stage)"
    exit 1
  fi
  report "$stage" "$passed passed, $failures failed, $skipped skipped$isolation" $((SECONDS - start))
}

stage_build_and_test() {
  local stage=$1
  shift
  local start=$SECONDS dir=build-test-$stage
  build_tree "$stage" "$dir" "$@"
  run_ctest "$stage" "$dir" "$start"
}

# Formatting of every source, and clang-tidy's checks over src/.
stage_lint() {
  local start=$SECONDS log=build-test-lint.log dir=build-test-lint
  mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp')
  if ! clang-format --dry-run --Werror "${sources[@]}" >"$log" 2>&1; then
    fail_with lint "$log"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DPAIROHM_BENCHMARKS=OFF >"$log" 2>&1 ||
    fail_with lint "$log"
  if ! run-clang-tidy -quiet -p "$dir" -j "$jobs" "$PWD/src/" >"$log" 2>&1 || grep -q -E '(warning|error):' "$log"; then
    fail_with lint "$log"
  fi
  report lint "clang-format clean (${#sources[@]} files), clang-tidy clean on src/" $((SECONDS - start))
}

# Cross builds: the unit tests run under qemu through CMake's emulator; the
# end-to-end tests need the program on a real pty and are left to the
# native stages.
stage_cross() {
  local stage=$1 start=$SECONDS dir=build-test-$1
  build_tree "$stage" "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$stage.cmake" -DPAIROHM_BENCHMARKS=OFF
  run_ctest "$stage" "$dir" "$start" -LE e2e
}

stage_fuzz() {
  local start=$SECONDS dir=build-test-fuzz seconds=15
  CXX=clang++ build_tree fuzz "$dir" -DPAIROHM_FUZZ=ON -DBUILD_TESTING=OFF -DPAIROHM_BENCHMARKS=OFF
  local targets=("$dir"/fuzz/*_fuzz)
  local i=0
  for target in "${targets[@]}"; do
    local name log
    name=$(basename "$target")
    log=$dir/$name.log
    i=$((i + 1))
    # A progress line: rewritten in place on a terminal, one line each in a log.
    if [ -t 1 ]; then
      printf 'fuzz     %d/%d %s, %d s ...\r' "$i" "${#targets[@]}" "$name" "$seconds"
    else
      printf 'fuzz     %d/%d %s, %d s ...\n' "$i" "${#targets[@]}" "$name" "$seconds"
    fi
    # A finding (a crash, a wrong answer, undefined behaviour) is written
    # into the build folder, not the source tree.
    if ! "$target" -max_total_time=$seconds -artifact_prefix="$dir/$name-" >"$log" 2>&1; then
      [ -t 1 ] && printf '\n'
      fail_with fuzz "$log"
    fi
  done
  [ -t 1 ] && printf '%-70s\r' ''
  report fuzz "${#targets[@]} targets, ${seconds} s each, no failure" $((SECONDS - start))
}

# The package of the README's steps, from a build without the tests: cpack
# refuses to make it without a maintainer, and lintian finds neither an error
# nor a warning in it. The maintainer is the script's own, on a domain kept
# for examples, whoever runs the script.
stage_package() {
  local start=$SECONDS dir=build-test-package log=build-test-package.log
  build_tree package "$dir" -DBUILD_TESTING=OFF -DPAIROHM_BENCHMARKS=OFF -DPAIROHM_WERROR=ON
  rm -f "$dir"/pairohm_*.deb
  if (cd "$dir" && env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL cpack -G DEB) >"$log" 2>&1 ||
    ! grep -q DEBFULLNAME "$log"; then
    echo "cpack made a package without a maintainer, or did not say why it would not" >>"$log"
    fail_with package "$log"
  fi
  (cd "$dir" && DEBFULLNAME="PAIROHM test script" DEBEMAIL=tests@example.org cpack -G DEB) >"$log" 2>&1 ||
    fail_with package "$log"
  local deb
  deb=$(echo "$dir"/pairohm_*.deb)
  if ! lintian --fail-on error,warning "$deb" >"$log" 2>&1 || grep -q -E '^[EW]: ' "$log"; then
    fail_with package "$log"
  fi
  report package "$(basename "$deb"): lintian finds no error, no warning" $((SECONDS - start))
}

# The page: built with Emscripten, then driven in headless Chromium with real
# key events, each screen compared with the same keys on the native virtual
# terminal (tests/web). puppeteer-core comes from npm at the version of the
# lock file; the browser is the Chromium on the PATH, nothing is downloaded
# for it. The README's pictures are taken too, into the build folder.
stage_web() {
  local start=$SECONDS dir=build-test-web log=build-test-web.log
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAIROHM_WERROR=ON \
    -DPAIROHM_BENCHMARKS=OFF && cmake --build "$dir/native" -j "$jobs" --target pairohm_screen_steps &&
    emcmake cmake -S . -B "$dir/page" -G Ninja -DPAIROHM_WERROR=ON && cmake --build "$dir/page" -j "$jobs"; } \
    >"$log" 2>&1; then
    fail_with web "$log"
  fi
  if [ ! -f tests/web/node_modules/.package-lock.json ] ||
    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >"$log" 2>&1 || fail_with web "$log"
  fi
  local status=0
  node tests/web/web_test.mjs "$dir/page/pairohm.html" "$dir/native/tests/web/pairohm_screen_steps" >"$log" 2>&1 ||
    status=$?
  local summary passed failed
  summary=$(grep -o 'web tests: [0-9]* passed, [0-9]* failed' "$log" || true)
  passed=$(sed -n 's/web tests: \([0-9]*\) passed.*/\1/p' <<<"$summary")
  failed=$(sed -n 's/.* \([0-9]*\) failed/\1/p' <<<"$summary")
  passed=${passed:-0} failed=${failed:-0}
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    echo "--- web: $failed failed; the output:"
    cat "$log"
    echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped (stopped after web)"
    exit 1
  fi
  # The README's pictures, taken again: told when they no longer match the
  # page (fonts and Chromium versions change pixels too, so it is no failure).
  node tests/web/screenshots.mjs "$dir/page/pairohm.html" "$dir/pictures" >"$log" 2>&1 || fail_with web "$log"
  local pictures="pictures current"
  for picture in "$dir"/pictures/*.png; do
    cmp -s "$picture" "doc/web/$(basename "$picture")" || pictures="pictures differ from doc/web"
  done
  report web "$passed passed, $failed failed, $pictures" $((SECONDS - start))
}

for stage in "${stages[@]}"; do
  case $stage in
    normal) stage_build_and_test normal -DPAIROHM_WERROR=ON -DCMAKE_BUILD_TYPE=Release ;;
    address) stage_build_and_test address -DPAIROHM_SANITIZER=address ;;
    thread) stage_build_and_test thread -DPAIROHM_SANITIZER=thread ;;
    clang) stage_build_and_test clang -DCMAKE_CXX_COMPILER=clang++ -DPAIROHM_WERROR=ON ;;
    lint) stage_lint ;;
    aarch64 | armhf) stage_cross "$stage" ;;
    fuzz) stage_fuzz ;;
    web) stage_web ;;
    package) stage_package ;;
  esac
done

echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped ($((SECONDS - started)) s)"
