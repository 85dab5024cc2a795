"""What the drop benchmarks share: carrying a row to a point with the mouse,
the release, and the figures against a floor."""
import statistics
import time

from Xlib import X
from Xlib.ext import xtest


def release(session):
    """Lets go of the mouse; returns the moment the X server has the release."""
    xtest.fake_input(session.x, X.ButtonRelease, 1)
    session.x.sync()
    return time.monotonic(), time.time()


def press_and_carry(session, start, end):
    session.xdotool("mousemove", *start)
    session.xdotool("mousedown", 1)
    session.xdotool("mousemove", (start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
    session.xdotool("mousemove", *end)
    time.sleep(0.05)


def figures(name, values_ms, floor_ms=None, goal=None):
    median, best, worst = statistics.median(values_ms), min(values_ms), max(values_ms)
    line = "%-42s median %7.1f ms   (%.1f-%.1f)" % (name, median, best, worst)
    if floor_ms:
        line += "   x%.2f of its floor" % (median / floor_ms)
    if goal:
        line += "   goal <= x%g   %s" % (goal, "met" if median / floor_ms <= goal else "MISSED")
    print(line, flush=True)
    return median
