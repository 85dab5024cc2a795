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
    display = os.read(read_end, 64).decode().strip()
    os.close(read_end)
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
        deadline = time.monotonic() + 30
        while not self.engine_is_mozc():
            if time.monotonic() > deadline:
                raise RuntimeError("IBus did not take the Mozc engine")
            time.sleep(0.2)
        fixture = self.spawn([os.path.join(self.home, "fixture"), os.path.join(self.home, "data")],
                             extra={"QT_IM_MODULE": "ibus", "QT_QPA_PLATFORM": "xcb"}, stdout=subprocess.PIPE)
        threading.Thread(target=self.read, args=(fixture.stdout,), daemon=True).start()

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

    def events(self, wait):
        """The fixture's events until none has come for `wait` seconds."""
        got = []
        while True:
            try:
                got.append(self.lines.get(timeout=wait))
            except queue.Empty:
                return got

    def expect(self, what, timeout=20):
        """Waits for an event; returns its value and the events before it."""
        deadline = time.monotonic() + timeout
        before = []
        while time.monotonic() < deadline:
            try:
                event = self.lines.get(timeout=max(0.01, deadline - time.monotonic()))
            except queue.Empty:
                break
            if event[0] == what:
                return event[1], before
            before.append(event)
        raise AssertionError("no %r from the dialog; it said %r" % (what, before))

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), env=self.env, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True)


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
        session.type("yamada")
        events = session.events(1.0)
        check(("preedit", "やまだ") in events, "romaji compose to the reading, underlined in the field")
        check(not any(e[0] == "text" for e in events), "the field's text does not take the reading yet")
        session.keys("space")
        events = session.events(1.0)
        converted = [e[1] for e in events if e[0] == "preedit"]
        check(converted and converted[-1] not in ("", "やまだ"), "Space converts the reading: %r" % converted)
        session.keys("Return")
        committed, _ = session.expect("commit")
        check(committed == converted[-1], "Enter while converting commits the conversion")
        text, _ = session.expect("text")
        check(text == committed, "the field takes it")
        check(not any(e[0] == "hidden" for e in session.events(1.0)),
              "Enter while converting does not press the dialog's Set")
        # Mozc gives the wave dash U+301C for "~", as Linux input methods do.
        session.type("~")
        session.keys("Return")
        wave, _ = session.expect("commit")
        check(wave == "\u301c", "the input method commits the JIS wave dash: %r" % wave)
        check(not any(e[0] == "hidden" for e in session.events(1.0)), "nor does Enter while composing")
        session.keys("Return")
        session.expect("hidden")
        print("ok: the next Enter presses Set")
        with open(os.path.join(home, "data", "talvex.dat"), "rb") as f:
            lines = f.read().split(b"\r\n")
        expected = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=(committed + "\uff5e").encode(),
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
