#!/usr/bin/python3
"""Drop-to-fill, the drag pointer and the hot corner on a real X11 desktop:
the real palette, driven with real pointer events, against fields of
programs we did not write (GTK 3, Qt in another process, Chromium), with a
window manager (openbox) and without one."""
import json
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chromiumform import ChromiumForm  # noqa: E402
from desktopsession import DesktopSession, ProgramsOnADesktop, SCREEN, wait_for_value, wait_until  # noqa: E402
from programs import Palette, gtk_entry, qt_line_edit  # noqa: E402

NAME, ADDRESS, PHONE, EMAIL = 2, 7, 8, 10
# The address boxes ticked at start: postal code, city, line 1, line 2.
DEFAULT_PARTS = (0, 2, 3, 4)


class DropScenarios(ProgramsOnADesktop):
    @classmethod
    def start_programs(cls):
        cls.palette = cls.keep(Palette(cls.session))
        cls.gtk = cls.keep(gtk_entry(cls.session, title="gtk", text="old", x=40, y=40))
        cls.qt = cls.keep(qt_line_edit(cls.session, "qt", "old", 40, 220))
        cls.chromium = cls.keep(ChromiumForm(cls.session, 40, 400))
        cls.chromium_window = wait_until(lambda: cls.session.window_of_pid(cls.chromium.process.pid),
                                         what="chromium's window")

    def chromium_field_centre(self, field):
        return self.chromium.field_centre(self.session.rect(self.chromium_window), field)

    def drop(self, row, point):
        # The palette takes the X server's events in turn: what is done after
        # a drop meets its result, once the test has waited for it.
        self.session.drag(self.palette.row_point(row), point)

    def move_away_from_the_corner(self, move):
        """Moves the pointer off the hot corner by move(point) and returns
        once the palette is past all it might do there: its tick has looked
        at the pointer where it went (twice: that tick's look and the one
        after), it has answered a ping, and the window manager has taken
        whatever it asked before."""
        point = (300, 900)
        with self.session.pointer_looks(self.palette.process.pid) as looks:
            move(*point)
            wait_until(lambda: looks.count(point) >= 2, what="the palette to look at the pointer off the corner")
        self.session.ping(self.palette.window)
        self.session.manager_round_trip()

    # --- the fields of other programs --------------------------------------

    def test_japanese_name_replaces_gtk_entry_text(self):
        self.gtk.set_text("old")
        self.drop(NAME, self.gtk.centre())
        wait_for_value(self.gtk.text, "山田　花子", what="the GTK entry")

    def test_phone_replaces_qt_line_edit_text(self):
        self.qt.set_text("old")
        self.drop(PHONE, self.qt.centre())
        wait_for_value(self.qt.text, "123-456-7890", what="the Qt line edit")

    def test_drop_into_chromium_form(self):
        for field, row, expected in (("phone", PHONE, "123-456-7890"), ("name", NAME, "山田　花子")):
            with self.subTest(field=field):
                self.chromium.set_value("old", field)
                self.drop(row, self.chromium_field_centre(field))
                wait_for_value(lambda: self.chromium.value(field), expected, what="chromium's %s field" % field)

    def test_empty_row_clears_fields(self):
        # Unticking every address box leaves the address row empty.
        for part in DEFAULT_PARTS:
            self.session.click(self.palette.part_point(part))
        try:
            self.gtk.set_text("old")
            self.drop(ADDRESS, self.gtk.centre())
            wait_for_value(self.gtk.text, "", what="the GTK entry")

            self.chromium.set_value("old", "phone")
            self.drop(ADDRESS, self.chromium_field_centre("phone"))
            wait_for_value(lambda: self.chromium.value("phone"), "", what="chromium's phone field")
        finally:
            for part in DEFAULT_PARTS:
                self.session.click(self.palette.part_point(part))
        # And ticked again, the row holds the address once more.
        self.drop(ADDRESS, self.gtk.centre())
        wait_for_value(self.gtk.text, "100-0001千代田区千代田１－１サンプルビル１０１号", what="the GTK entry")

    def test_release_inside_the_band_is_no_drop(self):
        # A field right under the palette's bottom edge, reaching past the
        # band that still counts as inside the palette.
        x, y, w, h = self.session.rect(self.palette.window)
        left, right, top, bottom = self.session.frame_extents(self.palette.window)
        changes = os.path.join(self.session.home, "under-changes")
        under = gtk_entry(self.session, title="under", text="untouched", x=x - 200, y=y + h + bottom + 1,
                          width=w + 200, height=120, margin=0, undecorated=True, changes=changes)
        try:
            band_bottom = self.palette.band_bottom()
            fx, fy, fw, fh = under.where()
            self.assertLess(fy, band_bottom - 2, "the field must start inside the band")
            inside = (x + w // 2, band_bottom - 2)
            self.drop(PHONE, inside)

            # Another row just below the band: the palette takes the drops in
            # turn, so once this one is in, the first has had its answer.
            outside = (x + w // 2, band_bottom + 3)
            self.drop(NAME, outside)
            wait_for_value(under.text, "山田　花子", what="the field just below the band")
            with open(changes, encoding="utf-8") as f:
                texts = [json.loads(line.split(" ", 1)[1]) for line in f]
            self.assertNotIn("123-456-7890", texts, "the release inside the band wrote into the field")
        finally:
            under.close()

    def test_stopped_target_does_not_freeze_the_palette(self):
        frozen = gtk_entry(self.session, title="frozen", text="old", x=560, y=40)
        try:
            os.kill(frozen.process.pid, signal.SIGSTOP)
            try:
                self.drop(PHONE, frozen.centre())
                # The palette serves the next drop at once: one stuck on the
                # stopped program (D-Bus waits 25 s by default) would leave
                # this field alone that long. (A drag begun while the palette
                # still tries the stopped one makes it give that one up.)
                self.qt.set_text("old")
                self.drop(PHONE, self.qt.centre())
                wait_for_value(self.qt.text, "123-456-7890", timeout=15, what="the next drop's field")
            finally:
                os.kill(frozen.process.pid, signal.SIGCONT)
            # Woken, the program takes drops again: nothing of the hang stays behind.
            self.drop(NAME, frozen.centre())
            wait_for_value(frozen.text, "山田　花子", what="the woken program's field")
        finally:
            frozen.close()

    def test_palette_never_starts_on_the_users_data(self):
        with self.assertRaises(AssertionError):
            self.session.spawn_program([os.environ["TALVEX_BINARY"]])
        self.assertEqual(self.palette.process.args[1:3], ["--data-dir", self.palette.data_dir])

    # --- the pointer -------------------------------------------------------

    def test_drag_pointer_over_other_windows(self):
        empty = (700, 900)  # the bare desktop
        drag_pointer = (32, 32, 16, 16)  # its size and hot spot
        self.session.xdotool("mousemove", *empty)
        default = self.session.cursor()
        self.session.xdotool("mousemove", *self.palette.row_point(EMAIL))
        self.session.xdotool("mousedown", 1)
        try:
            # Shown once the palette has taken the press; from then on the
            # server shows it wherever the pointer goes.
            wait_for_value(lambda: self.session.cursor()[:4], drag_pointer, what="the drag pointer on the row")
            for point in ((900, 300), self.gtk.centre(), empty):
                self.session.xdotool("mousemove", *point)
                self.assertEqual(self.session.cursor()[:4], drag_pointer, "over %s" % (point,))
        finally:
            self.session.xdotool("mouseup", 1)
        wait_for_value(self.session.cursor, default, what="the pointer after the release")

    # --- the hot corner ------------------------------------------------------

    def test_hot_corner_raises_the_palette_without_taking_the_focus(self):
        x, y, w, h = self.session.rect(self.palette.window)
        cover = gtk_entry(self.session, title="cover", text="typing here", x=x - 300, y=max(0, y - 10),
                          width=w + 300)
        try:
            self.session.xdotool("mousemove", 300, 900)
            self.session.xdotool("windowactivate" if self.window_manager else "windowfocus", cover.window.id)
            wait_until(lambda: self.session.focus_in(cover.window), what="the cover to take the focus")
            wait_until(cover.has_focus, what="the cover's entry to have the focus")
            wait_until(lambda: self.session.stacked_above(cover.window, self.palette.window),
                       what="the cover above the palette")

            self.session.move_pointer(SCREEN[0] - 1, 0)
            wait_until(lambda: self.session.stacked_above(self.palette.window, cover.window),
                       what="the hot corner to raise the palette")

            # Resting there, the pointer raises it again when it is covered.
            self.session.xdotool("windowraise", cover.window.id)
            wait_until(lambda: self.session.stacked_above(self.palette.window, cover.window),
                       what="the hot corner to raise the palette again at rest")
            self.move_away_from_the_corner(self.session.move_pointer)
            self.assertTrue(self.session.viewable(self.palette.window))
            self.assertTrue(self.session.focus_in(cover.window), "the focus must stay with the cover")
            self.assertTrue(cover.has_focus())
            self.assertNotIn("_NET_WM_STATE_ABOVE", self.session.net_wm_state(self.palette.window))

            # Not kept on top: the cover, brought forward, covers it again.
            if self.window_manager:
                self.session.click((x - 100, cover.centre()[1]))
            else:
                self.session.xdotool("windowraise", cover.window.id)
            wait_until(lambda: self.session.stacked_above(cover.window, self.palette.window),
                       what="the cover to cover the palette again")
        finally:
            cover.close()


    def test_second_start_brings_the_palette_forward_and_ends(self):
        x, y, w, h = self.session.rect(self.palette.window)
        cover = gtk_entry(self.session, title="cover", text="typing here", x=x - 300, y=max(0, y - 10),
                          width=w + 300)
        try:
            self.session.xdotool("windowactivate" if self.window_manager else "windowfocus", cover.window.id)
            wait_until(lambda: self.session.focus_in(cover.window), what="the cover to take the focus")
            if not self.window_manager:
                self.session.xdotool("windowraise", cover.window.id)
            wait_until(lambda: self.session.stacked_above(cover.window, self.palette.window),
                       what="the cover above the palette")
            second = self.session.spawn_program([os.environ["TALVEX_BINARY"], "--data-dir", self.palette.data_dir])
            self.assertEqual(second.wait(timeout=30), 0)
            wait_until(lambda: self.session.stacked_above(self.palette.window, cover.window),
                       what="the palette brought forward")
            # Only a window manager hands out the active window; without one the
            # focus stays where the cover's explicit focus put it.
            if self.window_manager:
                wait_until(lambda: self.session.focus_in(self.palette.window), what="the palette to be active")
            self.assertIsNone(self.palette.process.poll(), "the first palette must run on")
        finally:
            cover.close()

    def test_hot_corner_restores_a_minimized_palette_without_taking_the_focus(self):
        if not self.window_manager:
            self.skipTest("only a window manager minimizes a window")
        cover = gtk_entry(self.session, title="typing", text="typing here", x=40, y=600)
        try:
            self.session.xdotool("mousemove", 300, 900)
            self.session.xdotool("windowminimize", self.palette.window.id)
            wait_until(lambda: not self.session.viewable(self.palette.window), what="the palette to be minimized")
            self.session.xdotool("windowactivate", cover.window.id)
            wait_until(lambda: self.session.focus_in(cover.window), what="the field to take the focus")
            wait_until(cover.has_focus, what="the field's entry to have the focus")

            # Into the corner by real pointer motion, as a mouse moves it (a
            # warp of the pointer is no motion the palette is told of).
            self.session.move_pointer(SCREEN[0] - 1, 0)
            wait_until(lambda: self.session.viewable(self.palette.window),
                       what="the hot corner to restore the palette")
            self.move_away_from_the_corner(lambda x, y: self.session.xdotool("mousemove", x, y))
            self.assertNotIn("_NET_WM_STATE_HIDDEN", self.session.net_wm_state(self.palette.window))
            self.assertNotIn("_NET_WM_STATE_ABOVE", self.session.net_wm_state(self.palette.window))
            self.assertTrue(self.session.focus_in(cover.window), "the focus must stay with the field")
            self.assertTrue(cover.has_focus())
            # Restored, the palette works as before: a row drops into the field.
            self.drop(PHONE, cover.centre())
            wait_for_value(cover.text, "123-456-7890", what="the field after the restore")
        finally:
            cover.close()
            if not self.session.viewable(self.palette.window):
                self.session.xdotool("windowactivate", self.palette.window.id)


class SystemDragInAWaylandSession(unittest.TestCase):
    """In a Wayland session (here: the palette on XWayland's X server, told
    so by WAYLAND_DISPLAY) the row's text travels as a real drag and drop,
    which the field's own program takes."""

    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.stop)
        self.palette = Palette(self.session, env_extra={"WAYLAND_DISPLAY": "wayland-talvex-none"})
        self.addCleanup(self.palette.close)

    def test_row_text_dropped_as_text_plain(self):
        field = gtk_entry(self.session, title="wayland", text="old", x=40, y=40)
        self.addCleanup(field.close)
        self.session.drag(self.palette.row_point(NAME), field.centre(), steps=8)
        # A dropped text goes in where it is let go, past the short "old",
        # where setting the field (the X11 way) would have replaced it; and
        # the release Qt hands on after the drag makes no second drop.
        wait_until(lambda: field.text() != "old", what="the dropped text in the GTK entry")
        # A second drop would be the palette's, once it has taken the
        # release, writing through the field's program (by the X server or
        # by a call it waits for): past both once each has answered a ping.
        self.session.ping(self.palette.window)
        self.session.ping(field.window)
        self.assertEqual(field.text(), "old山田　花子")


class WithOpenbox(DropScenarios, unittest.TestCase):
    window_manager = True


class WithoutWindowManager(DropScenarios, unittest.TestCase):
    window_manager = False


if __name__ == "__main__":
    unittest.main(verbosity=2)
