#!/usr/bin/python3
"""Idle benchmark: CPU time and wake-ups of a running palette over a stay
(60 s by default), with the pointer at rest away from the corners and on the
top-right hot corner, against a minimal Qt window (a program that sleeps) in
the same run. The X server's own CPU time and context switches over each
stay are counted too: every request the palette makes wakes it.

    /usr/bin/python3 bench/idle/run.py [build-dir] [seconds]
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from benchlib import private_copy, run_probe, write_details, xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
if not shutil.which("xdotool"):
    raise SystemExit("xdotool is needed: apt-get install xdotool")
width, height = 1024, 768
stay = {"BENCH_SETTLE_MS": "1000", "BENCH_STAY_MS": str(int(seconds * 1000))}

with xvfb(width, height) as server, \
        private_copy(os.path.join(build, "bench", "bench_talvex")) as talvex, \
        private_copy(os.path.join(build, "bench", "bench_minimal_window")) as minimal:
    write_details(os.path.dirname(talvex))

    def pointer(x, y):
        return lambda: subprocess.run(["xdotool", "mousemove", str(x), str(y)],
                                      env=dict(os.environ, DISPLAY=server.display), check=True)
    cases = [
        ("minimal window, pointer at rest", minimal, pointer(300, 300)),
        ("palette, pointer at rest", talvex, pointer(300, 300)),
        ("palette, pointer on the hot corner", talvex, pointer(width - 1, 0)),
    ]
    figures = []
    for name, binary, move in cases:
        marks = []
        f = run_probe(binary, server.display, stay,
                      on_line={"first-paint-ns": move, "stay-start-ns": lambda: marks.append(server.usage()),
                               "stay-end-ns": lambda: marks.append(server.usage())})
        (cpu0, sw0), (cpu1, sw1) = marks
        f["server-cpu-seconds"], f["server-switches"] = cpu1 - cpu0, sw1 - sw0
        figures.append((name, f))

print(f"stay of {seconds:.0f} s each")
floor = figures[0][1]
for name, f in figures:
    s = f["stay-seconds"]
    own, wakeups = 100 * f["cpu-seconds"] / s, f["wakeups"] / s
    xcpu, xwake = 100 * f["server-cpu-seconds"] / s, f["server-switches"] / s
    line = (f"{name}: {own:.4f} % of one core, {wakeups:.2f} wake-ups/s; X server {xcpu:.4f} % of a core, "
            f"{xwake:.2f} context switches/s")
    if f is not floor:
        line += (f"\n    over the sleeping window: {wakeups - floor['wakeups'] / floor['stay-seconds']:+.2f} wake-ups/s"
                 f" (goal <= 1 at rest), X server {xwake - floor['server-switches'] / floor['stay-seconds']:+.2f}/s,"
                 f" CPU {own + xcpu - 100 * (floor['cpu-seconds'] + floor['server-cpu-seconds']) / floor['stay-seconds']:+.4f} %"
                 f" of a core with the server's")
    print(line)
