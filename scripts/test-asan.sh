#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# build folder (default build-asan). Any finding fails the run: ASan and UBSan stop at the first
# error, LeakSanitizer fails the test whose process leaked.
# Usage: scripts/test-asan.sh [BUILD_DIR]   (make test-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
jobs=${JOBS:-$(nproc)}
src=$(pwd)
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# The build runs the bank builder (an instrumented program) to make the run folder; a leak
# found there is not what this run is about, so leaks are checked only while testing.
ASAN_OPTIONS=detect_leaks=0 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "$jobs"

# - Firebird's client library and its embedded engine (loaded with dlopen) keep their memory
#   pools and per-thread data until the process ends and do not free them at exit; the
#   suppressions in tests/sanitizers/lsan.supp name only those libraries (and the system
#   libraries Qt loads: fontconfig, glib), never our code.
# - Thread-local storage is not scanned (use_tls=0): the embedded engine opens and closes
#   libraries while it runs, and LeakSanitizer's walk of dynamic thread-local blocks then meets
#   a stale entry and its tracer crashes at exit. What only thread-local data points to is
#   therefore reported; the loader's own lists of that kind are suppressed by name.
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$src/tests/sanitizers/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
