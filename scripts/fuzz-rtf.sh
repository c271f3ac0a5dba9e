#!/usr/bin/env bash
# Fuzzes the certificate's RTF reader for a fixed short time: clang's libFuzzer with
# AddressSanitizer, its own build folder, seeds from our certificate documents
# (fuzz/corpus/rtf). An input that breaks the reader is written to fuzz/regressions/rtf/,
# where the normal tests (printout_test) replay it once it is committed.
# Usage: scripts/fuzz-rtf.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=${FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$out/corpus-rtf" fuzz/regressions/rtf
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address -I. $(pkg-config --cflags Qt6Gui) \
  fuzz/rtf_fuzz.cpp printout/RtfReader.cpp -o "$out/rtf_fuzz" $(pkg-config --libs Qt6Gui)
cp -n fuzz/corpus/rtf/* "$out/corpus-rtf/" 2>/dev/null || true
QT_QPA_PLATFORM=offscreen "$out/rtf_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix=fuzz/regressions/rtf/ "$out/corpus-rtf" fuzz/corpus/rtf
