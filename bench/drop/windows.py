#!/usr/bin/python3
"""Drop latency of the Windows program under wine: from the release of the
mouse to the field holding the text, median and worst of N drops (20 by
default) from the zip's talvex.exe onto
- a window that draws its own field (the paste route: click, Ctrl+A, Ctrl+V),
- the same window serving its field to UI Automation (the Value pattern
  where wine has a UI Automation client; wine 8.0 has none, so the paste),
- a classic EDIT (WM_SETTEXT),
each against its floor, measured in the same run: a bare SendInput click,
Ctrl+A and Ctrl+V into the drawn field by a small Win32 program, with the
row's text on the clipboard (a click on the palette's row puts it there
before the timing starts). On a private Xvfb under wine, with a private wine
prefix; run through windows.sh, which builds the Win32 programs and the
prefix:

    bash bench/drop/windows.sh [build-windows-dir] [drops]
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "desktop", "linux"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "desktop", "windows"))
sys.path.insert(0, HERE)

from desktopsession import DesktopSession, wait_until  # noqa: E402
from droptiming import figures, press_and_carry, release  # noqa: E402
from test_wine_desktop import unpack_program, start_palette, wine_environment  # noqa: E402

drops = int(sys.argv[1]) if len(sys.argv) > 1 else 20
NAME, PHONE = 2, 8
# The details fixture's texts, as its README spells them.
TEXTS = {NAME: "山田　髙太郎", PHONE: "03-1234-5678"}
DETAILS = os.path.join(SOURCE, "tests", "details", "fixtures", "talvex.dat")


class Changes:
    """A fixture's own record of when its text changed (wall clock, seconds)."""

    def __init__(self, path):
        self.path = path
        open(path, "a").close()

    def when(self, text, timeout=10.0):
        def find():
            with open(self.path, encoding="utf-8") as f:
                lines = f.readlines()
            for line in reversed(lines):
                stamp, value = line.split(" ", 1)
                if json.loads(value) == text:
                    return float(stamp)
            return None
        return wait_until(find, timeout, interval=0.002, what="the field to hold %r" % text)

    def clear(self):
        open(self.path, "w").close()


def main():
    session = DesktopSession(window_manager=False)
    programs = []
    try:
        folder = unpack_program(session.home)
        with open(DETAILS, "rb") as src, open(os.path.join(folder, "talvex.dat"), "wb") as dst:
            dst.write(src.read())
        palette = start_palette(session, folder)
        programs.append(palette)
        env = dict(session.env, **wine_environment())
        wine = os.environ["TALVEX_WINE"]

        def fixture(exe, name, rect, *options):
            status = os.path.join(folder, name + ".json")
            process = session.spawn_program([wine, exe, status] + [str(v) for v in rect] + list(options),
                                            env=env, cwd=folder)
            programs.append(process)
            wait_until(lambda: os.path.exists(status), timeout=60, what="%s to report" % name)
            with open(status, encoding="utf-8") as f:
                told = json.load(f)
            box = told.get("field") or told["edit"]
            return Changes(status + ".changes"), (box[0] + box[2] // 2, box[1] + box[3] // 2)

        drawn, drawn_point = fixture(os.environ["TALVEX_DRAWNFIELD"], "drawn", (40, 60, 420, 120))
        served, served_point = fixture(os.environ["TALVEX_DRAWNFIELD"], "served", (40, 220, 420, 120),
                                       "--automation")
        edit, edit_point = fixture(os.environ["TALVEX_EDITWINDOW"], "edit", (40, 380, 420, 120))

        paster = session.spawn_program([wine, os.environ["TALVEX_WINTOOL"], "paste"], env=env, cwd=folder,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        programs.append(paster)
        assert json.loads(paster.stdout.readline())["ready"]

        def bare_paste(row):
            session.click(palette.row_point(row))  # the row's text on the clipboard
            time.sleep(0.3)
            drawn.clear()
            paster.stdin.write(b"%d %d\n" % drawn_point)
            paster.stdin.flush()
            clicked = json.loads(paster.stdout.readline())["clicked"]
            return (drawn.when(TEXTS[row]) - clicked) * 1000

        def palette_drop(changes, point, row):
            changes.clear()
            press_and_carry(session, palette.row_point(row), point)
            _, released = release(session)
            took = (changes.when(TEXTS[row]) - released) * 1000
            time.sleep(0.1)
            return took

        rows = [NAME if i % 2 else PHONE for i in range(drops)]
        floor = [bare_paste(row) for row in rows]
        paste = [palette_drop(drawn, drawn_point, row) for row in rows]
        value = [palette_drop(served, served_point, row) for row in rows]
        settext = [palette_drop(edit, edit_point, row) for row in rows]

        print("drop latency under wine, release to the field holding the text, %d drops each; median (best-worst):"
              % drops)
        floor_ms = figures("floor: bare SendInput click, Ctrl+A, Ctrl+V", floor)
        figures("palette drop onto a drawn field (paste)", paste, floor_ms, goal=1.3)
        figures("palette drop onto a field served to automation", value, floor_ms, goal=1.3)
        figures("palette drop onto an EDIT (WM_SETTEXT)", settext, floor_ms, goal=1.3)
    finally:
        for program in reversed(programs):
            if hasattr(program, "close"):
                program.close()
            else:
                program.terminate()
        session.stop()


if __name__ == "__main__":
    main()
