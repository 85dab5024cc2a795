"""A private X11 desktop for the integration tests: Xvfb, a D-Bus session,
the accessibility bus and, if asked, a window manager. Everything it starts
it stops again, by the process groups it created."""
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import record, res  # noqa: E402
from Xlib.protocol import event as xevent  # noqa: E402

SCREEN = (1280, 1024)
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Variables of the desktop the tests may have been started from.
OUTER_SESSION = ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS",
                 "AT_SPI_BUS_ADDRESS", "XAUTHORITY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                 "SESSION_MANAGER", "GTK_MODULES", "NO_AT_BRIDGE", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                 "ACCESSIBILITY_ENABLED")


# How long a wait for an event may take before the test fails: long enough
# for a machine that runs many tests at once; a passing test never waits it out.
EVENT_TIMEOUT = 30.0


def wait_until(condition, timeout=EVENT_TIMEOUT, interval=0.05, what="a condition"):
    """Polls condition until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def wait_for_value(read, expected, timeout=EVENT_TIMEOUT, what="a value"):
    """Polls read() until it gives expected; fails with the last value read."""
    last = []

    def matches():
        last[:] = [read()]
        return last[0] == expected
    try:
        wait_until(matches, timeout, what=what)
    except AssertionError:
        raise AssertionError("timed out waiting for %s to be %r; it is %r" % (what, expected, last[0])) from None


def is_palette(program):
    """Whether program is the palette the tests were given."""
    palette = os.environ.get("TALVEX_BINARY")
    return bool(palette) and os.path.realpath(program) == os.path.realpath(palette)


class DesktopSession:
    def __init__(self, window_manager=False):
        self.window_manager = window_manager
        self._groups = []  # process ids of the groups started, newest last
        self.home = tempfile.mkdtemp(prefix="talvex-desktop-")
        self.env = {k: v for k, v in os.environ.items() if k not in OUTER_SESSION}
        runtime = os.path.join(self.home, "run")
        os.mkdir(runtime, 0o700)
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        GTK_A11Y="atspi", QT_QPA_PLATFORM="xcb")
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    # --- starting and stopping -------------------------------------------------

    def _spawn(self, args, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(args, env=kwargs.pop("env", self.env), start_new_session=True, **kwargs)
        self._groups.append(process)
        return process

    def _start(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                     "-dpi", "96", "-nolisten", "tcp"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.x = xdisplay.Display(self.env["DISPLAY"])

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self._spawn([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        self.session_bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        wait_until(self._a11y_address, what="the accessibility bus")

        if self.window_manager:
            self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(self._manager_running, what="openbox")

    def _a11y_address(self):
        try:
            reply = self.session_bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                               None, GLib.VariantType("(s)"), 0, 1000, None)
            return reply.unpack()[0]
        except GLib.Error:
            return None

    def set_accessibility_enabled(self, enabled):
        """What turning assistive technology on in the desktop's settings does."""
        self.session_bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                                   GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                                          GLib.Variant("b", enabled))),
                                   None, 0, 2000, None)

    def _manager_running(self):
        check = self._property(self.x.screen().root, "_NET_SUPPORTING_WM_CHECK")
        return bool(check)

    def stop(self):
        for process in reversed(self._groups):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            for stream in (process.stdout, process.stderr):
                if stream:
                    stream.close()
        self._groups.clear()
        shutil.rmtree(self.home, ignore_errors=True)

    def spawn_program(self, args, env=None, **kwargs):
        """A program of the desktop; stopped with the session if not before.
        The palette only with a data folder of its own: a test never reads
        or writes the user's details."""
        if is_palette(args[0]) and "--data-dir" not in args:
            raise AssertionError("the palette is started without --data-dir: %r" % (args,))
        return self._spawn(args, env=env or self.env, **kwargs)

    # --- the X server, as the tests look at it ------------------------------

    def _atom(self, name):
        return self.x.intern_atom(name)

    def _property(self, window, name):
        try:
            prop = window.get_full_property(self._atom(name), X.AnyPropertyType)
        except Exception:  # the window went away
            return None
        return prop.value if prop else None

    def top_levels(self):
        """The root's children, bottom to top."""
        return self.x.screen().root.query_tree().children

    def client_of(self, top):
        """The program's window inside a top-level (the frame, under a manager)."""
        queue = [(top, 0)]
        while queue:
            window, depth = queue.pop(0)
            if self._property(window, "WM_STATE") is not None:
                return window
            if depth < 3:
                queue.extend((child, depth + 1) for child in window.query_tree().children)
        return top

    def window_of_pid(self, pid, title=None):
        """The largest viewable client window of process pid (and title)."""
        best = None
        for top in self.top_levels():
            try:
                if top.get_attributes().map_state != X.IsViewable:
                    continue
                client = self.client_of(top)
                owner = self._property(client, "_NET_WM_PID")
                if not owner or owner[0] != pid:
                    continue
                if title is not None and self.title(client) != title:
                    continue
                geometry = client.get_geometry()
                area = geometry.width * geometry.height
                if best is None or area > best[0]:
                    best = (area, client)
            except Exception:
                continue
        return best[1] if best else None

    def title(self, window):
        name = self._property(window, "_NET_WM_NAME")
        if name is None:
            name = self._property(window, "WM_NAME")
        if isinstance(name, bytes):
            return name.decode("utf-8", "replace")
        return name

    def rect(self, window):
        """The window's (x, y, width, height) on the screen."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def frame_extents(self, window):
        """Left, right, top, bottom of the manager's frame, or zeros."""
        extents = self._property(window, "_NET_FRAME_EXTENTS")
        return tuple(extents) if extents else (0, 0, 0, 0)

    def top_level_of(self, window):
        root = self.x.screen().root
        while True:
            parent = window.query_tree().parent
            if parent == root or parent.id == 0:
                return window
            window = parent

    def stacked_above(self, upper, lower):
        """Whether client window upper is stacked above client window lower."""
        order = [w.id for w in self.top_levels()]
        return order.index(self.top_level_of(upper).id) > order.index(self.top_level_of(lower).id)

    def focus(self):
        return self.x.get_input_focus().focus

    def focus_in(self, client):
        focus = self.focus()
        if not hasattr(focus, "id"):
            return False
        window = focus
        while window and window.id not in (0, self.x.screen().root.id):
            if window.id == client.id:
                return True
            window = window.query_tree().parent
        return False

    def net_wm_state(self, window):
        states = self._property(window, "_NET_WM_STATE") or []
        return [self.x.get_atom_name(a) for a in states]

    def viewable(self, window):
        return window.get_attributes().map_state == X.IsViewable

    def cursor(self):
        """The cursor the server shows now: size, hot spot and a checksum of its image."""
        self.x.xfixes_query_version()
        image = self.x.xfixes_get_cursor_image(self.x.screen().root)
        return (image.width, image.height, image.xhot, image.yhot, hash(tuple(image.cursor_image)))

    # --- round trips: proof that a program got past a point ---------------

    def _round_trip(self, send, answered):
        """Sends a request by send(connection) and waits for the event that
        answers it, answered(event), on a connection of its own that hears
        what is sent to the root (for its structure, as Qt sends, or its
        substructure, as GTK and wine do) and its own windows' properties."""
        x = xdisplay.Display(self.env["DISPLAY"])
        try:
            x.screen().root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
            send(x)
            x.flush()
            deadline = time.monotonic() + EVENT_TIMEOUT
            while True:
                while x.pending_events():
                    if answered(x.next_event()):
                        return
                if time.monotonic() > deadline:
                    raise AssertionError("timed out waiting for a round trip's answer")
                time.sleep(0.01)
        finally:
            x.close()

    def ping(self, window):
        """Returns once the program that owns window has answered a
        _NET_WM_PING sent to it: it has then taken every X event sent to it
        before, and the server has carried out every request it made before
        its answer (Qt, GTK and wine answer for their windows)."""
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF

        def send(x):
            ping = xevent.ClientMessage(window=window.id, client_type=x.intern_atom("WM_PROTOCOLS"),
                                        data=(32, [x.intern_atom("_NET_WM_PING"), stamp, window.id, 0, 0]))
            x.send_event(window.id, ping, event_mask=0)

        def answered(e):
            return (e.type == X.ClientMessage and e.window.id == self.x.screen().root.id
                    and list(e.data[1][1:3]) == [stamp, window.id])
        self._round_trip(send, answered)

    def manager_round_trip(self):
        """Returns once the window manager, if one runs, has taken every
        request sent to it before (it answers a _NET_REQUEST_FRAME_EXTENTS
        for a window of ours by setting the window's frame extents)."""
        if not self.window_manager:
            return
        extents = []

        def send(x):
            window = x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                                   event_mask=X.PropertyChangeMask)
            extents[:] = [window, x.intern_atom("_NET_FRAME_EXTENTS")]
            request = xevent.ClientMessage(window=window, client_type=x.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                                           data=(32, [0, 0, 0, 0, 0]))
            x.screen().root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)

        def answered(e):
            return e.type == X.PropertyNotify and e.window == extents[0] and e.atom == extents[1]
        self._round_trip(send, answered)

    def pointer_looks(self, pid):
        """Where the X clients of process pid are told the pointer is, from now on."""
        return PointerLooks(self.env["DISPLAY"], pid)

    # --- input, as the user gives it ----------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=30)

    def drag(self, start, end, steps=4):
        """Press at start, move to end in a few steps, release."""
        self.xdotool("mousemove", start[0], start[1])
        time.sleep(0.1)
        self.xdotool("mousedown", 1)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", x, y)
            time.sleep(0.03)
        time.sleep(0.1)
        self.xdotool("mouseup", 1)

    def move_pointer(self, x, y):
        """Moves the pointer as a mouse does, through XTest. xdotool's
        mousemove warps it instead, which moves no device: programs that
        watch the devices' motion are not told of a warp."""
        from Xlib.ext import xtest
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        self.x.sync()

    def click(self, point):
        self.xdotool("mousemove", point[0], point[1], "click", 1)


class PointerLooks:
    """Records every answer the X server gives the clients of one process
    when they ask where the pointer is (QueryPointer, through the RECORD
    extension): a program that watches the pointer by asking has looked,
    and seen where it was, once the answer is here."""
    QUERY_POINTER = 38

    def __init__(self, display_name, pid):
        self._pid = pid
        self._control = xdisplay.Display(display_name)
        self._data = xdisplay.Display(display_name)
        # Whose each client is, asked from the recording thread as clients
        # come (a program may open a connection later).
        self._lookup = xdisplay.Display(display_name)
        self._owners = {}
        self._seen = []
        self._lock = threading.Lock()
        self._context = self._control.record_create_context(0, [record.AllClients], [{
            "core_requests": (0, 0), "core_replies": (self.QUERY_POINTER, self.QUERY_POINTER),
            "ext_requests": (0, 0, 0, 0), "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0),
            "device_events": (0, 0), "errors": (0, 0), "client_started": False, "client_died": False}])
        self._control.sync()
        self._started = threading.Event()
        self._thread = threading.Thread(target=self._record, daemon=True)
        self._thread.start()
        if not self._started.wait(EVENT_TIMEOUT):
            raise AssertionError("the X server did not start recording")

    def _record(self):
        self._data.record_enable_context(self._context, self._take)

    def _watched(self, client):
        if client not in self._owners:
            ids = self._lookup.res_query_client_ids([{"client": client, "mask": res.LocalClientPIDMask}]).ids
            self._owners[client] = any(list(i.value) == [self._pid] for i in ids)
        return self._owners[client]

    def _take(self, reply):
        if reply.category == record.StartOfData:
            self._started.set()
        if reply.category != record.FromServer or not self._watched(reply.id_base):
            return
        data = bytes(reply.data)
        order = ">" if reply.client_swapped else "<"
        # One or more replies of 32 bytes and their extra words.
        while len(data) >= 32:
            length = struct.unpack_from(order + "I", data, 4)[0]
            if data[0] == 1:
                with self._lock:
                    self._seen.append(struct.unpack_from(order + "hh", data, 16))
            data = data[32 + 4 * length:]

    def count(self, point):
        """How often the process has been told the pointer is at point."""
        with self._lock:
            return self._seen.count(tuple(point))

    def close(self):
        self._control.record_disable_context(self._context)
        self._control.sync()
        self._thread.join(EVENT_TIMEOUT)
        self._control.record_free_context(self._context)
        for connection in (self._control, self._data, self._lookup):
            connection.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class ProgramsOnADesktop:
    """Class set-up for tests of programs on a desktop of their own: the
    session, then start_programs(); everything kept is closed at the end,
    newest first, also when the set-up fails half way."""
    window_manager = False

    @classmethod
    def setUpClass(cls):
        cls.session = DesktopSession(window_manager=cls.window_manager)
        cls.programs = []
        try:
            cls.start_programs()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def keep(cls, program):
        cls.programs.append(program)
        return program

    @classmethod
    def tearDownClass(cls):
        for program in reversed(cls.programs):
            program.close()
        cls.session.stop()
