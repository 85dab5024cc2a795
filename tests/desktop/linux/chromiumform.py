"""Debian's Chromium showing the form page, read back over its DevTools pipe."""
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

FORM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "form.html")


class ChromiumForm:
    """One Chromium window (app mode, fresh profile) showing the form page."""

    def __init__(self, session, x, y, width=480, height=260, accessibility=False, page=FORM):
        self.profile = tempfile.mkdtemp(prefix="talvex-chromium-")
        to_chromium_r, self._to_chromium = os.pipe()
        self._from_chromium, from_chromium_w = os.pipe()
        args = [
            shutil.which("chromium") or "/usr/bin/chromium",
            "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + self.profile,
            "--remote-debugging-pipe",
            "--window-position=%d,%d" % (x, y), "--window-size=%d,%d" % (width, height),
            "--app=file://" + page,
        ]
        if accessibility:
            # The page's fields on the accessibility bus from the start.
            args.append("--force-renderer-accessibility")
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        env = dict(session.env)
        if accessibility:
            env["ACCESSIBILITY_ENABLED"] = "1"

        def pipes_as_3_and_4():
            # Through fresh copies, so that neither end overwrites the other.
            read_end, write_end = os.dup(to_chromium_r), os.dup(from_chromium_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        # 3 and 4 are kept open by number: the copies made in the child land there.
        self.process = session.spawn_program(args, env=env, pass_fds=(3, 4, to_chromium_r, from_chromium_w),
                                             preexec_fn=pipes_as_3_and_4,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chromium_r)
        os.close(from_chromium_w)
        self._buffer = b""
        self._next_id = 0
        self._session = None
        try:
            self._attach()
        except BaseException:
            self.close()
            raise

    # --- the DevTools protocol over the pipe: JSON messages ended by NUL ---

    def _send(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_chromium, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def _read(self, timeout=30):
        while b"\0" not in self._buffer:
            ready, _, _ = select.select([self._from_chromium], [], [], timeout)
            if not ready:
                raise RuntimeError("chromium did not answer over its DevTools pipe")
            chunk = os.read(self._from_chromium, 65536)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self._buffer += chunk
        message, _, self._buffer = self._buffer.partition(b"\0")
        return json.loads(message)

    def _attach(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            pages = [t for t in self._send("Target.getTargets")["targetInfos"]
                     if t["type"] == "page" and t["url"].startswith("file://")]
            if pages:
                self._session = self._send("Target.attachToTarget",
                                           {"targetId": pages[0]["targetId"], "flatten": True})["sessionId"]
                if self.evaluate("document.readyState") == "complete":
                    return
            time.sleep(0.2)
        raise RuntimeError("the form page never loaded")

    def evaluate(self, expression):
        result = self._send("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                            session=self._session)
        return result["result"].get("value")

    # --- what the tests ask ---

    def value(self, field="phone"):
        return self.evaluate("document.getElementById(%s).value" % json.dumps(field))

    def set_value(self, text, field="phone"):
        self.evaluate("document.getElementById(%s).value = %s" % (json.dumps(field), json.dumps(text)))

    def focused_field(self):
        return self.evaluate("document.hasFocus() ? (document.activeElement.id || '') : null")

    def field_rect_in_page(self, field="phone"):
        return self.evaluate(
            "(() => { const r = document.getElementById(%s).getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height, window.innerWidth, window.innerHeight]; })()"
            % json.dumps(field))

    def field_centre(self, window, field="phone"):
        """The field's centre on the screen, in the window's rectangle (x, y, w, h)."""
        left, top, width, height, inner_width, inner_height = self.field_rect_in_page(field)
        x, y, w, h = window
        # The page fills the window's bottom right; Chromium draws its own frame above it.
        return (x + w - inner_width + round(left + width / 2), y + h - inner_height + round(top + height / 2))

    def close(self):
        try:
            self._send("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self._to_chromium, self._from_chromium):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)
