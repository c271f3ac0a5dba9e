// Start-up measurement for the benchmarks in bench/: when the environment names a window class
// in TRASOLIN_PROBE, the first paint of a window of that class prints
// "<CLOCK_MONOTONIC ns> <peak RSS kB>" on standard output and the program ends. Without the
// variable nothing is installed.
#pragma once

namespace trasolin {

void installProbeIfAsked();

}  // namespace trasolin
