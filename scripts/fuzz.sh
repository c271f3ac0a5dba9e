#!/usr/bin/env bash
# Runs every libFuzzer target of fuzz/ for a fixed time on its seed corpus; CI calls it after
# `make test`. Built with clang into build-fuzz/ (never the normal build folder).
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 60; FUZZ_SECONDS works too)
#
# Each target NAME has
#   fuzz/NAME_fuzz.cpp          the target (LLVMFuzzerTestOneInput)
#   fuzz/corpus/NAME/           its seed corpus, committed (optional)
#   fuzz/regressions/NAME/      inputs that once crashed it, committed; the normal test suite
#                               replays them
# Adding a target: drop fuzz/NAME_fuzz.cpp and add one line naming the product sources it needs
#   set(FUZZ_SOURCES_NAME ${SRC}/dir/File.cpp ...)
# to fuzz/CMakeLists.txt (the certificate's RTF reader came in that way); this script finds it
# by its name, with its seeds in fuzz/corpus/NAME/ if any.
#
# A crash fails the run and its input is kept as fuzz/regressions/NAME/crash-<hash>: commit it
# with the fix, and add its replay to the test suite if the target is new.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-${FUZZ_SECONDS:-60}}
BUILD=${FUZZ_BUILD:-build-fuzz}

cmake -S fuzz -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
# Qt's own libraries are not instrumented; their leaks at exit are not ours to chase here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
status=0
for bin in "$BUILD"/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  corpus="$BUILD/corpus/$name"   # grows from run to run; not committed
  regressions="fuzz/regressions/$name"
  mkdir -p "$corpus" "$regressions"
  seeds=()
  [[ -d fuzz/corpus/$name ]] && seeds+=("fuzz/corpus/$name")
  echo "fuzz: $name for ${SECONDS_PER_TARGET}s"
  if ! "$bin" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$regressions/" "$corpus" "${seeds[@]}" "$regressions" 2>"$BUILD/$name.log"; then
    tail -n 60 "$BUILD/$name.log" >&2
    echo "fuzz: $name failed; the input is kept in $regressions/" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$BUILD/$name.log" || true
  fi
done
exit $status
