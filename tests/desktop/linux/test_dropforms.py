#!/usr/bin/python3
"""Drops that take the form a field asks for, on a real X11 desktop: the
palette's stored rows dropped onto a GTK form and a Chromium page whose
fields say what they want in their labels, placeholders and maximum lengths,
then the same drops with the palette's switch turned off in its row menu,
where every field gets the stored text."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chromiumform import ChromiumForm  # noqa: E402
from desktopsession import ProgramsOnADesktop, wait_for_value, wait_until  # noqa: E402
from programs import Palette, gtk_form  # noqa: E402

KATAKANA, HIRAGANA, ADDRESS, PHONE = 0, 1, 7, 8
PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "entryform.html")

# The details file's 19 texts: the rows dropped below, as a user keeps them.
DETAILS = ["ヤマダ　タロウ", "やまだ　たろう", "山田　太郎", "35", "123-4567", "東京都", "千代田区", "千代田１－１",
           "", "03-1234-5678", "", "taro@example.jp", "", "", "", "", "", "", ""]
# Address boxes: ticked at start are the postal code, city, line 1 and 2;
# with city and lines unticked the address row is the postal code alone.
UNTICKED_FOR_POSTAL_CODE = (2, 3, 4)

# Field, row dropped, what the field asks for, the stored text cut to the
# field's maximum length (what a drop without forms leaves there).
DROPS = (
    ("furigana", HIRAGANA, "ヤマダ　タロウ", "やまだ　たろう"),
    ("hiragana", KATAKANA, "やまだ　たろう", "ヤマダ　タロウ"),
    ("postal", ADDRESS, "1234567", "123-4567"),
    ("postal1", ADDRESS, "123", "123"),
    ("postal2", ADDRESS, "4567", "123-"),
    ("phone", PHONE, "0312345678", "03-1234-5678"),
)


class DropForms(ProgramsOnADesktop, unittest.TestCase):
    window_manager = True

    @classmethod
    def start_programs(cls):
        cls.palette = cls.keep(Palette(cls.session, details=DETAILS))
        cls.gtk = cls.keep(gtk_form(cls.session))
        cls.chromium = cls.keep(ChromiumForm(cls.session, 40, 420, width=520, height=300, accessibility=True,
                                             page=PAGE))
        cls.chromium_window = wait_until(lambda: cls.session.window_of_pid(cls.chromium.process.pid),
                                         what="chromium's window")
        for part in UNTICKED_FOR_POSTAL_CODE:
            cls.session.click(cls.palette.part_point(part))

    def fill(self, expected_column):
        """Drops every row on its fields of both programs and waits for each
        field to hold the expected text."""
        for field, row, *expected in DROPS:
            want = expected[expected_column]
            with self.subTest(program="gtk", field=field):
                self.gtk.set_text(field, "old")
                self.session.drag(self.palette.row_point(row), self.gtk.centre(field))
                wait_for_value(lambda: self.gtk.text(field), want, what="the GTK form's %s field" % field)
            with self.subTest(program="chromium", field=field):
                self.chromium.set_value("", field)
                centre = self.chromium.field_centre(self.session.rect(self.chromium_window), field)
                self.session.drag(self.palette.row_point(row), centre)
                wait_for_value(lambda: self.chromium.value(field), want, what="the page's %s field" % field)

    def switch_off_in_the_row_menu(self):
        ini = os.path.join(self.palette.data_dir, "talvex.ini")
        self.assertFalse(os.path.exists(ini), "nothing is written before the switch changes")
        self.session.click(self.palette.row_point(PHONE))
        wait_until(lambda: self.session.focus_in(self.palette.window), what="the palette to take the focus")
        # The keyboard's way: the row menu, then its switch by its letter.
        self.session.xdotool("key", "shift+F10")
        self.session.xdotool("key", "a")

        def switched_off():
            if not os.path.exists(ini):
                return False
            with open(ini, encoding="utf-8") as f:
                return "chooseFormByField=false" in f.read()
        wait_until(switched_off, what="talvex.ini to hold the switch turned off")

    def test_fields_get_their_forms_then_the_stored_text_when_switched_off(self):
        self.fill(0)
        self.switch_off_in_the_row_menu()
        self.fill(1)
        # The details file is as it was: forms are never stored.
        with open(os.path.join(self.palette.data_dir, "talvex.dat"), "rb") as f:
            self.assertEqual(f.read().decode("cp932").split("\r\n")[:19], DETAILS)


if __name__ == "__main__":
    unittest.main(verbosity=2)
