#!/usr/bin/env python3
"""Idle benchmark: CPU time and wake-ups of a running palette over a stay
(60 s by default), pointer at rest and on the top-right hot corner, against
a minimal Qt window in the same run.

    python3 bench/idle/run.py [build-dir] [seconds]
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from benchlib import run_probe, xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
if not shutil.which("xdotool"):
    raise SystemExit("xdotool is needed: apt-get install xdotool")
width, height = 1024, 768
stay = {"BENCH_SETTLE_MS": "1000", "BENCH_STAY_MS": str(int(seconds * 1000))}

with xvfb(width, height) as display:
    def pointer(x, y):
        return lambda: subprocess.run(["xdotool", "mousemove", str(x), str(y)],
                                      env=dict(os.environ, DISPLAY=display), check=True)
    cases = [
        ("minimal window, pointer at rest", os.path.join(build, "bench", "bench_minimal_window"), pointer(300, 300)),
        ("palette, pointer at rest", os.path.join(build, "bench", "bench_talvex"), pointer(300, 300)),
        ("palette, pointer on the hot corner", os.path.join(build, "bench", "bench_talvex"),
         pointer(width - 1, 0)),
    ]
    figures = [(name, run_probe(binary, display, stay, during=move)) for name, binary, move in cases]

baseline = figures[0][1]
tick_rate = 1000 / 300
for name, f in figures:
    core = 100 * f["cpu-seconds"] / f["stay-seconds"]
    wakeups = f["wakeups"] / f["stay-seconds"]
    line = f"{name}: {core:.4f} % of one core, {wakeups:.2f} wake-ups/s"
    if f is not baseline:
        extra = core - 100 * baseline["cpu-seconds"] / baseline["stay-seconds"]
        line += (f" (over the minimal window: {extra:+.4f} % of a core, goal < 0.1 %;"
                 f" wake-ups per 300 ms tick {wakeups / tick_rate:.2f}: the timer, and one per reply it waits for)")
    print(line)
