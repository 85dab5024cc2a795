#!/usr/bin/python3
"""Start-up benchmark: time from spawning a program to its first pixels on
the screen (the X server's Damage report on its window), and memory at rest,
for the palette with a real 23-line talvex.dat and for the floors, minimal
Qt windows with and without one Japanese label in the palette's font, in the
same run, interleaved. Every program runs from its own copy in a fresh folder.

    /usr/bin/python3 bench/startup/run.py [build-dir] [runs]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from benchlib import DamageWatch, median, private_copy, run_probe, spread, write_details, xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
bench = os.path.join(build, "bench")
programs = {"talvex": (os.path.join(bench, "bench_talvex"), {}),
            "minimal window": (os.path.join(bench, "bench_minimal_window"), {}),
            "window with one Japanese label": (os.path.join(bench, "bench_minimal_window"), {"BENCH_TEXT": "1"})}
FLOOR = "window with one Japanese label"

results = {name: [] for name in programs}
with xvfb() as server:
    pixels = DamageWatch(server.display)
    with private_copy(programs["talvex"][0]) as talvex, private_copy(programs[FLOOR][0]) as minimal:
        for _ in range(runs):
            for name, (_, env) in programs.items():  # interleaved: all see the same machine
                binary = talvex if name == "talvex" else minimal
                if name == "talvex":
                    write_details(os.path.dirname(talvex))
                results[name].append(run_probe(binary, server.display, env, pixels=pixels))


def figure(name, key, scale=1.0):
    values = [r[key] / scale for r in results[name]]
    return median(values), spread(values)


print(f"runs: {runs} each, interleaved; median (lowest-highest)")
for name in programs:
    ms, (lo, hi) = figure(name, "startup-ms")
    paint, _ = figure(name, "paint-event-ms")
    rss, _ = figure(name, "rss-kib", 1024)
    anon, _ = figure(name, "rss-anon-kib", 1024)
    print(f"  {name:32s} first pixels {ms:6.1f} ms ({lo:.1f}-{hi:.1f}), paint event at {paint:6.1f} ms, "
          f"RSS {rss:5.1f} MiB, anonymous {anon:5.1f} MiB")
talvex_ms = figure("talvex", "startup-ms")[0]
talvex_rss = figure("talvex", "rss-kib", 1024)[0]
for floor in ("minimal window", FLOOR):
    ms = figure(floor, "startup-ms")[0]
    rss = figure(floor, "rss-kib", 1024)[0]
    goal = "   goal <= 1.15" if floor == FLOOR else ""
    print(f"against the {floor}: start to first pixels x{talvex_ms / ms:.2f}{goal}; "
          f"memory at rest {talvex_rss - rss:+.1f} MiB{'   goal <= +6 MiB' if floor == FLOOR else ''}")

# Where the start goes: each step from the one before, as the programs
# report them (medians over the runs), to the first pixels on the screen; the
# palette's beside the floor's. Of each step's time, the main thread spent so
# much on a CPU, so much waiting for one (the machine's load) and the rest
# blocked (the X server's replies, the disk, locks, other threads).
def steps(name):
    walls, cpus, waits = {}, {}, {}
    for run in results[name]:
        for step, ms, cpu, waiting in run.get("steps", []):
            walls.setdefault(step, []).append(ms)
            cpus.setdefault(step, []).append(cpu)
            waits.setdefault(step, []).append(waiting)
    total = figure(name, "startup-ms")[0]
    print(f"{name}, step by step (median ms from the step before, share of start to first pixels; "
          f"of it on a CPU, waiting for a CPU, blocked):")
    labels = {"loaded": "exec, dynamic loading, static set-up"}
    before, cpu_before, wait_before = 0.0, 0.0, 0.0
    for step in walls:  # in the order the program reports them
        at = median(walls[step])
        line = f"  {labels.get(step, step):40s} {at - before:6.1f} ms  {100 * (at - before) / total:5.1f} %"
        if step in cpus:
            cpu, waiting = median(cpus[step]), median(waits[step])
            blocked = (at - before) - (cpu - cpu_before) - (waiting - wait_before)
            line += f"   {cpu - cpu_before:5.1f} {waiting - wait_before:5.1f} {blocked:5.1f}"
            cpu_before, wait_before = cpu, waiting
        print(line)
        before = at
    # The frame's drawing and its pixels overlap: the pixels counted from the
    # paint event.
    if "first paint event" in walls:
        pixels = total - median(walls["first paint event"])
        print(f"  {'first paint event to first pixels':40s} {pixels:6.1f} ms  {100 * pixels / total:5.1f} %")


steps("talvex")
steps(FLOOR)
