#!/usr/bin/env python3
"""kill -9 at random moments while the program's save code writes a log of
100 000 lines over an old one: after every kill the file must be the old log
or the new one, whole, never anything in between.

    python3 bench/killsave/run.py build [trials]

Each trial copies the old log into a private folder, starts the driver (which
saves the new log through the program's own WriteLog), waits until it is about
to save, kills it with SIGKILL after a random delay spread over the time a
save takes (measured first, in the same run), and compares the file with the
old and the new bytes, made here by Python's own cp932 codec."""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

LINES = 100_000


def log_bytes(tag):
    return "".join(f"97/01/01\t--/--/--\t－－\t{tag} {i}\r\n" for i in range(LINES)).encode("cp932")


def start(driver, path, tag):
    process = subprocess.Popen([driver, path, tag, str(LINES)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if process.stdout.readline() != b"ready\n":
        sys.exit("the driver did not start: " + process.stderr.read().decode(errors="replace"))
    return process


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    driver = os.path.join(build, "bench", "killsave", "killsave_driver")
    if not os.access(driver, os.X_OK):
        sys.exit(f"no {driver}: build first (bash scripts/build.sh)")
    old, new = log_bytes("old"), log_bytes("new")

    with tempfile.TemporaryDirectory(prefix="talvex-killsave-") as folder:
        path = os.path.join(folder, "talvex.db")
        # How long a whole save takes, from "ready" to the end.
        durations = []
        for _ in range(5):
            with open(path, "wb") as f:
                f.write(old)
            process = start(driver, path, "new")
            began = time.perf_counter()
            process.wait()
            durations.append(time.perf_counter() - began)
            if process.returncode != 0:
                sys.exit("a save without a kill failed: " + process.stderr.read().decode(errors="replace"))
            with open(path, "rb") as f:
                if f.read() != new:
                    sys.exit("a save without a kill wrote other bytes than the new log")
        save = sorted(durations)[len(durations) // 2]

        counts = {"old": 0, "new": 0, "partial": 0}
        leftovers = 0
        random.seed(int(os.environ.get("KILLSAVE_SEED", "1")))
        for _ in range(trials):
            for name in os.listdir(folder):
                os.remove(os.path.join(folder, name))
            with open(path, "wb") as f:
                f.write(old)
            process = start(driver, path, "new")
            # Spread over the save and a little past it, so that both ends
            # of the save are hit.
            time.sleep(random.uniform(0, save * 1.2))
            process.send_signal(signal.SIGKILL)
            process.wait()
            with open(path, "rb") as f:
                found = f.read()
            counts["old" if found == old else "new" if found == new else "partial"] += 1
            leftovers += len([n for n in os.listdir(folder) if n != "talvex.db"])

    print(f"kill -9 during saves of a {LINES:,}-line log ({len(new) / 2**20:.1f} MiB), "
          f"a save taking {save * 1000:.0f} ms (median of 5)")
    print(f"  {trials} trials: old {counts['old']}, new {counts['new']}, partial {counts['partial']}"
          f"   goal: partial 0   {'met' if counts['partial'] == 0 else 'NOT MET'}")
    print(f"  temporary files left beside the log by the killed saves: {leftovers}")
    return 1 if counts["partial"] else 0


if __name__ == "__main__":
    sys.exit(main())
