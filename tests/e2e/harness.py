"""Runs the real game under a private Xvfb server, so end-to-end tests can run side by side.

GameTestCase gives each test its own X server, launches $VORN_BIN_DIR/vornapp (or a copy of it
beside an assets folder the test may break), finds its window, sends keys, reads the window's
size, takes screenshots into $VORN_ARTIFACTS, and kills the game and the server at the end.
It can also grab the window as the X server shows it and read its pixels (Picture).
Whatever ends the harness ends its servers and games too: each child dies with the thread that
started it, and a signal that ends the run removes the temporary folders first.
Python standard library only; the X tools are Xvfb, xdotool, xwininfo, and ImageMagick, which
takes every picture of the screen.
"""

import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

TITLE = "VornApp"

# Each child gets SIGTERM from the kernel when the thread that started it ends, however the
# harness ends, a hard kill included. setpriv asks for it in the child; Python's own way
# (preexec_fn) forks the whole harness for each child, which made the test that runs games side
# by side a quarter slower. SIGTERM rather than SIGKILL, so that Xvfb removes its lock file.
_TIED = ["setpriv", "--pdeathsig", "TERM", "--"]


def start(args, **kwargs):
    """Starts a program that dies with the harness, in a session of its own: a Ctrl-C meant for
    the test run reaches the harness alone, which ends it in order."""
    return subprocess.Popen([*_TIED, *args], start_new_session=True, **kwargs)


# The temporary folders of the tests that are running.
_folders = set()


def make_temp_folder():
    path = tempfile.mkdtemp(prefix="vorn-e2e-")
    _folders.add(path)
    return path


def remove_temp_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    _folders.discard(path)


def _end_on_signal(signum, _frame):
    """Ends the run as the signal would, without the leftovers: unittest runs no cleanups after
    a Ctrl-C, and the threads of a test that runs games side by side get no chance to run theirs.
    The children end with the harness, by their parent-death signal."""
    for path in list(_folders):
        shutil.rmtree(path, ignore_errors=True)
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)


# A signal that the run was started to ignore (nohup's SIGHUP, a background job's SIGINT) stays ignored.
for _signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
    if signal.getsignal(_signum) != signal.SIG_IGN:
        signal.signal(_signum, _end_on_signal)


def bin_dir():
    path = os.environ.get("VORN_BIN_DIR")
    if not path:
        raise RuntimeError("VORN_BIN_DIR must name the folder that holds vornapp and its assets")
    return path


class XServer:
    """An Xvfb server on the first free display number, which it picks itself (-displayfd)."""

    def __init__(self, screen="1280x1024x24", timeout=10):
        read_end, write_end = os.pipe()
        # -noreset: otherwise the server resets each time its last client (often a short-lived
        # xdotool) leaves, and a client connecting meanwhile can be refused.
        self.proc = start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            number = read_line(read_end, timeout)
        finally:
            os.close(read_end)
        if not number.isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        stop_process(self.proc)


def read_line(fd, timeout):
    """Reads up to a newline. Xvfb writes its display number and the newline separately and
    dies if the pipe is closed between the two, so the whole line must be read."""
    deadline = time.monotonic() + timeout
    text = b""
    while not text.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 16) if ready else b""
        if not chunk:
            break
        text += chunk
    return text.decode().strip()


class Run:
    """The end of one run: its status (negative when a signal ended it) and its output."""

    def __init__(self, status, stdout, stderr):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr

    def stderr_lines(self):
        return [line for line in self.stderr.splitlines() if line.strip()]


class Game:
    """One run of the game, its output kept in files so a chatty game can never block."""

    def __init__(self, exe, env, workdir, wrapper=()):
        self._out_path = os.path.join(workdir, "stdout.txt")
        self._err_path = os.path.join(workdir, "stderr.txt")
        with open(self._out_path, "wb") as out, open(self._err_path, "wb") as err:
            # The working folder is not the program's: assets must be found beside the program.
            self.proc = start([*wrapper, exe], env=env, cwd=workdir, stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    def running(self):
        return self.proc.poll() is None

    def wait(self, timeout=15):
        """Waits for the game to end by itself; a game that does not is killed and fails the test."""
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            stop_process(self.proc)
            raise AssertionError(f"the game did not end within {timeout} s")
        return Run(status, self._read(self._out_path), self._read(self._err_path))

    def stop(self):
        stop_process(self.proc)

    @staticmethod
    def _read(path):
        with open(path, "rb") as f:
            return f.read().decode(errors="replace")


def stop_process(proc, grace=5):
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


class GameTestCase(unittest.TestCase):
    """A test with its own X server, temporary folder and clean-up of everything it started."""

    def setUp(self):
        self.tmp = make_temp_folder()
        self.addCleanup(remove_temp_folder, self.tmp)
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.game = None

    # --- launching ---

    def copy_game(self):
        """Copies the program and its assets folder into a fresh folder; returns the copy's
        assets folder, whose files the test may change or remove before launching from it."""
        folder = tempfile.mkdtemp(prefix="bin-", dir=self.tmp)
        # Copied by cp, which holds the copy open for writing in a process of its own: a child
        # that another thread started meanwhile would inherit this process's hold on it, and
        # Linux will not run a file that is open for writing (ETXTBSY).
        subprocess.run(["cp", "--preserve=mode,timestamps", os.path.join(bin_dir(), "vornapp"), folder], check=True)
        assets = os.path.join(folder, "assets")
        shutil.copytree(os.path.join(bin_dir(), "assets"), assets)
        return assets

    def launch(self, assets=None, display=True, wrapper=(), extra_env=None):
        """Starts the game from $VORN_BIN_DIR, or from the copy that holds `assets`;
        with display=False it runs with no DISPLAY at all. `wrapper` is a command that runs the
        game (valgrind and its options); `extra_env` adds to or overrides the environment."""
        folder = os.path.dirname(assets) if assets else bin_dir()
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        if display:
            env["DISPLAY"] = self.x.display
        env.update(extra_env or {})
        workdir = tempfile.mkdtemp(prefix="run-", dir=self.tmp)
        self.game = Game(os.path.join(folder, "vornapp"), env, workdir, wrapper)
        self.addCleanup(self.game.stop)
        return self.game

    def run_to_end(self, assets=None, display=True, timeout=15):
        return self.launch(assets, display).wait(timeout)

    def assertEndsWith(self, run, status):
        self.assertGreaterEqual(run.status, 0, f"ended by signal {-run.status}; stderr: {run.stderr!r}")
        self.assertEqual(run.status, status, f"stderr: {run.stderr!r}")

    # --- the X side ---

    def x_tool(self, *args, timeout=10):
        env = dict(os.environ, DISPLAY=self.x.display)
        done = subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout

    def wait_for_window(self, timeout=15):
        """The game's window id, once it is mapped; fails early if the game has ended."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            status, out = self.x_tool("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$")
            if status == 0 and out.split():
                return int(out.split()[0])
            if self.game and not self.game.running():
                run = self.game.wait()
                self.fail(f"the game ended (status {run.status}) before showing a window: {run.stderr!r}")
            time.sleep(0.1)
        self.fail(f"no window named {TITLE} within {timeout} s")

    def window_name(self, window):
        return self.x_tool("xdotool", "getwindowname", str(window))[1].strip()

    def window_size(self, window):
        """(width, height) of the window's inside, in pixels."""
        out = self.x_tool("xwininfo", "-id", str(window))[1]
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return int(fields["Width"]), int(fields["Height"])

    def focus(self, window):
        # No window manager runs, so nothing gives the window focus unless we do.
        self.x_tool("xdotool", "windowfocus", "--sync", str(window))

    def key_down(self, window, key):
        self.focus(window)
        self.x_tool("xdotool", "keydown", key)

    def key_up(self, window, key):
        self.focus(window)
        self.x_tool("xdotool", "keyup", key)

    def press(self, window, key):
        """A key down and up, as a person taps it. Keys are X key names: Escape, BackSpace, space."""
        self.key_down(window, key)
        # The focus stays where key_down put it; focusing again would wait on a window that a
        # key such as Escape may already have closed.
        self.x_tool("xdotool", "keyup", key)

    def close_window(self, window):
        """Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
        send_delete_window(self.x.display, window)

    def screenshot(self, label):
        """Saves the whole X screen as PNG under $VORN_ARTIFACTS (else the test's temporary
        folder, which is removed); returns the file's path."""
        path = self.artifact_path(label)
        self.capture(path)
        return path

    def capture(self, path, crop=None):
        """Takes the X screen, or the part of it given by ImageMagick's `-crop` geometry, as
        PNG into `path`; returns its pixels, 8-bit RGB, rows from the top."""
        crop_options = ["-crop", crop, "+repage"] if crop else []
        env = dict(os.environ, DISPLAY=self.x.display)
        done = subprocess.run(["convert", "x:root", *crop_options, "-write", f"png:{path}", "-depth", "8", "rgb:-"],
                              env=env, capture_output=True, timeout=30)
        self.assertEqual(done.returncode, 0, f"the screen could not be captured: {done.stderr!r}")
        return done.stdout

    def artifact_path(self, label):
        """Where a picture named `label` of this test is kept: $VORN_ARTIFACTS, else the test's
        temporary folder, which is removed."""
        folder = os.environ.get("VORN_ARTIFACTS") or self.tmp
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, f"{self.id()}.{label}.png")

    def window_rect(self, window):
        """(x, y, width, height) of the window's inside on the screen, in pixels."""
        out = self.x_tool("xwininfo", "-id", str(window))[1]
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(fields[name]) for name in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def grab(self, window, label):
        """The window as the X server shows it, kept as PNG like screenshot(), returned as a
        Picture whose (0, 0) is the window's top-left pixel. Read from the screen rather than
        from OpenGL, so multisampled edges show as a person sees them. The picture's `taken`
        is the monotonic time by which it had been taken."""
        x, y, width, height = self.window_rect(window)
        rgb = self.capture(self.artifact_path(label), f"{width}x{height}+{x}+{y}")
        picture = Picture(width, height, rgb)
        picture.taken = time.monotonic()
        return picture

    def wait_for_picture(self, window, label, holds, what, timeout):
        """Grabs the window until holds(picture) is true and returns that picture; fails, saying
        `what` was not seen, once `timeout` seconds have passed or the game has ended. The last
        picture taken stays as the artifact `label`."""
        deadline = time.monotonic() + timeout
        while True:
            picture = self.grab(window, label)
            if holds(picture):
                return picture
            if self.game and not self.game.running():
                run = self.game.wait()
                self.fail(f"the game ended (status {run.status}) before {what}: {run.stderr!r}")
            if time.monotonic() >= deadline:
                self.fail(f"{what}: not seen within {timeout} s; last picture {self.artifact_path(label)}")


class Picture:
    """An RGB picture, 8 bits a channel, rows from the top; pixel(x, y) is (r, g, b)."""

    def __init__(self, width, height, rgb):
        assert len(rgb) == 3 * width * height
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)
        self.taken = None

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])


# A ClientMessage of format 32, laid out as Xlib's XClientMessageEvent inside the XEvent union.
class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33


def send_delete_window(display, window):
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        if not xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
    finally:
        # Closing the connection flushes the event to the server.
        xlib.XCloseDisplay(connection)


class Sandbox:
    """One test's private X server, temporary folder and game, for a test that runs many games
    side by side, one per thread, where a GameTestCase's own would be shared. Used as a context
    manager: leaving it stops the game and the server and removes the folder."""

    # GameTestCase's own operations: they need only the attributes and the two methods below.
    copy_game = GameTestCase.copy_game
    launch = GameTestCase.launch
    run_to_end = GameTestCase.run_to_end
    x_tool = GameTestCase.x_tool
    wait_for_window = GameTestCase.wait_for_window
    focus = GameTestCase.focus
    key_down = GameTestCase.key_down
    key_up = GameTestCase.key_up
    press = GameTestCase.press

    def __init__(self):
        self._cleanups = []
        self.game = None
        self.tmp = make_temp_folder()
        self.addCleanup(remove_temp_folder, self.tmp)
        try:
            self.x = XServer()
        except BaseException:
            self.close()
            raise
        self.addCleanup(self.x.stop)

    def addCleanup(self, function, *args, **kwargs):
        self._cleanups.append((function, args, kwargs))

    def fail(self, message):
        raise AssertionError(message)

    def close(self):
        while self._cleanups:
            function, args, kwargs = self._cleanups.pop()
            function(*args, **kwargs)

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()
