"""Shared pieces of the benchmark drivers: a private X server and the probe."""
import contextlib
import os
import shutil
import statistics
import subprocess
import time


@contextlib.contextmanager
def xvfb(width=1024, height=768):
    """Starts Xvfb on a free display and yields its name; stops it after."""
    if not shutil.which("Xvfb"):
        raise SystemExit("Xvfb is needed: apt-get install xvfb")
    proc = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = ":" + proc.stdout.readline().decode().strip()
    try:
        yield display
    finally:
        proc.terminate()
        proc.wait()


def run_probe(binary, display, env_extra=None, during=None):
    """Runs a program built with the probe; returns its figures and the
    nanoseconds from spawning it to its first paint."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.update(env_extra or {})
    start = time.monotonic_ns()
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    figures = {}
    for line in proc.stdout:
        key, value = line.split()
        figures[key] = float(value)
        if key == "first-paint-ns" and during:
            during()
    proc.wait(timeout=600)
    figures["startup-ms"] = (figures["first-paint-ns"] - start) / 1e6
    return figures


def median(values):
    return statistics.median(values)
