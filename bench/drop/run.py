#!/usr/bin/python3
"""Drop latency: from the release of the mouse to the field holding the
text, median and worst of N drops (50 by default) from the real palette onto
a GTK 3 entry and onto a Chromium form field, each against its floor, its
bare path made from this script in the same run:
- onto GTK, the bare accessibility path: finding the field under the point
  from the desktop (the application, then the object at the point), then
  EditableText.SetTextContents;
- onto Chromium, which takes the text by paste, a bare click on the field,
  select-all and paste, with the row's text on the clipboard (a click on the
  palette's row puts it there before the timing starts).
On a private Xvfb desktop with openbox, like the tests; the palette runs from
its own copy in a fresh folder.

    /usr/bin/python3 bench/drop/run.py [build-dir] [drops]
"""
import json
import os
import shutil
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
from droptiming import figures, press_and_carry, release  # noqa: E402
from desktopsession import DesktopSession, wait_until  # noqa: E402
from programs import Palette, gtk_entry  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
drops = int(sys.argv[2]) if len(sys.argv) > 2 else 50
os.environ.setdefault("TALVEX_BINARY", os.path.join(build, "src", "app", "talvex"))
os.environ.setdefault("TALVEX_LAYOUT", os.path.join(build, "tests", "desktop", "linux", "layout.json"))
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


def accessible_at(pid, point):
    """The text field under point, found as a drop must find it: the
    application of the window's process, then the deepest object there."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if not app or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            node = app.get_child_at_index(j)
            while node is not None:
                if node.get_role() == Atspi.Role.TEXT:
                    return node
                node = Atspi.Component.get_accessible_at_point(node, point[0], point[1], Atspi.CoordType.SCREEN)
    raise SystemExit("the GTK entry is not on the accessibility bus")


def keycode(session, name):
    from Xlib import XK
    return session.x.keysym_to_keycode(XK.string_to_keysym(name))


def click_select_all_paste(session, window, point):
    """A bare paste into the field at point: click, wait for the focus as any
    sender of keys must, then Control+A, Control+V. Returns the wall clock
    when the click was sent."""
    control, a, v = (keycode(session, k) for k in ("Control_L", "a", "v"))
    started = time.time()
    xtest.fake_input(session.x, X.MotionNotify, x=point[0], y=point[1])
    xtest.fake_input(session.x, X.ButtonPress, 1)
    xtest.fake_input(session.x, X.ButtonRelease, 1)
    session.x.sync()
    wait_until(lambda: session.focus_in(window), 5, interval=0.001, what="the field's window to take the focus")
    for code, down in ((control, True), (a, True), (a, False), (v, True), (v, False), (control, False)):
        xtest.fake_input(session.x, X.KeyPress if down else X.KeyRelease, code)
    session.x.sync()
    return started


def main():
    session = DesktopSession(window_manager=True)
    programs = []
    changes_path = tempfile.mktemp(prefix="talvex-bench-changes-")
    open(changes_path, "w").close()
    data = tempfile.mkdtemp(prefix="talvex-bench-")
    try:
        private = os.path.join(data, "talvex")
        shutil.copy2(os.environ["TALVEX_BINARY"], private)
        os.environ["TALVEX_BINARY"] = private
        palette = Palette(session)
        programs.append(palette)
        entry = gtk_entry(session, title="bench", text="old", x=40, y=40, changes=changes_path)
        programs.append(entry)
        chromium = ChromiumForm(session, 40, 400)
        programs.append(chromium)
        chromium_window = wait_until(lambda: session.window_of_pid(chromium.process.pid), what="chromium")
        log = ChangeLog(changes_path)

        # The bare accessibility path, as a script takes it: the GTK floor.
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        bare = []
        for i in range(drops):
            text = TEXTS[NAME if i % 2 else PHONE]
            if i:  # the entry starts as "old"
                entry.set_text("old")
                log.when("old")
            started = time.monotonic()
            Atspi.EditableText.set_text_contents(accessible_at(entry.process.pid, entry.centre()), text)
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

        def field_holds(expected):
            return wait_until(lambda: next((c[0] for c in chromium.evaluate("window.changes")
                                            if c[2] == expected), None), 5, interval=0.005,
                              what="chromium's field to hold %r" % expected)

        # The bare paste, as a script makes it: the Chromium floor.
        pasted = []
        for i in range(drops):
            row = NAME if i % 2 else PHONE
            chromium.set_value("old", "phone")
            chromium.evaluate("window.changes = []")
            session.click(palette.row_point(row))  # the row's text on the clipboard
            time.sleep(0.05)
            started = click_select_all_paste(session, chromium_window, field)
            pasted.append(field_holds(TEXTS[row]) - started * 1000)
            time.sleep(0.05)

        web = []
        for i in range(drops):
            row = NAME if i % 2 else PHONE
            chromium.set_value("old", "phone")
            chromium.evaluate("window.changes = []")
            press_and_carry(session, palette.row_point(row), field)
            _, released = release(session)
            web.append(field_holds(TEXTS[row]) - released * 1000)
            time.sleep(0.05)

        print("drop latency, release to the field holding the text, %d drops each; median (best-worst):" % drops)
        gtk_floor = figures("floor: look-up and SetTextContents (GTK)", bare)
        figures("palette drop onto GTK 3 entry", gtk, gtk_floor, goal=3)
        paste_floor = figures("floor: click, select-all, paste (Chromium)", pasted)
        figures("palette drop onto Chromium input", web, paste_floor, goal=1.2)
    finally:
        for program in reversed(programs):
            program.close()
        session.stop()
        os.unlink(changes_path)
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
