"""Times a program's frames from outside, through the X DAMAGE extension, for compare_render.sh.

  frame_watch.py watch DISPLAY LOG
      Watches DISPLAY for a new top-level window of 960 x 640 pixels and writes to LOG
      "window <realtime seconds>" when it is created, then one line per damage report on it,
      "frame <realtime seconds received> <server milliseconds>". A software-rendered buffer
      swap puts the whole back buffer into the window, so every swap shows up as one report,
      and nothing else draws into the window. Writes "ready" to standard output once it
      listens, and ends on SIGTERM.

  frame_watch.py summary LOG START END
      Prints, for the frames between the realtime seconds START and END: the frame count, and
      the mean, standard deviation, 1st/99th percentiles and largest frame interval in ms.

Python standard library only (ctypes over libX11 and libXdamage).
"""

import ctypes
import ctypes.util
import math
import select
import signal
import sys
import time

WIDTH, HEIGHT = 960, 640
CREATE_NOTIFY = 16
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_RAW_RECTANGLES = 0


class _CreateWindowEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("override_redirect", ctypes.c_int)]


class _DamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", ctypes.c_short * 4), ("geometry", ctypes.c_short * 4)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("create", _CreateWindowEvent), ("damage", _DamageNotifyEvent),
                ("pad", ctypes.c_long * 24)]


def _load(name, fallback):
    return ctypes.CDLL(ctypes.util.find_library(name) or fallback)


def watch(display_name, log_path):
    xlib = _load("X11", "libX11.so.6")
    damage = _load("Xdamage", "libXdamage.so.1")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

    # A window may be gone before its damage is created; that error must not end the watch.
    error_handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    ignore_errors = error_handler_type(lambda _display, _error: 0)
    xlib.XSetErrorHandler(ignore_errors)

    connection = xlib.XOpenDisplay(display_name.encode())
    if not connection:
        sys.exit(f"frame_watch: cannot open display {display_name}")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(connection, ctypes.byref(event_base), ctypes.byref(error_base)):
        sys.exit("frame_watch: the X server has no DAMAGE extension")
    damage_notify = event_base.value
    xlib.XSelectInput(connection, xlib.XDefaultRootWindow(connection), SUBSTRUCTURE_NOTIFY_MASK)
    xlib.XFlush(connection)

    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    print("ready", flush=True)
    fd = xlib.XConnectionNumber(connection)
    event = _Event()
    with open(log_path, "w") as log:
        while not stopping:
            select.select([fd], [], [], 0.05)
            while xlib.XPending(connection):
                xlib.XNextEvent(connection, ctypes.byref(event))
                now = time.time()
                if event.type == damage_notify:
                    log.write(f"frame {now:.6f} {event.damage.timestamp}\n")
                elif (event.type == CREATE_NOTIFY and event.create.width == WIDTH
                      and event.create.height == HEIGHT):
                    # Created before the window is mapped, so not even the first frame is missed.
                    damage.XDamageCreate(connection, event.create.window, DAMAGE_REPORT_RAW_RECTANGLES)
                    xlib.XFlush(connection)
                    log.write(f"window {now:.6f}\n")


def percentile(sorted_values, fraction):
    index = min(len(sorted_values) - 1, max(0, round(fraction * (len(sorted_values) - 1))))
    return sorted_values[index]


def frame_times(log_path):
    """Realtime seconds of each frame, from the server's millisecond stamps: this watcher may be
    scheduled late and read several reports at once, the server stamps each as it happens. The
    server clock is placed on realtime by the report that reached us soonest."""
    with open(log_path) as log:
        reports = [line.split() for line in log if line.startswith("frame ")]
    if not reports:
        sys.exit("frame_watch: no frame was seen")
    received = [float(r[1]) for r in reports]
    stamped = [int(r[2]) / 1000 for r in reports]
    offset = min(r - s for r, s in zip(received, stamped))
    return [s + offset for s in stamped]


def summary(log_path, start, end):
    frames = frame_times(log_path)
    inside = [t for t in frames if start <= t <= end]
    intervals = sorted((b - a) * 1000 for a, b in zip(inside, inside[1:]))
    if not intervals:
        sys.exit("frame_watch: fewer than two frames in the measured span")
    mean = sum(intervals) / len(intervals)
    deviation = math.sqrt(sum((v - mean) ** 2 for v in intervals) / len(intervals))
    print(f"{len(inside)} {mean:.2f} {deviation:.2f} {percentile(intervals, 0.01):.2f} "
          f"{percentile(intervals, 0.99):.2f} {intervals[-1]:.2f}")


def main(args):
    if len(args) == 3 and args[0] == "watch":
        watch(args[1], args[2])
    elif len(args) == 4 and args[0] == "summary":
        summary(args[1], float(args[2]), float(args[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
