"""Typing into the details dialog through a real input method: IBus with
Mozc, on a private Xvfb, through Qt's own IBus input context.

Mozc's server refuses to run as root, so as root the input method and the
dialog run as "nobody" in a folder of its own; the X server runs as the
caller. Exits 77 (skipped) where IBus or Mozc is not installed.

    test_inputmethod.py FIXTURE     FIXTURE: talvex_fixture_detailsdialog
"""
import json
import os
import pwd
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIPPED = 77
MOZC_CONFIG = """engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
"""


def outer(fixture):
    for tool in ("ibus-daemon", "dbus-run-session", "Xvfb", "xdotool", "iconv"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return SKIPPED
    for path in ("/usr/lib/ibus-mozc/ibus-engine-mozc", "/usr/lib/mozc/mozc_server"):
        if not os.path.exists(path):
            print("SKIP: %s is not installed (ibus-mozc, mozc-server)" % path)
            return SKIPPED
    home = tempfile.mkdtemp(prefix="talvex-im-")
    try:
        # The fixture and this script are copied in: the build folder may
        # not be reachable by another user.
        shutil.copy(fixture, os.path.join(home, "fixture"))
        shutil.copy(__file__, os.path.join(home, "inner.py"))
        os.makedirs(os.path.join(home, ".config", "mozc"))
        with open(os.path.join(home, ".config", "mozc", "ibus_config.textproto"), "w") as f:
            f.write(MOZC_CONFIG)
        os.makedirs(os.path.join(home, "data"))
        os.makedirs(os.path.join(home, "run"), 0o700)
        command = ["dbus-run-session", "--", "/usr/bin/python3", os.path.join(home, "inner.py"), "--inner", home]
        if os.getuid() == 0:
            nobody = pwd.getpwnam("nobody")
            for root, dirs, files in os.walk(home):
                for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                    os.chown(name, nobody.pw_uid, nobody.pw_gid)
            command = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                       "--clear-groups", "--"] + command
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
               "XDG_RUNTIME_DIR": os.path.join(home, "run"), "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_CACHE_HOME": os.path.join(home, ".cache")}
        # The X server runs as this process does, as the other desktop tests'
        # do, so that the display numbers they choose never meet.
        server, env["DISPLAY"] = start_x_server()
        try:
            return subprocess.run(command, env=env, timeout=150, cwd=home).returncode
        finally:
            server.terminate()
            server.wait(10)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def start_x_server():
    """A private Xvfb; returns it and its display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # The whole line: the server writes the number and the line's end apart,
    # and ends when the pipe is gone before the second write.
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    if not display:
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + display


class Session:
    """IBus with Mozc and the fixture on $DISPLAY, stopped again by stop()."""

    def __init__(self, home):
        self.home = home
        self.processes = []
        self.lines = queue.Queue()
        self.bus = None  # IBus, once asked
        self.env = dict(os.environ)
        try:
            self.start()
        except BaseException:
            self.stop()
            raise

    def start(self):
        # Started here rather than by the engine, which would leave it behind.
        self.spawn(["/usr/lib/mozc/mozc_server"])
        self.spawn(["ibus-daemon", "--replace", "--panel=disable"])
        wait(self.engine_is_mozc, "IBus to take the Mozc engine")
        fixture = self.spawn([os.path.join(self.home, "fixture"), os.path.join(self.home, "data")],
                             extra={"QT_IM_MODULE": "ibus", "QT_QPA_PLATFORM": "xcb"}, stdout=subprocess.PIPE)
        threading.Thread(target=self.read, args=(fixture.stdout,), daemon=True).start()

    def input_context_focused(self):
        import gi
        gi.require_version("IBus", "1.0")
        from gi.repository import IBus
        if self.bus is None:
            self.bus = IBus.Bus()
        try:
            return self.bus.is_connected() and bool(self.bus.current_input_context())
        except Exception:  # no context has the focus
            return False

    def engine_is_mozc(self):
        quiet = {"env": self.env, "stdout": subprocess.PIPE, "stderr": subprocess.DEVNULL}
        subprocess.run(["ibus", "engine", "mozc-jp"], **quiet)
        return subprocess.run(["ibus", "engine"], **quiet).stdout.strip() == b"mozc-jp"

    def spawn(self, args, extra=None, **kwargs):
        env = dict(self.env, **(extra or {}))
        process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def read(self, stream):
        for line in stream:
            what, _, rest = line.decode().strip().partition(" ")
            self.lines.put((what, json.loads(rest) if rest else None))

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def expect(self, what, value=lambda v: True, timeout=30):
        """Waits for an event what whose value passes value(); returns the
        value and the events before it. Nothing here waits for a quiet spell:
        an event's absence is seen in the events before a later one."""
        deadline = time.monotonic() + timeout
        before = []
        while time.monotonic() < deadline:
            try:
                event = self.lines.get(timeout=max(0.01, deadline - time.monotonic()))
            except queue.Empty:
                break
            if event[0] == what and value(event[1]):
                return event[1], before
            before.append(event)
        raise AssertionError("no %r from the dialog; it said %r" % (what, before))

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), env=self.env, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True)


def wait(condition, what, timeout=30):
    """Polls condition until it holds; fails after timeout."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok:", message)


def inner(home):
    session = Session(home)
    try:
        # The dialog says it once its field has the keyboard: a loaded
        # machine may take a while to get there.
        session.expect("ready", timeout=90)
        # And its input context has IBus's focus: keys typed before would
        # reach the field as they are.
        wait(session.input_context_focused, "IBus to focus the dialog's input context")
        session.type("yamada")
        _, before = session.expect("preedit", lambda v: v == "やまだ")
        print("ok: romaji compose to the reading, underlined in the field")
        session.keys("space")
        converted, before_conversion = session.expect("preedit", lambda v: v not in ("", "やまだ"))
        print("ok: Space converts the reading: %r" % converted)
        session.keys("Return")
        committed, before_commit = session.expect("commit")
        converted = ([converted] + [v for e, v in before_commit if e == "preedit"])[-1]
        check(not any(e[0] == "text" for e in before + before_conversion + before_commit),
              "the field's text does not take the reading before the commit")
        check(committed == converted, "Enter while converting commits the conversion")
        text, before_text = session.expect("text")
        check(text == committed, "the field takes it")
        # Mozc gives the wave dash U+301C for "~", as Linux input methods do.
        session.type("~")
        session.keys("Return")
        wave, before = session.expect("commit")
        check(not any(e[0] == "hidden" for e in before_text + before),
              "Enter while converting does not press the dialog's Set")
        check(wave == "\u301c", "the input method commits the JIS wave dash: %r" % wave)
        # The next key's reading comes after whatever that Enter did.
        session.type("a")
        _, before = session.expect("preedit", lambda v: v == "あ")
        check(not any(e[0] == "hidden" for e in before), "nor does Enter while composing")
        session.keys("Return")
        _, before = session.expect("commit", lambda v: v == "あ")
        session.keys("Return")
        _, after = session.expect("hidden")
        check(not any(e[0] == "hidden" for e in before) and not any(e[0] == "commit" for e in after),
              "the next Enter, with nothing composed, presses Set")
        with open(os.path.join(home, "data", "talvex.dat"), "rb") as f:
            lines = f.read().split(b"\r\n")
        expected = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=(committed + "\uff5eあ").encode(),
                                  capture_output=True, check=True).stdout
        check(lines[2] == expected, "the file holds the code page 932 wave dash: %r" % lines[2])
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        return 1
    finally:
        session.stop()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    sys.exit(outer(sys.argv[1]))
