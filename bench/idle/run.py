#!/usr/bin/python3
"""Idle benchmark: CPU time and wake-ups of a running palette over a stay
(60 s by default), with the pointer at rest away from the corners and on the
top-right hot corner, against a minimal Qt window (a program that sleeps) in
the same run. The X server's own CPU time and context switches over each
stay are counted too: every request the palette makes wakes it. Then the
hot corner's response: a window covers the palette, the pointer (moved
through XTest, as a mouse moves it) goes to the corner after a rest, and
the time until the palette is above the cover again is taken.

    /usr/bin/python3 bench/idle/run.py [build-dir] [seconds]
"""
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from benchlib import private_copy, run_probe, write_details, xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
width, height = 1024, 768
stay = {"BENCH_SETTLE_MS": "1000", "BENCH_STAY_MS": str(int(seconds * 1000))}

with xvfb(width, height) as server, \
        private_copy(os.path.join(build, "bench", "bench_talvex")) as talvex, \
        private_copy(os.path.join(build, "bench", "bench_minimal_window")) as minimal:
    write_details(os.path.dirname(talvex))

    x = xdisplay.Display(server.display)

    def move_pointer(px, py):
        xtest.fake_input(x, X.MotionNotify, x=px, y=py)
        x.sync()

    def pointer(px, py):
        return lambda: move_pointer(px, py)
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

    # The corner's response, from the move onto the corner to the palette on top.
    root = x.screen().root
    palette = subprocess.Popen([talvex], env=dict(os.environ, DISPLAY=server.display, QT_QPA_PLATFORM="xcb",
                                                  BENCH_STAY_MS="600000"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cover = root.create_window(0, 0, width, height, 0, X.CopyFromParent, background_pixel=0)
    cover.map()
    x.sync()

    def palette_window():
        for w in root.query_tree().children:
            if w.get_wm_name() == "Talvex" and w.get_attributes().map_state == X.IsViewable:
                return w
        return None

    deadline = time.monotonic() + 30
    while not palette_window() and time.monotonic() < deadline:
        time.sleep(0.05)
    own = palette_window()
    responses = []
    for trial in range(10):
        move_pointer(300, 300)
        cover.configure(stack_mode=X.Above)
        x.sync()
        time.sleep(1.0 + 0.037 * trial)  # asleep by now; start at several phases of any timer
        started = time.monotonic()
        move_pointer(width - 1, 0)
        while True:
            order = [w.id for w in root.query_tree().children]
            if order.index(own.id) > order.index(cover.id):
                break
            if time.monotonic() - started > 5:
                raise SystemExit("the hot corner did not raise the palette")
            time.sleep(0.001)
        responses.append((time.monotonic() - started) * 1000)
    palette.terminate()
    palette.wait()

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
print(f"hot corner response, {len(responses)} moves onto the corner after a rest: median "
      f"{statistics.median(responses):.1f} ms, worst {max(responses):.1f} ms (goal <= 300 ms; "
      f"a 300 ms poll averages 150 ms, worst 300 ms)")
