#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the palette's first paint,
and memory at rest, against a minimal Qt Widgets window in the same run.

    python3 bench/startup/run.py [build-dir] [runs]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from benchlib import median, run_probe, xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
minimal = os.path.join(build, "bench", "bench_minimal_window")
programs = {"talvex": (os.path.join(build, "bench", "bench_talvex"), {}),
            "minimal": (minimal, {}),
            "minimal with text": (minimal, {"BENCH_TEXT": "1"})}

results = {name: [] for name in programs}
with xvfb() as display:
    for _ in range(runs):
        for name, (binary, env) in programs.items():  # interleaved: all see the same machine
            results[name].append(run_probe(binary, display, env))

startup = {n: median([r["startup-ms"] for r in rs]) for n, rs in results.items()}
rss = {n: median([r["rss-kib"] for r in rs]) / 1024 for n, rs in results.items()}
anon = {n: median([r["rss-anon-kib"] for r in rs]) / 1024 for n, rs in results.items()}
print(f"runs: {runs} each, medians")
for baseline in ("minimal", "minimal with text"):
    print(f"against the {baseline} window:")
    print(f"  start to first paint: talvex {startup['talvex']:.1f} ms, baseline {startup[baseline]:.1f} ms, "
          f"ratio {startup['talvex'] / startup[baseline]:.2f} (goal <= 1.25)")
    print(f"  memory at rest: talvex {rss['talvex']:.1f} MiB, baseline {rss[baseline]:.1f} MiB, "
          f"difference {rss['talvex'] - rss[baseline]:+.1f} MiB (goal <= 10)")
    print(f"    of which the program's own (anonymous) memory: talvex {anon['talvex']:.1f} MiB, "
          f"baseline {anon[baseline]:.1f} MiB, difference {anon['talvex'] - anon[baseline]:+.1f} MiB; "
          f"the rest is shared read-only pages of fonts, tables and libraries")
