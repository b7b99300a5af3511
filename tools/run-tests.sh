#!/usr/bin/env bash
# Builds PAIROHM and runs every test, one stage after the other. The stages
# are the workflow presets of CMakePresets.json, in its order, and each
# stage's configure, build and test flags are its presets there;
# `cmake --list-presets=workflow` says what each stage does, and
# `cmake --workflow --preset address` is the address stage's build and tests
# without this script. What presets cannot say is here: the tools a stage
# needs (installed when missing), the PID namespace of the tests, and the
# stages that do more than build and test (lint, fuzz, web, package: the
# functions stage_<name> below). A stage that only builds and tests is added
# in CMakePresets.json alone.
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

# The stages asked for; none means every stage.
requested=("$@")
wants() { [ ${#requested[@]} -eq 0 ] || [[ " ${requested[*]} " == *" $1 "* ]]; }

# --- What a fresh machine of this kind lacks -------------------------------
# One line per tool: the stage that needs it ("all": every run), a command on
# the PATH or an absolute path (a glob) that shows it is there, and the Debian
# package that brings it.
requirements='
all      cmake                                 cmake
all      ninja                                 ninja-build
all      g++                                   g++
all      python3                               python3
all      tmux                                  tmux
all      screen                                screen            # the end-to-end tests under GNU screen
all      /usr/include/term.h                   libtinfo-dev
all      groff                                 groff-base        # checks the manual page
all      /usr/include/gtest/gtest.h            libgtest-dev
all      /usr/include/gmock/gmock.h            libgmock-dev
all      /usr/include/benchmark/benchmark.h    libbenchmark-dev
all      /usr/src/googletest                   googletest
all      /usr/share/consoletrans/cp437.sfm.gz  console-data      # the code page 437 the tests hold to
all      /usr/share/terminfo/s/st-256color     ncurses-term      # the keys terminfo gives the terminals in use
all      /usr/share/terminfo/f/foot            foot-terminfo
all      /usr/share/terminfo/x/xterm-kitty     kitty-terminfo
clang    clang++                               clang
fuzz     clang++                               clang
fuzz     /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a libclang-rt-14-dev
lint     clang-format                          clang-format
lint     clang-tidy                            clang-tidy
aarch64  aarch64-linux-gnu-g++                 g++-aarch64-linux-gnu
aarch64  qemu-aarch64                          qemu-user
armhf    arm-linux-gnueabihf-g++               g++-arm-linux-gnueabihf
armhf    qemu-arm                              qemu-user
package  lintian                               lintian
package  dpkg-buildflags                       dpkg-dev
package  file                                  file
web      emcc                                  emscripten
web      chromium                              chromium
web      npm                                   npm
web      gs                                    ghostscript       # the print test draws the printed page
'
need=()
while read -r stage what package _; do
  [ -n "$stage" ] || continue
  [ "$stage" = all ] || wants "$stage" || continue
  if [[ $what == /* ]]; then
    compgen -G "$what" >/dev/null || need+=("$package")
  else
    command -v "$what" >/dev/null || need+=("$package")
  fi
done <<<"$requirements"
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

# The stages: the workflow presets, in the order of CMakePresets.json.
mapfile -t all_stages < <(python3 -c '
import json
for workflow in json.load(open("CMakePresets.json"))["workflowPresets"]:
    print(workflow["name"])')
stages=("${requested[@]:-${all_stages[@]}}")
for stage in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $stage "* ]] || { echo "unknown stage: $stage (one of: ${all_stages[*]})" >&2; exit 2; }
done

# Whether a stage's workflow has a step of this type (configure, build, test, package).
has_step() {
  python3 -c '
import json, sys
workflows = json.load(open("CMakePresets.json"))["workflowPresets"]
steps = next(w["steps"] for w in workflows if w["name"] == sys.argv[1])
sys.exit(0 if any(step["type"] == sys.argv[2] for step in steps) else 1)' "$1" "$2"
}

jobs=${PAIROHM_JOBS:-$(nproc)}

# As root a wrong pid in a test could reach every process of the machine:
# the tests then run in a PID namespace of their own, where no pid reaches
# outside them. Where that cannot be had, the line of every stage whose tests
# ran, its failure and the summary say so.
isolate=()
isolation=""
if [ "$(id -u)" -ne 0 ]; then
  isolation="not root: no PID namespace"
elif unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  isolate=(unshare --pid --fork --kill-child --mount-proc)
else
  isolation="as root WITHOUT a PID namespace: unshare failed"
fi
unisolated=""  # the note of the summary, once tests ran without the namespace
total_passed=0 total_failed=0 total_skipped=0
started=$SECONDS

# One line per stage: its name, what it did, its time, and a note after the
# time (the missing PID namespace) so that the times stay in their column.
report() {
  printf '%-8s %-58s %4d s%s\n' "$1" "$2" "$3" "${4:+  ($4)}"
}

# The last line: the tests counted so far, and how the run ended.
summary() {
  echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped ($1)${unisolated:+ ($unisolated)}"
}

# Fails the stage with the log in full.
fail_with() {
  local stage=$1 log=$2
  echo "--- $stage failed; its output:"
  cat "$log"
  total_failed=$((total_failed + 1))
  summary "stage $stage did not finish"
  exit 1
}

# Configures and builds the tree of one configure and build preset quietly;
# the log is shown only on failure. A tree with tests must have them all
# (PAIROHM_REQUIRE_TESTS in the presets): a missing GoogleTest stops the
# configure instead of leaving the tests out.
build_tree() {
  local stage=$1 preset=${2:-$1}
  local log=build-test-$preset.build.log
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs"; } >"$log" 2>&1; then
    fail_with "$stage" "$log"
  fi
}

# Runs a stage's test preset; counts passed, failed and skipped from ctest's
# JUnit report. Only the output of failing tests is shown.
run_ctest() {
  local stage=$1 start=$2
  local log=build-test-$stage.ctest.log junit=$PWD/build-test-$stage.junit.xml
  rm -f "$junit"
  local status=0
  "${isolate[@]}" ctest --preset "$stage" --output-junit "$junit" -j "$jobs" >"$log" 2>&1 || status=$?
  local tests failures skipped
  read -r tests failures skipped < <(python3 -c '
import sys, xml.etree.ElementTree as tree
suite = tree.parse(sys.argv[1]).getroot()
print(*(suite.get(count, "0") for count in ("tests", "failures", "skipped")))' "$junit" 2>/dev/null || echo 0 0 0)
  local passed=$((tests - failures - skipped))
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failures))
  total_skipped=$((total_skipped + skipped))
  unisolated=${unisolated:-$isolation}
  if [ "$status" -ne 0 ] || [ "$failures" -ne 0 ] || [ "$tests" -eq 0 ]; then
    echo "--- $stage: $failures of $tests tests failed${isolation:+ ($isolation)}; their output:"
    # The failing tests' output in full; the passing tests' lines are noise.
    grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +(Passed|\*\*\*Skipped) +[0-9.]+ sec$|^ +Start +[0-9]+: ' "$log" || true
    summary "stopped after $stage"
    exit 1
  fi
  report "$stage" "$passed passed, $failures failed, $skipped skipped" $((SECONDS - start)) "$isolation"
}

# A stage that only builds and tests: its workflow's presets.
stage_workflow() {
  local stage=$1 start=$SECONDS
  build_tree "$stage"
  if has_step "$stage" test; then
    run_ctest "$stage" "$start"
  else
    report "$stage" "built" $((SECONDS - start))
  fi
}

# Formatting of every source, and clang-tidy's checks over src/ with the
# compile database of the lint preset.
stage_lint() {
  local start=$SECONDS log=build-test-lint.log
  mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp')
  if ! clang-format --dry-run --Werror "${sources[@]}" >"$log" 2>&1; then
    fail_with lint "$log"
  fi
  cmake --preset lint >"$log" 2>&1 || fail_with lint "$log"
  if ! run-clang-tidy -quiet -p build-test-lint -j "$jobs" "$PWD/src/" >"$log" 2>&1 || grep -q -E '(warning|error):' "$log"; then
    fail_with lint "$log"
  fi
  report lint "clang-format clean (${#sources[@]} files), clang-tidy clean on src/" $((SECONDS - start))
}

stage_fuzz() {
  local start=$SECONDS dir=build-test-fuzz seconds=15
  build_tree fuzz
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
  [ -t 1 ] && printf '%-76s\r' ''
  report fuzz "${#targets[@]} targets, ${seconds} s each, no failure" $((SECONDS - start))
}

# The package of the README's steps, from the package preset's build
# without the tests: cpack refuses to make it without a maintainer, and
# lintian finds neither an error nor a warning in it. The maintainer is the
# script's own, on a domain kept for examples, whoever runs the script.
stage_package() {
  local start=$SECONDS dir=build-test-package log=build-test-package.log
  build_tree package
  rm -f "$dir"/pairohm_*.deb
  if env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL cpack --preset package >"$log" 2>&1 ||
    ! grep -q DEBFULLNAME "$log"; then
    echo "cpack made a package without a maintainer, or did not say why it would not" >>"$log"
    fail_with package "$log"
  fi
  DEBFULLNAME="PAIROHM test script" DEBEMAIL=tests@example.org cpack --preset package >"$log" 2>&1 ||
    fail_with package "$log"
  local deb
  deb=$(echo "$dir"/pairohm_*.deb)
  if ! lintian --fail-on error,warning "$deb" >"$log" 2>&1 || grep -q -E '^[EW]: ' "$log"; then
    fail_with package "$log"
  fi
  report package "$(basename "$deb"): lintian finds no error, no warning" $((SECONDS - start))
}

# The page: built with Emscripten (preset web), then driven in headless
# Chromium with real key events, each screen compared with the same keys on
# the native virtual terminal (preset web-native, tests/web). puppeteer-core
# comes from npm at the version of the lock file; the browser is the
# Chromium on the PATH, nothing is downloaded for it. The README's pictures
# are taken too, into the build folder.
stage_web() {
  local start=$SECONDS dir=build-test-web log=build-test-web.log
  build_tree web web-native
  build_tree web web
  if [ ! -f tests/web/node_modules/.package-lock.json ] ||
    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >"$log" 2>&1 || fail_with web "$log"
  fi
  local status=0
  node tests/web/web_test.mjs "$dir/page/pairohm.html" "$dir/native/tests/web/pairohm_screen_steps" >"$log" 2>&1 ||
    status=$?
  local summary passed failed skipped
  summary=$(grep -o 'web tests: [0-9]* passed, [0-9]* failed, [0-9]* skipped' "$log" || true)
  passed=$(sed -n 's/web tests: \([0-9]*\) passed.*/\1/p' <<<"$summary")
  failed=$(sed -n 's/.* \([0-9]*\) failed.*/\1/p' <<<"$summary")
  skipped=$(sed -n 's/.* \([0-9]*\) skipped/\1/p' <<<"$summary")
  passed=${passed:-0} failed=${failed:-0} skipped=${skipped:-0}
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    echo "--- web: $failed failed; the output:"
    cat "$log"
    summary "stopped after web"
    exit 1
  fi
  # The README's pictures, taken again: told when they no longer match the
  # page (fonts and Chromium versions change pixels too, so it is no failure).
  node tests/web/screenshots.mjs "$dir/page/pairohm.html" "$dir/pictures" >"$log" 2>&1 || fail_with web "$log"
  local pictures="pictures current"
  for picture in "$dir"/pictures/*.png; do
    cmp -s "$picture" "doc/web/$(basename "$picture")" || pictures="pictures differ from doc/web"
  done
  report web "$passed passed, $failed failed, $skipped skipped, $pictures" $((SECONDS - start))
}

for stage in "${stages[@]}"; do
  if declare -F "stage_$stage" >/dev/null; then
    "stage_$stage"
  else
    stage_workflow "$stage"
  fi
done

summary "$((SECONDS - started)) s"
