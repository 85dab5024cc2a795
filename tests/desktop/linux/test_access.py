#!/usr/bin/python3
"""The palette on scaled desktops and to screen readers, on a real X11
desktop: the hot corner at the screen's true corner pixel, a drop onto the
program's own entry editor, and the rows, the details dialog's fields and
the entry log's lines as the accessibility bus tells them, with Qt scaling
the program by 1, 1.5 and 2."""
import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from Xlib import X  # noqa: E402
from Xlib.protocol import event  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from desktopsession import DesktopSession, SCREEN, wait_for_value, wait_until  # noqa: E402
from programs import HERE, SOURCE, Palette, gtk_entry, layout_tables  # noqa: E402

PHONE = 8
ATSPI_TREE = os.path.join(HERE, "fixtures", "atspitree.py")

# What each palette row holds, as a screen reader should say it beside the text.
ROW_DETAILS = ["フリガナ", "ふりがな", "氏名", "性別", "性別", "年齢", "性別", "住所", "電話番号", "FAX番号",
               "E-mail", "URL", "その他１", "その他２", "その他３", "その他４", "その他５", "その他６"]
# The details dialog's labels, fields 0-18.
FIELD_LABELS = ["フリガナ", "ふりがな", "氏名", "年齢", "〒", "県", "市・区", "住所１", "住所２", "電話番号",
                "FAX番号", "E-mail", "URL", "その他１", "その他２", "その他３", "その他４", "その他５", "その他６"]
# The log the palette's data folder holds, in its sorted order.
LOG_LINES = ["97/01/10\t97/02/28\t勝\u3000\t旅行券プレゼント",
             "97/03/05\t--/--/--\t－－\tテレビ懸賞",
             "97/04/01\t97/04/30\t\u3000負\tクイズ　図書カード"]
# The same lines as a screen reader hears them, each field after its column.
LOG_HEARD = ["応募日 97/01/10、抽選日 97/02/28、勝敗 勝、内容 旅行券プレゼント",
             "応募日 97/03/05、抽選日 なし、勝敗 まだ、内容 テレビ懸賞",
             "応募日 97/04/01、抽選日 97/04/30、勝敗 負、内容 クイズ　図書カード"]


def editor_design():
    """The entry editor's client width and its content box, in twips."""
    editor = layout_tables()["editor"]
    return editor["clientWidth"], tuple(editor["content"])


def all_of(node, role):
    found = [node] if node["role"] == role else []
    for child in node["children"]:
        found += all_of(child, role)
    return found


def window_named(tree, name):
    for window in tree["children"]:
        if window["name"] == name:
            return window
    return None


class ScaledDesktop:
    scale = None

    @classmethod
    def setUpClass(cls):
        cls.session = DesktopSession(window_manager=False)
        try:
            cls.palette = Palette(cls.session, env_extra={"QT_SCALE_FACTOR": str(cls.scale),
                                                          "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
            with open(os.path.join(cls.palette.data_dir, "talvex.db"), "wb") as f:
                f.write("".join(line + "\r\n" for line in LOG_LINES).encode("cp932"))
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.palette.close()
        cls.session.stop()

    # --- the accessibility bus ---------------------------------------------

    def atspi(self, *args):
        result = subprocess.run(["/usr/bin/python3", "-W", "ignore", ATSPI_TREE] + [str(a) for a in args],
                                env=self.session.env, capture_output=True, text=True, timeout=90)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def tree(self):
        return json.loads(self.atspi("tree", self.palette.process.pid))

    def press(self, window, role, name):
        self.assertEqual(self.atspi("act", self.palette.process.pid, window, role, name, "Press").strip(), "ok")

    def window(self, title):
        return wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, title),
                          what="the window " + title)

    def open_log(self):
        if self.session.window_of_pid(self.palette.process.pid, "応募データベース") is None:
            self.press("Talvex", "menu item", "データベース...")
        return self.window("応募データベース")

    # --- the hot corner ----------------------------------------------------

    def move_pointer(self, point):
        """A move as a mouse makes it (XTest), which the pointer's motion
        events report; a warp of the pointer would not."""
        xtest.fake_input(self.session.x, X.MotionNotify, x=point[0], y=point[1])
        self.session.x.sync()

    def cover_palette(self):
        """A GTK window over the palette and a little to its left, raised
        above it: what a raise by the corner must bring the palette over."""
        x, y, w, h = self.session.rect(self.palette.window)
        cover = gtk_entry(self.session, title="cover", text="typing here", x=x - 300, y=max(0, y - 10),
                          width=w + 300)
        try:
            self.session.xdotool("windowraise", cover.window.id)
            wait_until(lambda: self.session.stacked_above(cover.window, self.palette.window),
                       what="the cover above the palette")
        except BaseException:
            cover.close()
            raise
        return cover

    def test_hot_corner_at_the_true_corner_pixel(self):
        cover = self.cover_palette()
        try:
            # Two device pixels in from the corner, and the column that is
            # the last one counted in device-independent pixels: no corner.
            near = [(SCREEN[0] - 3, 0)]
            if self.scale != 1:
                near.append((round(SCREEN[0] / self.scale) - 1, 0))
            for point in near:
                with self.session.pointer_looks(self.palette.process.pid) as looks:
                    self.move_pointer(point)
                    # The corner's tick looks where the pointer is, raises
                    # the palette or not, then looks again; it may have
                    # looked twice before the tick that was told of the move
                    # (the last tick's second look, and the look of falling
                    # asleep), each on the one connection its raise takes.
                    wait_until(lambda: looks.count(point) >= 4, what="the palette to look at %s" % (point,))
                self.assertTrue(self.session.stacked_above(cover.window, self.palette.window),
                                "raised by the pointer at %s" % (point,))
            self.move_pointer((SCREEN[0] - 1, 0))
            wait_until(lambda: self.session.stacked_above(self.palette.window, cover.window),
                       what="the corner pixel to raise the palette")
        finally:
            self.move_pointer((300, 900))
            cover.close()

    def test_hot_corner_catches_a_warped_pointer(self):
        """A program that moves the pointer (XWarpPointer, as xdotool,
        keynav and remote desktops do) makes no motion events; the pointer
        it puts on the corner raises the palette all the same."""
        if self.scale != 1:
            self.skipTest("the corner pixel at every scale is the test above's")
        root = self.session.x.screen().root
        # From the middle of the screen, where a mouse left it.
        self.move_pointer((SCREEN[0] // 2, SCREEN[1] // 2))
        wait_until(lambda: (root.query_pointer().root_x, root.query_pointer().root_y) == (SCREEN[0] // 2, SCREEN[1] // 2),
                   what="the pointer in the middle")
        cover = self.cover_palette()
        try:
            root.warp_pointer(SCREEN[0] - 1, 0)
            self.session.x.sync()
            wait_until(lambda: self.session.stacked_above(self.palette.window, cover.window), timeout=10,
                       what="the warped pointer on the corner to raise the palette")
        finally:
            root.warp_pointer(300, 900)
            self.session.x.sync()
            cover.close()

    # --- a drop onto the program's own window --------------------------------

    def test_drop_on_the_editors_content_box(self):
        self.open_log()
        self.press("応募データベース", "push button", "追加")
        editor = self.window("応募データ設定")
        try:
            width_twips, (left, top, width, height) = editor_design()
            ex, ey, ew, eh = self.session.rect(editor)
            twips_per_pixel = width_twips / ew
            point = (ex + round((left + width / 2) / twips_per_pixel), ey + round((top + height / 2) / twips_per_pixel))
            # Pressed near the palette's right edge: on a small screen the
            # centred editor covers the palette's left part.
            px, py, pw, ph = self.session.rect(self.palette.window)
            self.session.drag((px + pw - 10, self.palette.row_point(PHONE)[1]), point)

            def content():
                window = window_named(self.tree(), "応募データ設定")
                boxes = [n for n in all_of(window, "text") if n["name"] == "内容"] if window else []
                return boxes[0]["text"] if boxes else None
            wait_until(lambda: content() == "123-456-7890", what="the phone number in the content box")
            self.assertEqual(self.session.title(editor), "応募データ設定")
        finally:
            self.press("応募データ設定", "push button", "中止")
            wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, "応募データ設定") is None,
                       what="the editor to close")

    # --- screen readers ----------------------------------------------------

    def heard(self, window, read, expected, what):
        """Waits until read(the window's tree) gives expected: what a window
        shows reaches the bus a little after the screen. Returns the tree."""
        tree = []

        def now():
            tree[:] = [window_named(self.tree(), window)]
            return read(tree[0]) if tree[0] else None
        wait_for_value(now, expected, timeout=30, what=what)
        return tree[0]

    def test_rows_are_option_buttons_named_and_described(self):
        palette = self.heard("Talvex", lambda w: [row["description"] for row in all_of(w, "radio button")],
                             ROW_DETAILS, "the rows' descriptions")
        rows = all_of(palette, "radio button")
        names = [row["name"] for row in rows]
        self.assertEqual(names[PHONE], "123-456-7890")
        self.assertEqual(names[2], "山田　花子")
        self.assertEqual(names[7], "100-0001千代田区千代田１－１サンプルビル１０１号")
        self.assertEqual(len([row for row in rows if "checked" in row["states"]]), 1)

    def test_details_fields_carry_their_labels(self):
        self.press("Talvex", "menu item", "内容変更...")
        self.window("内容変更")
        try:
            def labels_and_focus(dialog):
                buttons = {n["name"]: n for n in all_of(dialog, "push button")}
                return (sorted(n["name"] for n in all_of(dialog, "text")),
                        "focused" in buttons.get("設定", {}).get("states", []))
            self.heard("内容変更", labels_and_focus, (sorted(FIELD_LABELS), True),
                       "the fields' labels, and the focus on 設定")
        finally:
            self.press("内容変更", "push button", "中止")
            wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, "内容変更") is None,
                       what="the details dialog to hide")

    def test_log_lines_are_list_items(self):
        self.open_log()
        log = self.heard("応募データベース",
                         lambda w: [(n["name"], [item["name"] for item in all_of(n, "list item")])
                                    for n in all_of(w, "list")],
                         [("応募の一覧", LOG_HEARD)], "the log's list as heard")
        # Each total with its heading; the search box's clear button by what it does.
        labels = [label["name"] for label in all_of(log, "label")]
        for total in ["総数 3", "勝 1", "負 1", "勝率 50%", "まだ 1"]:
            self.assertIn(total, labels)
        self.assertIn("検索語を消す", [b["name"] for b in all_of(log, "push button")])

    def test_help_window_is_a_named_frame(self):
        self.press("Talvex", "menu item", "ヘルプ(H)")
        self.window("Talvexについて")
        try:
            wait_for_value(lambda: [w["role"] for w in self.tree()["children"] if w["name"] == "Talvexについて"],
                           ["frame"], timeout=30, what="the help window's role on the bus")
        finally:
            self.press("Talvexについて", "push button", "ＯＫ")
            wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, "Talvexについて") is None,
                       what="the help window to close")


class CentredWithAWindowManager(unittest.TestCase):
    """The log window and the entry editor open in the middle of the screen
    by their outer size, frame included, once openbox has framed them."""

    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.stop)
        self.palette = Palette(self.session, env_extra={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.addCleanup(self.palette.close)

    def press(self, window, role, name):
        result = subprocess.run(["/usr/bin/python3", "-W", "ignore", ATSPI_TREE, "act", str(self.palette.process.pid),
                                 window, role, name, "Press"],
                                env=self.session.env, capture_output=True, text=True, timeout=90)
        self.assertEqual(result.stdout.strip(), "ok", result.stderr)

    def outer(self, window):
        x, y, w, h = self.session.rect(window)
        left, right, top, bottom = self.session.frame_extents(window)
        return x - left, y - top, w + left + right, h + top + bottom

    def assert_centred(self, title):
        window = wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, title), what=title)

        def off_centre():
            x, y, w, h = self.outer(window)
            return abs(x - (SCREEN[0] - w) / 2), abs(y - (SCREEN[1] - h) / 2)
        try:
            wait_until(lambda: self.session.frame_extents(window) != (0, 0, 0, 0) and max(off_centre()) <= 1,
                       what=title + " centred by its outer size")
        except AssertionError:
            raise AssertionError("%s: outer %s, off centre by %s" % (title, self.outer(window), off_centre())) from None

    def test_log_window_and_editor(self):
        self.press("Talvex", "menu item", "データベース...")
        self.assert_centred("応募データベース")
        self.press("応募データベース", "push button", "追加")
        self.assert_centred("応募データ設定")

    def close_by_its_close_box(self, window):
        """What the window manager sends when the close box is clicked."""
        x = self.session.x
        protocols, delete = x.intern_atom("WM_PROTOCOLS"), x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                              data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        x.sync()

    def test_log_window_opens_where_it_was_closed(self):
        def framed_log():
            window = wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, "応募データベース"),
                                what="the log window")
            wait_until(lambda: self.session.frame_extents(window) != (0, 0, 0, 0), what="the log window framed")
            return window
        self.press("Talvex", "menu item", "データベース...")
        log = framed_log()
        self.session.xdotool("windowsize", log.id, 700, 420)
        self.session.xdotool("windowmove", log.id, 60, 50)
        wait_until(lambda: self.session.rect(log)[2:] == (700, 420), what="the log window at 700 x 420")
        kept = self.outer(log)
        self.close_by_its_close_box(log)
        wait_until(lambda: self.session.window_of_pid(self.palette.process.pid, "応募データベース") is None,
                   what="the log window to close")
        # Written as the window hides, which Qt tells after the window is unmapped.
        wait_until(lambda: os.path.exists(os.path.join(self.palette.data_dir, "talvex.ini")),
                   what="talvex.ini to hold the log window's place")
        self.press("Talvex", "menu item", "データベース...")
        again = framed_log()
        wait_until(lambda: self.outer(again) == kept,
                   what="the log window where it was closed, %s (now %s)" % (kept, self.outer(again)))


class AtScale1(ScaledDesktop, unittest.TestCase):
    scale = 1


class AtScale1_5(ScaledDesktop, unittest.TestCase):
    scale = 1.5


class AtScale2(ScaledDesktop, unittest.TestCase):
    scale = 2


if __name__ == "__main__":
    unittest.main(verbosity=2)
