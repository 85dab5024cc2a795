#!/usr/bin/python3
"""Rows of the Windows program dropped onto other programs' fields under wine,
each route with the same three rows: a name with an IBM extension kanji and
U+3000, half-width kana, and an address with a circled digit. A window that
draws its own field (a browser's shape) gets them by a click and paste, also
with its Japanese input method on; the
same window serving its field to UI Automation gets them through the Value
pattern where wine has a UI Automation client, and by the paste where it has
none; notepad's EDIT and wordpad's RichEdit through WM_SETTEXT. No window
changes its caption, and the palette goes on dropping while a target hangs."""
import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "linux"))
sys.path.insert(0, HERE)

from desktopsession import DesktopSession, wait_until  # noqa: E402
from test_wine_desktop import WINE_TIMEOUT, FixtureWindow, unpack_program, start_palette, wine_environment  # noqa: E402

SOURCE = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
DETAILS = os.path.join(SOURCE, "tests", "details", "fixtures", "talvex.dat")
NAME, OTHER1, OTHER3 = 2, 12, 14
NAME_TEXT = "山田　髙太郎"
ADDRESS_TEXT = "東京都千代田区丸の内①－２"
KANA_TEXT = "ﾔﾏﾀﾞ ｺｳﾀﾛｳ"
# Palette rows and the texts they hold; the details file holds the address
# on その他１ (line 13) and the kana on その他３ (line 15).
ROWS = [(NAME, NAME_TEXT), (OTHER3, KANA_TEXT), (OTHER1, ADDRESS_TEXT)]


def details_bytes():
    """The details fixture with the address and the kana in, encoded by Python."""
    lines = open(DETAILS, "rb").read().decode("cp932").split("\r\n")
    lines[13] = ADDRESS_TEXT
    lines[15] = KANA_TEXT
    return "\r\n".join(lines).encode("cp932")


class WinePrograms:
    """Wine programs of the session: the fixtures built for the test, and wine's own."""

    def __init__(self, session, folder):
        self.session = session
        self.folder = folder
        self.env = dict(session.env, **wine_environment())

    def spawn(self, args):
        return self.session.spawn_program([os.environ["TALVEX_WINE"]] + args, env=self.env, cwd=self.folder)

    def wintool(self, *args):
        out = subprocess.run([os.environ["TALVEX_WINE"], os.environ["TALVEX_WINTOOL"]] + [str(a) for a in args],
                             env=self.env, cwd=self.folder, capture_output=True, timeout=WINE_TIMEOUT)
        return json.loads(out.stdout.decode("utf-8").strip() or "{}")

    def window_at(self, point):
        return self.wintool("text", point[0], point[1])


class DrawnField(FixtureWindow):
    """The window that draws its own field."""
    what = "the drawn field"
    box = "field"

    def __init__(self, programs, name, rect, *options):
        super().__init__(programs.session, programs.folder, os.environ["TALVEX_DRAWNFIELD"], name, rect, *options)
        self.hang_path = self.status_path + ".hang"


class WineDrop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = DesktopSession(window_manager=False)
        try:
            cls.folder = unpack_program(cls.session.home)
            with open(os.path.join(cls.folder, "talvex.dat"), "wb") as f:
                f.write(details_bytes())
            cls.palette = start_palette(cls.session, cls.folder)
            cls.programs = WinePrograms(cls.session, cls.folder)
            cls.automation_client = cls.programs.wintool("automation")["client"]
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.palette.close()
        cls.session.stop()

    def drop(self, row, point):
        self.session.drag(self.palette.row_point(row), point)

    @staticmethod
    def wait_for_text(field, text, what):
        """Waits for the drawn field to hold text; fails with all it says of itself."""
        try:
            wait_until(lambda: field.status()["text"] == text, what=what)
        except AssertionError:
            raise AssertionError("timed out waiting for %s; the field says %r" % (what, field.status())) from None

    def drop_rows_into_drawn_field(self, field):
        title = field.status()["title"]
        for row, text in ROWS:
            before = field.status()
            self.drop(row, field.centre())
            self.wait_for_text(field, text, "%r in the drawn field" % text)
            after = field.status()
            self.assertEqual(after["title"], title, "the window keeps its caption")
            yield before, after

    def test_1_drawn_field_without_automation_is_clicked_and_pasted_into(self):
        with DrawnField(self.programs, "plain", (40, 60, 420, 120)) as field:
            for before, after in self.drop_rows_into_drawn_field(field):
                self.assertEqual(after["clicks"], before["clicks"] + 1, "one click per drop")

    def test_2_drawn_field_served_to_automation(self):
        with DrawnField(self.programs, "automation", (40, 220, 420, 120), "--automation") as field:
            for before, after in self.drop_rows_into_drawn_field(field):
                if self.automation_client:
                    self.assertEqual(after["valueSets"], before["valueSets"] + 1, "set through the Value pattern")
                    self.assertEqual(after["clicks"], before["clicks"], "without a click")
                else:
                    # Wine 8.0 has no UI Automation client: nobody tells of the field.
                    self.assertEqual(after["clicks"], before["clicks"] + 1, "pasted")
                    self.assertEqual(after["valueSets"], 0)

    def test_2_drawn_field_with_its_input_method_on_takes_the_text_intact(self):
        with DrawnField(self.programs, "ime", (40, 60, 420, 120), "--ime") as field:
            self.assertTrue(field.status()["imeOpen"], "the field's input method must be on")
            for before, after in self.drop_rows_into_drawn_field(field):
                self.assertTrue(after["imeOpen"], "still on after the drop")

    def check_classic_program(self, command, window_class, edit_class):
        process = self.programs.spawn([command])
        command = os.path.basename(command.replace("\\", "/"))
        wait_until(lambda: self.programs.wintool("place", window_class, 40, 380, 520, 300)["placed"],
                   timeout=WINE_TIMEOUT, what="%s's window" % command)
        point = (300, 560)
        wait_until(lambda: self.programs.window_at(point).get("class") == edit_class, timeout=WINE_TIMEOUT,
                   what="%s's %s at %r" % (command, edit_class, point))
        title = self.programs.window_at(point)["title"]
        for row, text in ROWS:
            self.drop(row, point)
            wait_until(lambda: self.programs.window_at(point)["text"] == text,
                       what="%r in %s; it held %r" % (text, command, self.programs.window_at(point)["text"]))
        self.assertEqual(self.programs.window_at(point)["title"], title, "the window keeps its caption")
        process.terminate()
        process.wait(timeout=WINE_TIMEOUT)

    def test_3_notepad_edit_gets_the_text_through_wm_settext(self):
        self.check_classic_program("notepad", "Notepad", "Edit")

    def test_4_wordpad_richedit_gets_the_text_through_wm_settext(self):
        # Wine's wordpad is built on RichEdit 2.0, Windows' on RICHEDIT50W: both RichEdit.
        self.check_classic_program(r"C:\Program Files\Windows NT\Accessories\wordpad.exe", "WORDPADTOP",
                                   "RichEdit20W")

    def test_5_palette_goes_on_dropping_while_a_target_hangs(self):
        with DrawnField(self.programs, "hung", (40, 60, 420, 120)) as hung, \
                DrawnField(self.programs, "other", (40, 220, 420, 120)) as other:
            open(hung.hang_path, "w").close()
            try:
                wait_until(lambda: hung.status()["hung"], what="the drawn field to hang")
                self.drop(NAME, hung.centre())
                # Its click, which moves the pointer to the drop point first,
                # waits in the hung program's queue: a press made before it
                # could have been moved onto the hung window with the pointer.
                wait_until(lambda: hung.status()["buttonWaiting"], what="the palette's click in the hung window")
                # The palette, not waiting for the hung program, takes the next drop.
                self.drop(OTHER3, other.centre())
                self.wait_for_text(other, KANA_TEXT, "the next drop while a target hangs")
                self.assertTrue(hung.status()["hung"], "still hung when the next drop landed")
            finally:
                os.remove(hung.hang_path)
            wait_until(lambda: not hung.status()["hung"], what="the drawn field to wake")


if __name__ == "__main__":
    unittest.main()
