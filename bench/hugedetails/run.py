#!/usr/bin/python3
"""Memory of the palette over a talvex.dat with one line of 10 MB: the peak
(VmHWM) once the palette has painted and settled, against the same palette
over the ordinary 23-line file (the floor), in the same run, interleaved.
The extra should stay in proportion to the line, a few times its size.

    /usr/bin/python3 bench/hugedetails/run.py [build-dir] [runs]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "common"))
from benchlib import DETAILS_LINES, median, private_copy, run_probe, write_details, xvfb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
LINE_BYTES = 10_000_000


def write_huge_details(folder):
    """The real file with its e-mail line (row 11) 10 MB long, in code page 932."""
    lines = list(DETAILS_LINES)
    lines[11] = "あ" * (LINE_BYTES // 2)
    with open(os.path.join(folder, "talvex.dat"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise SystemExit("no VmHWM for process %d" % pid)


peaks = {"ordinary file (floor)": [], "a 10 MB line": []}
with xvfb() as server, private_copy(os.path.join(build, "bench", "bench_talvex")) as talvex:
    folder = os.path.dirname(talvex)
    for _ in range(runs):
        for name, write in (("ordinary file (floor)", write_details), ("a 10 MB line", write_huge_details)):
            write(folder)
            seen = {}
            # Read while the palette rests after its first paint: the start's peak is in it.
            figures = run_probe(talvex, server.display, {"BENCH_STAY_MS": "300"},
                                on_line={"stay-start-ns": lambda: seen.setdefault("peak", peak_kib(seen["pid"]))},
                                on_spawn=lambda pid: seen.setdefault("pid", pid))
            peaks[name].append(seen["peak"] / 1024)

floor = median(peaks["ordinary file (floor)"])
huge = median(peaks["a 10 MB line"])
print(f"runs: {runs} each, interleaved; median peak memory (VmHWM) once the palette rests")
for name, values in peaks.items():
    print(f"  {name:24s} {median(values):7.1f} MiB")
extra = huge - floor
print(f"a 10 MB line costs {extra:+.1f} MiB over the floor: x{huge / floor:.2f} the floor, "
      f"x{extra * 1024 * 1024 / LINE_BYTES:.2f} the line's size   goal: a few times the line, not hundreds of MiB")
