"""Shared pieces of the benchmark drivers: a private X server, a private data
folder for every program started, the X server's damage reports (when pixels
reach the screen) and the probe's figures."""
import contextlib
import os
import select
import shutil
import statistics
import subprocess
import tempfile
import time

# The details of someone who enters many campaigns: 23 lines, four flags last.
DETAILS_LINES = ["ヤマダ　ハナコ", "やまだ　はなこ", "山田　花子", "34", "150－0001", "東京都", "渋谷区",
                 "神宮前１丁目２番３号", "サンプルマンション　４０５号室", "03-1234-5678", "090-1234-5678",
                 "hanako@example.com", "https://example.com/hanako", "会社員", "女性", "1991年4月1日",
                 "ｶﾞｰﾃﾞﾆﾝｸﾞ", "", "", "0", "0", "1", "0"]


def write_details(folder):
    """Writes a real details file (code page 932, CR LF) into folder."""
    with open(os.path.join(folder, "talvex.dat"), "wb") as f:
        f.write("".join(line + "\r\n" for line in DETAILS_LINES).encode("cp932"))


class Server:
    """A private Xvfb: its display name and process, and what it has used."""

    def __init__(self, display, process):
        self.display = display
        self.process = process

    def usage(self):
        """The server's CPU seconds and context switches so far."""
        with open(f"/proc/{self.process.pid}/schedstat") as f:
            cpu = int(f.read().split()[0]) / 1e9  # nanoseconds on a CPU
        switches = 0
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
        return cpu, switches


@contextlib.contextmanager
def xvfb(width=1024, height=768):
    """Starts Xvfb on a free display and yields a Server; stops it after."""
    if not shutil.which("Xvfb"):
        raise SystemExit("Xvfb is needed: apt-get install xvfb")
    proc = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = ":" + proc.stdout.readline().decode().strip()
    try:
        yield Server(display, proc)
    finally:
        proc.terminate()
        proc.wait()


@contextlib.contextmanager
def private_copy(binary):
    """A copy of binary in a fresh folder, its data folder; removed after."""
    folder = tempfile.mkdtemp(prefix="talvex-bench-")
    try:
        copy = os.path.join(folder, os.path.basename(binary))
        shutil.copy2(binary, copy)
        yield copy
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class DamageWatch:
    """Tells when a newly mapped top-level window first has pixels drawn on
    the screen: the X server's Damage reports on every window created."""

    def __init__(self, display):
        from Xlib import X, display as xdisplay
        from Xlib.ext import damage
        self.X, self.damage = X, damage
        self.d = xdisplay.Display(display)
        if not self.d.has_extension("DAMAGE"):
            raise SystemExit("the X server has no DAMAGE extension")
        self.d.damage_query_version()
        # A window gone before its damage was asked for is no error here.
        self.d.set_error_handler(lambda *args: None)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()
        self.event = self.d.extension_event.DamageNotify

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def first_pixels_ns(self, timeout=30.0):
        """Waits for the first drawing into a mapped window created from now
        on; returns the monotonic clock then."""
        X = self.X
        mapped, tracked = set(), set()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.d.pending_events():
                select.select([self.d.fileno()], [], [], 0.05)
                self.d.pending_events()  # reads what arrived
                continue
            e = self.d.next_event()
            if e.type == X.CreateNotify:
                self.d.create_resource_object("window", e.window.id).damage_create(self.damage.DamageReportRawRectangles)
                tracked.add(e.window.id)
                self.d.flush()
            elif e.type == X.MapNotify:
                mapped.add(e.window.id)
            elif e.type == self.event and e.drawable.id in tracked and e.drawable.id in mapped:
                return time.monotonic_ns()
        raise SystemExit("no window drew anything within %.0f s" % timeout)


def run_probe(binary, display, env_extra=None, on_line=None, pixels=None, on_spawn=None):
    """Runs a program built with the probe; returns its figures. With a
    DamageWatch, "startup-ms" is the time from spawning it to its first pixels
    on the screen; on_line maps a probe key to a call made when it is printed;
    on_spawn is called with the process id as soon as it runs."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.update(env_extra or {})
    if pixels:
        pixels.drain()
    start = time.monotonic_ns()
    # The data folder named, never the user's: the private copy's own folder
    # (a program without data files, the minimal window, ignores the option).
    proc = subprocess.Popen([binary, "--data-dir", os.path.dirname(os.path.abspath(binary))], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if on_spawn:
        on_spawn(proc.pid)
    figures = {}
    if pixels:
        figures["startup-ms"] = (pixels.first_pixels_ns() - start) / 1e6
    for line in proc.stdout:
        key, value, *name = line.split(maxsplit=2)
        if key == "step-ns":  # a step of the start, in ms from the spawn; the thread's CPU and wait in ms
            cpu, waiting, step = name[0].split(maxsplit=2)
            figures.setdefault("steps", []).append(
                (step.strip(), (int(value) - start) / 1e6, int(cpu) / 1e6, int(waiting) / 1e6))
            continue
        figures[key] = float(value)
        if on_line and key in on_line:
            on_line[key]()
    proc.wait(timeout=600)
    figures["paint-event-ms"] = (figures["first-paint-ns"] - start) / 1e6
    return figures


def median(values):
    return statistics.median(values)


def spread(values):
    """Lowest and highest, as printed next to a median."""
    return min(values), max(values)
