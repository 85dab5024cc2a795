"""The programs the integration tests drive: the palette itself, and other
people's fields (a GTK entry, a Qt line edit) that answer over a pipe."""
import json
import os
import select
import subprocess
import sys
import tempfile

from desktopsession import EVENT_TIMEOUT, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", "..", ".."))


class LineProgram:
    """A program the tests talk to one line at a time over its stdin and stdout."""

    def __init__(self, session, args, env=None):
        self.session = session
        self.process = session.spawn_program(args, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                             stderr=subprocess.DEVNULL)

    def _line(self, timeout=EVENT_TIMEOUT):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise AssertionError("%s did not answer" % self.process.args[0])
        return self.process.stdout.readline().decode().strip()

    def ask(self, command, timeout=EVENT_TIMEOUT):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        return self._line(timeout)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class FieldProgram(LineProgram):
    """A program with one field, answering the line protocol of fixtures/."""

    def __init__(self, session, args, env=None):
        super().__init__(session, args, env)
        self.field = self._ready(self._line(timeout=30))
        self.window = wait_until(lambda: session.window_of_pid(self.process.pid), what="the program's window")

    @staticmethod
    def _ready(line):
        words = line.split()
        if len(words) != 5 or words[0] != "ready":
            raise AssertionError("unexpected start-up line: %r" % line)
        return tuple(int(w) for w in words[1:])

    def text(self):
        line = self.ask("get")
        assert line.startswith("text "), line
        return json.loads(line[5:])

    def set_text(self, text):
        assert self.ask("set " + json.dumps(text)) == "ok"

    def has_focus(self):
        return self.ask("focus") == "focus 1"

    def where(self):
        self.field = self._ready(self.ask("where"))
        return self.field

    def centre(self):
        x, y, w, h = self.field
        return (x + w // 2, y + h // 2)


def gtk_entry(session, **options):
    args = ["/usr/bin/python3", os.path.join(HERE, "fixtures", "gtkentry.py")]
    for key, value in options.items():
        if value is True:
            args.append("--" + key)
        else:
            args += ["--" + key, str(value)]
    return FieldProgram(session, args)


def qt_line_edit(session, title, text, x, y, accessibility=True):
    env = dict(session.env)
    if accessibility:
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    return FieldProgram(session, [os.environ["TALVEX_QT_LINE_EDIT"], title, text, str(x), str(y)], env=env)


def layout_tables():
    """The design's tables as the build wrote them (fixtures/layouttables.cpp),
    at $TALVEX_LAYOUT."""
    with open(os.environ["TALVEX_LAYOUT"], encoding="utf-8") as f:
        return json.load(f)


def read_layout():
    """The palette's design: client size, row height, the rows' twips
    positions with their captions and the address boxes' twips rectangles."""
    palette = layout_tables()["palette"]
    rows = [(row["left"], row["top"], row["width"], row["caption"]) for row in palette["rows"]]
    parts = [tuple(part) for part in palette["addressParts"]]
    return palette["clientWidth"], palette["clientHeight"], palette["rowHeight"], rows, parts


class FormProgram(LineProgram):
    """A program with several named fields (fixtures/gtkform.py's protocol)."""

    def __init__(self, session, args):
        super().__init__(session, args)
        line = self._line(timeout=30)
        if line != "ready":
            raise AssertionError("unexpected start-up line: %r" % line)
        self.window = wait_until(lambda: session.window_of_pid(self.process.pid), what="the form's window")

    def text(self, field):
        line = self.ask("get " + field)
        assert line.startswith("text "), line
        return json.loads(line[5:])

    def set_text(self, field, text):
        assert self.ask("set %s %s" % (field, json.dumps(text))) == "ok"

    def centre(self, field):
        words = self.ask("where " + field).split()
        assert words[0] == "at", words
        x, y, w, h = (int(v) for v in words[1:])
        return (x + w // 2, y + h // 2)


def gtk_form(session):
    return FormProgram(session, ["/usr/bin/python3", os.path.join(HERE, "fixtures", "gtkform.py")])


class Palette:
    """The real palette binary on the session's display."""

    def __init__(self, session, env_extra=None, cwd=None, details=None, data_dir=None):
        self.session = session
        env = dict(session.env)
        env.update(env_extra or {})
        # Its own data folder (data_dir, a folder of the test's, or a new
        # one): the palette shows its built-in details, or the 19 texts of
        # details with the hot corners' defaults.
        self.data_dir = data_dir or tempfile.mkdtemp(prefix="talvex-data-", dir=session.home)
        if details:
            assert len(details) == 19
            with open(os.path.join(self.data_dir, "talvex.dat"), "wb") as f:
                f.write("".join(line + "\r\n" for line in list(details) + ["0", "0", "1", "0"]).encode("cp932"))
        self.process = session.spawn_program([os.environ["TALVEX_BINARY"], "--data-dir", self.data_dir],
                                             env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=sys.stderr)
        self.window = wait_until(lambda: session.window_of_pid(self.process.pid, "Talvex"),
                                 what="the palette's window")
        self.client_width, self.client_height, self.row_height, self.rows, self.parts = read_layout()
        # The palette may still be placing itself when its window first shows.
        wait_until(self._settled, what="the palette to settle at the right edge")

    def _settled(self):
        x, y, w, h = self.session.rect(self.window)
        left, right, top, bottom = self.session.frame_extents(self.window)
        return x + w + right == self.session.x.screen().width_in_pixels

    @property
    def twips_per_pixel(self):
        return self.client_width / self.session.rect(self.window)[2]

    def client_origin(self):
        """The client area's top-left on the screen: the window less its menu bar."""
        x, y, w, h = self.session.rect(self.window)
        return x, y + h - round(self.client_height / self.twips_per_pixel)

    def outer_height_twips(self):
        x, y, w, h = self.session.rect(self.window)
        left, right, top, bottom = self.session.frame_extents(self.window)
        return (h + top + bottom) * self.twips_per_pixel

    def row_point(self, row):
        left, top, width, caption = self.rows[row]
        cx, cy = self.client_origin()
        tpp = self.twips_per_pixel
        return (cx + round((left + min(width, 600) / 2) / tpp), cy + round((top + self.row_height / 2) / tpp))

    def part_point(self, part):
        """A point on an address box's tick."""
        left, top, width, height = self.parts[part]
        cx, cy = self.client_origin()
        tpp = self.twips_per_pixel
        return (cx + round(left / tpp) + 8, cy + round((top + height / 2) / tpp))

    def caption(self, row):
        return self.rows[row][3]

    def band_bottom(self):
        """The lowest screen row that still counts as inside the palette."""
        cx, cy = self.client_origin()
        return cy + int(self.outer_height_twips() / self.twips_per_pixel)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
