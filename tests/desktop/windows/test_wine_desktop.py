#!/usr/bin/python3
"""The Windows program end to end: the talvex.exe of the zip, unpacked into a
private folder, under wine on a private X server, driven with real pointer
events: the hot corner over another Win32 program's window, a row dropped
onto that program's EDIT, the entry log window, and 終了 writing both data
files beside the exe. The steps build on each other, in order."""
import json
import os
import signal
import subprocess
import sys
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "desktop", "linux"))

from desktopsession import DesktopSession, SCREEN, wait_until  # noqa: E402
from programs import Palette  # noqa: E402

NAME, PHONE = 2, 8
DETAILS = os.path.join(SOURCE, "tests", "details", "fixtures", "talvex.dat")
# The details fixture's name and telephone fields, as its README spells them.
FIXTURE_NAME = "山田　髙太郎"
FIXTURE_PHONE = "03-1234-5678"
# An entry log: two won, one lost, one pending; encoded by Python, not by us.
LOG_LINES = ["05/04/01\t05/05/10\t勝　\t春の花束プレゼント",
             "05/04/02\t05/05/20\t　負\t旅行券",
             "05/04/03\t05/06/01\t勝　\t髙島屋　商品券",
             "05/04/04\t--/--/--\t－－\t図書カード"]
WINE_TIMEOUT = 60.0


def wine_environment():
    pairs = [line.split("=", 1) for line in os.environ["TALVEX_WINE_LOCALE"].splitlines() if "=" in line]
    return dict(pairs)


def unpack_program(home):
    """A private copy of the zip's folder: the program's data goes beside its exe."""
    with zipfile.ZipFile(os.environ["TALVEX_WINDOWS_ZIP"]) as z:
        names = z.namelist()
        z.extractall(home)
    folder = os.path.join(home, names[0].split("/")[0])
    assert os.path.isfile(os.path.join(folder, "talvex.exe")), names
    return folder


def start_palette(session, folder):
    """The zip's talvex.exe under wine, in the folder given, which is private
    to the test, with that folder for its data folder: its data files are the
    ones beside the exe there."""
    launcher = os.path.join(session.home, "talvex-under-wine")
    with open(launcher, "w") as f:
        # The data folder as Windows programs under wine name it: drive Z:
        # is the root of the file system.
        f.write('#!/bin/sh\n[ "$1" = --data-dir ] || exit 2\n'
                'folder="Z:$(printf %%s "$2" | tr / \'\\\\\')"\nshift 2\n'
                'exec "%s" talvex.exe --data-dir "$folder" "$@"\n' % os.environ["TALVEX_WINE"])
    os.chmod(launcher, 0o755)
    os.environ["TALVEX_BINARY"] = launcher
    return Palette(session, env_extra=wine_environment(), cwd=folder, data_dir=folder)


class FixtureWindow:
    """A Win32 fixture window of the tests (fixtures/), reporting through a
    status file in folder: exe STATUS_FILE LEFT TOP WIDTH HEIGHT [OPTIONS]."""
    what = "the fixture window"
    box = "edit"  # the status's rectangle of the field

    def __init__(self, session, folder, exe, name, rect, *options):
        self.status_path = os.path.join(folder, name + "-status.json")
        env = dict(session.env, **wine_environment())
        self.process = session.spawn_program(
            [os.environ["TALVEX_WINE"], exe, self.status_path] + [str(v) for v in rect] + list(options),
            env=env, cwd=folder)
        wait_until(self._read, timeout=WINE_TIMEOUT, what=self.what + " to report")

    def _read(self):
        try:
            with open(self.status_path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def status(self):
        return wait_until(self._read, what=self.what + "'s status")

    def centre(self):
        left, top, width, height = self.status()[self.box]
        return (left + width // 2, top + height // 2)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=WINE_TIMEOUT)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class EditWindow(FixtureWindow):
    """A window with an EDIT."""
    what = "the EDIT window"

    def __init__(self, session, folder, rect):
        super().__init__(session, folder, os.environ["TALVEX_EDITWINDOW"], "editwindow", rect)
        self.window = wait_until(lambda: session.window_of_pid(self.process.pid), timeout=WINE_TIMEOUT,
                                 what="the EDIT window on the X server")


class WineDesktop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = DesktopSession(window_manager=False)
        cls.cover = None
        try:
            cls.folder = unpack_program(cls.session.home)
            # With LF ends, as an editor may leave it: read as the same lines,
            # so only 終了 writes it again, in the stored form with CR LF.
            with open(DETAILS, "rb") as f:
                lf_ends = f.read().replace(b"\r\n", b"\n")
            assert b"\r" not in lf_ends
            with open(os.path.join(cls.folder, "talvex.dat"), "wb") as f:
                f.write(lf_ends)
            cls.log_bytes = "".join(line + "\r\n" for line in LOG_LINES).encode("cp932")
            with open(os.path.join(cls.folder, "talvex.db"), "wb") as f:
                f.write(cls.log_bytes)
            # Dated a day back, so a write by the program shows.
            cls.day_ago = time.time() - 86400
            for name in ("talvex.dat", "talvex.db"):
                os.utime(os.path.join(cls.folder, name), (cls.day_ago, cls.day_ago))
            cls.palette = start_palette(cls.session, cls.folder)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.cover:
            cls.cover.close()
        if getattr(cls, "palette", None):
            cls.palette.close()
        cls.session.stop()

    def press(self, point):
        # Separate press and release: a quick click can be lost under load.
        self.session.xdotool("mousemove", point[0], point[1])
        time.sleep(0.2)
        self.session.xdotool("mousedown", 1)
        time.sleep(0.2)
        self.session.xdotool("mouseup", 1)

    def viewable_windows(self):
        return set(w.id for w in self.session.top_levels() if self.session.viewable(w))

    def open_file_menu(self):
        """Clicks ﾌｧｲﾙ; returns once its menu is on the screen, to take keys."""
        before = self.viewable_windows()
        cx, cy = self.palette.client_origin()
        self.press((cx + 20, cy - 8))
        wait_until(lambda: self.viewable_windows() - before, timeout=WINE_TIMEOUT, what="the ﾌｧｲﾙ menu")

    def test_1_zip_holds_a_folder_that_runs_as_it_is(self):
        files = set(os.listdir(self.folder))
        for name in ("talvex.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
                     "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"):
            self.assertIn(name, files)
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "platforms", "qwindows.dll")))

    def test_1_palette_is_as_wide_as_its_twips_at_the_screens_dpi(self):
        dpi = int(os.environ.get("TALVEX_WINE_DPI", "96"))
        x, y, w, h = self.session.rect(self.palette.window)
        # The designed client width in twips, at dpi screen pixels per 1440 twips.
        self.assertAlmostEqual(w, self.palette.client_width * dpi / 1440, delta=3)

    def test_2_hot_corner_raises_the_palette_without_taking_the_focus(self):
        x, y, w, h = self.session.rect(self.palette.window)
        cls = type(self)
        cls.cover = EditWindow(self.session, self.folder, (x - 420, max(0, y - 10), w + 420, h + 20))
        self.session.xdotool("mousemove", 300, 900)
        wait_until(lambda: self.cover.status()["foreground"], timeout=WINE_TIMEOUT,
                   what="the EDIT window to be the active window")
        wait_until(lambda: not self.cover.status()["paletteAbove"], what="the EDIT window over the palette")

        self.session.xdotool("mousemove", SCREEN[0] - 1, 0)
        wait_until(lambda: self.cover.status()["paletteAbove"], what="the hot corner to raise the palette")
        wait_until(lambda: self.session.stacked_above(self.palette.window, self.cover.window),
                   what="the palette above the EDIT window on the X server")
        # Off the corner: once the palette has looked where the pointer
        # went (twice: its tick, and the tick after), has taken its X events
        # and the EDIT window has told its state since, all the palette did
        # of its own shows.
        away = (300, 900)
        with self.session.pointer_looks(self.palette.process.pid) as looks:
            self.session.xdotool("mousemove", *away)
            wait_until(lambda: looks.count(away) >= 2, what="the palette to look at the pointer off the corner")
        self.session.ping(self.palette.window)
        told = self.cover.status()["writes"]
        wait_until(lambda: self.cover.status()["writes"] > told, what="the EDIT window's state since")
        status = self.cover.status()
        self.assertTrue(status["foreground"], "the EDIT window must stay the active window")
        self.assertTrue(status["paletteAbove"])

    def test_3_row_dropped_onto_the_edit_writes_its_text(self):
        self.assertTrue(self.cover and self.cover.status()["paletteAbove"], "needs the palette raised")
        self.session.drag(self.palette.row_point(NAME), self.cover.centre())
        wait_until(lambda: self.cover.status()["text"] == FIXTURE_NAME,
                   what="the name in the EDIT; it held %r" % self.cover.status()["text"])
        self.session.drag(self.palette.row_point(PHONE), self.cover.centre())
        wait_until(lambda: self.cover.status()["text"] == FIXTURE_PHONE, what="the telephone number in the EDIT")

    def test_4_entry_log_window_opens_with_the_log(self):
        before = self.viewable_windows()
        self.open_file_menu()
        for key in ("Down", "Down", "Return"):
            self.session.xdotool("key", key)
            time.sleep(0.2)
        window = wait_until(lambda: next((w for w in self.session.top_levels()
                                          if w.id not in before and self.session.viewable(w)
                                          and self.session.title(w) == "応募データベース"), None),
                            timeout=WINE_TIMEOUT, what="the entry log window")

        def area():
            x, y, w, h = self.session.rect(window)
            return w * h
        # Wine may show a window before it has its size.
        wait_until(lambda: area() > 200 * 150, what="the entry log window at its size")
        shot = os.environ.get("TALVEX_WINDOWS_SCREENSHOT")
        if shot:  # the README's picture: the palette and the log window
            time.sleep(2)
            subprocess.run(["import", "-display", self.session.env["DISPLAY"], "-window", "root", shot],
                           check=True, timeout=30)
        self.session.xdotool("key", "Escape")

    def start_again(self):
        """Another start of the zip's talvex.exe, over the same data folder."""
        return self.session.spawn_program([os.environ["TALVEX_BINARY"], "--data-dir", self.folder],
                                          env=dict(self.session.env, **wine_environment()), cwd=self.folder)

    def test_4_second_start_brings_the_palette_forward_and_ends(self):
        self.assertTrue(self.cover, "needs the EDIT window")
        self.press(self.cover.centre())
        wait_until(lambda: self.cover.status()["foreground"], timeout=WINE_TIMEOUT,
                   what="the EDIT window to be the active window")
        second = self.start_again()
        self.assertEqual(second.wait(timeout=WINE_TIMEOUT), 0)
        wait_until(lambda: self.cover.status()["paletteAbove"] and not self.cover.status()["foreground"],
                   timeout=WINE_TIMEOUT, what="the palette brought forward, the active window")
        self.assertIsNone(self.palette.process.poll(), "the first palette must run on")

    def test_5_quit_writes_both_files_in_code_page_932_beside_the_exe(self):
        self.open_file_menu()
        self.session.xdotool("key", "q")
        self.palette.process.wait(timeout=WINE_TIMEOUT)
        with open(DETAILS, "rb") as f:
            details = f.read()
        path = os.path.join(self.folder, "talvex.dat")
        self.assertGreater(os.path.getmtime(path), self.day_ago + 3600, "終了 must write talvex.dat")
        with open(path, "rb") as f:
            written = f.read()
        self.assertEqual(written, details)
        lines = written.split(b"\r\n")
        self.assertEqual(lines[2].decode("cp932"), FIXTURE_NAME)
        with open(os.path.join(self.folder, "talvex.db"), "rb") as f:
            log = f.read()
        self.assertEqual(log.decode("cp932").split("\r\n")[:-1], LOG_LINES)
        self.assertNotIn(b"\n", log.replace(b"\r\n", b""))

    def test_6_a_start_after_a_kill_or_the_end_of_wine_starts_a_palette(self):
        for ending in ("kill", "wineserver -k"):
            palette = start_palette(self.session, self.folder)
            if ending == "kill":
                os.kill(palette.process.pid, signal.SIGKILL)
            else:
                subprocess.run([os.environ["TALVEX_WINESERVER"], "-k"], timeout=WINE_TIMEOUT, check=False)
            palette.process.wait(timeout=WINE_TIMEOUT)
        # Nothing the ended copies left stops the next start.
        type(self).palette = start_palette(self.session, self.folder)
        self.open_file_menu()
        self.session.xdotool("key", "q")
        self.assertEqual(self.palette.process.wait(timeout=WINE_TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()
