#pragma once

class QWidget;

// Watches a program's main window for the benchmarks: prints the monotonic
// clock at its first paint event, then, after settling, stays for a while
// (printing the clock at the stay's start and end) and prints the process's memory, CPU time and wake-ups over that
// stay before ending the event loop. Settings from the environment:
//   BENCH_SETTLE_MS (default 500) and BENCH_STAY_MS (default 1000).
void InstallBenchProbe(QWidget *window);

// Prints the monotonic clock as a step of the start is done, as
// "step-ns <ns> <name>".
void BenchStep(const char *name);

// A figure of /proc/self/status in kB (VmRSS, VmHWM, ...), or -1.
long ProcStatusField(const char *field);
