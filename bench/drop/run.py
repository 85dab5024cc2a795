#!/usr/bin/python3
"""Drop latency: from the release of the mouse to the field holding the
text, median and worst of N drops (50 by default) from the real palette onto
a GTK 3 entry and onto a Chromium form field, against the bare AT-SPI call
(EditableText.SetTextContents on the same GTK entry) made from this script
in the same run. On a private Xvfb desktop with openbox, like the tests.

    /usr/bin/python3 bench/drop/run.py [build-dir] [drops]
"""
import json
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "desktop", "linux"))

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from chromiumform import ChromiumForm  # noqa: E402
from desktopsession import DesktopSession, wait_until  # noqa: E402
from programs import Palette, gtk_entry  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
drops = int(sys.argv[2]) if len(sys.argv) > 2 else 50
os.environ.setdefault("TALVEX_BINARY", os.path.join(build, "src", "app", "talvex"))
if not os.path.exists(os.environ["TALVEX_BINARY"]):
    raise SystemExit("build the palette first: cmake --build %s --target talvex" % build)

NAME, PHONE = 2, 8
TEXTS = {NAME: "山田　花子", PHONE: "123-456-7890"}


class ChangeLog:
    """The GTK entry's own record of when its text changed."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def when(self, text, timeout=5.0):
        def find():
            with open(self.path, encoding="utf-8") as f:
                lines = f.readlines()
            for line in lines[self.seen:]:
                stamp, value = line.split(" ", 1)
                self.seen += 1
                if json.loads(value) == text:
                    return float(stamp)
            return None
        return wait_until(find, timeout, interval=0.002, what="the entry to hold %r" % text)


def accessible_entry(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app and app.get_process_id() == pid:
            stack = [app]
            while stack:
                node = stack.pop()
                if node.get_role() == Atspi.Role.TEXT:
                    return node
                stack.extend(node.get_child_at_index(j) for j in range(node.get_child_count()))
    raise SystemExit("the GTK entry is not on the accessibility bus")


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


def figures(name, values_ms, baseline_ms=None):
    median, worst = statistics.median(values_ms), max(values_ms)
    line = "%-34s median %7.1f ms   worst %7.1f ms" % (name, median, worst)
    if baseline_ms:
        line += "   median x%.1f of the bare call" % (median / baseline_ms)
    print(line, flush=True)
    return median


def main():
    session = DesktopSession(window_manager=True)
    programs = []
    changes_path = tempfile.mktemp(prefix="talvex-bench-changes-")
    open(changes_path, "w").close()
    try:
        palette = Palette(session)
        programs.append(palette)
        entry = gtk_entry(session, title="bench", text="old", x=40, y=40, changes=changes_path)
        programs.append(entry)
        chromium = ChromiumForm(session, 40, 400)
        programs.append(chromium)
        chromium_window = wait_until(lambda: session.window_of_pid(chromium.process.pid), what="chromium")
        log = ChangeLog(changes_path)

        # The bare call, as a script makes it: the baseline.
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        accessible = accessible_entry(entry.process.pid)
        bare = []
        for i in range(drops):
            text = TEXTS[NAME if i % 2 else PHONE]
            started = time.monotonic()
            Atspi.EditableText.set_text_contents(accessible, text)
            bare.append((log.when(text) - started) * 1000)

        gtk = []
        for i in range(drops):
            row = NAME if i % 2 else PHONE
            entry.set_text("old")
            log.when("old")
            press_and_carry(session, palette.row_point(row), entry.centre())
            released, _ = release(session)
            gtk.append((log.when(TEXTS[row]) - released) * 1000)
            time.sleep(0.05)

        left, top, width, height, inner_width, inner_height = chromium.field_rect_in_page("phone")
        x, y, w, h = session.rect(chromium_window)
        field = (x + w - inner_width + round(left + width / 2), y + h - inner_height + round(top + height / 2))
        web = []
        for i in range(drops):
            row = NAME if i % 2 else PHONE
            chromium.set_value("old", "phone")
            chromium.evaluate("window.changes = []")
            press_and_carry(session, palette.row_point(row), field)
            _, released = release(session)
            expected = TEXTS[row]
            stamp = wait_until(lambda: next((c[0] for c in chromium.evaluate("window.changes")
                                             if c[2] == expected), None), 5, interval=0.005,
                               what="chromium's field to hold %r" % expected)
            web.append(stamp - released * 1000)
            time.sleep(0.05)

        print("drop latency, release to the field holding the text, %d drops each:" % drops)
        base = figures("bare AT-SPI call (script, GTK)", bare)
        figures("palette drop onto GTK 3 entry", gtk, base)
        figures("palette drop onto Chromium input", web, base)
        print("goals: under 30 ms median onto GTK, under 150 ms onto Chromium")
    finally:
        for program in reversed(programs):
            program.close()
        session.stop()
        os.unlink(changes_path)


if __name__ == "__main__":
    main()
