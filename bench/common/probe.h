#pragma once

class QWidget;

// Watches a program's main window for the benchmarks: prints the monotonic
// clock at its first paint event, then, after settling, stays for a while
// (printing the clock at the stay's start and end) and prints the process's memory, CPU time and wake-ups over that
// stay before ending the event loop. Settings from the environment:
//   BENCH_SETTLE_MS (default 500) and BENCH_STAY_MS (default 1000).
void InstallBenchProbe(QWidget *window);

// Prints the monotonic clock as a step of the start is done, with the calling
// thread's time on a CPU and its time waiting for one so far, as
// "step-ns <ns> <cpu-ns> <waiting-ns> <name>". The probe adds the first paint
// event and the end of the first frame's drawing as steps.
void BenchStep(const char *name);

// A figure of /proc/self/status in kB (VmRSS, VmHWM, ...), or -1.
long ProcStatusField(const char *field);
