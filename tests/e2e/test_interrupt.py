"""An end-to-end run that is interrupted, or killed outright as a time-out does, leaves no X
server or game running behind it, and no temporary folder when it had the chance to remove it."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from harness import read_line

# The harness as a test uses it, with its server and game up; it prints what it started.
# SIGINT as a terminal leaves it, whatever this test's own run was started to ignore.
HARNESS_RUN = """
import signal
signal.signal(signal.SIGINT, signal.default_int_handler)
import time
from harness import Sandbox
box = Sandbox()
box.launch()
box.wait_for_window()
print(box.x.proc.pid, box.game.proc.pid, box.tmp, flush=True)
time.sleep(120)
"""

ENDED_WITHIN = 3.0  # seconds


def process_state(pid):
    """The process's name and state letter, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except FileNotFoundError:
        return None
    name = stat[stat.index("(") + 1:stat.rindex(")")]
    return name, stat[stat.rindex(")") + 2]


def running(pid):
    state = process_state(pid)
    return state is not None and state[1] not in "ZX"


class InterruptTest(unittest.TestCase):
    def test_whatever_ends_the_harness_ends_its_server_and_game(self):
        # The harness is signalled by process group, as a Ctrl-C or a CTest time-out reaches it.
        # SIGKILL gives it no chance to remove its folder.
        for signum, removes_folder in ((signal.SIGINT, True), (signal.SIGTERM, True),
                                       (signal.SIGHUP, True), (signal.SIGKILL, False)):
            with self.subTest(signal.Signals(signum).name), tempfile.TemporaryDirectory() as tmp:
                xvfb, game, folder = self.start_harness(tmp, signum)
                self.assertEqual(process_state(xvfb)[0], "Xvfb")
                self.assertEqual(process_state(game)[0], "vornapp")

                deadline = time.monotonic() + ENDED_WITHIN
                while (running(xvfb) or running(game)) and time.monotonic() < deadline:
                    time.sleep(0.05)
                left = [name for name, pid in (("Xvfb", xvfb), ("vornapp", game)) if running(pid)]
                for pid in (xvfb, game):
                    if running(pid):
                        os.kill(pid, signal.SIGKILL)
                self.assertEqual(left, [], f"still running {ENDED_WITHIN} s after {signal.Signals(signum).name}")
                if removes_folder:
                    self.assertFalse(os.path.exists(folder), "the temporary folder is left")

    def start_harness(self, tmp, signum):
        """Runs the harness in a child until its game shows a window, then ends the child with
        `signum`; returns the ids of its X server and game and its temporary folder."""
        errors = os.path.join(tmp, "stderr.txt")
        with open(errors, "wb") as err:
            child = subprocess.Popen([sys.executable, "-c", HARNESS_RUN], env=dict(os.environ, TMPDIR=tmp),
                                     stdout=subprocess.PIPE, stderr=err, start_new_session=True)
        try:
            line = read_line(child.stdout.fileno(), 60)
            if not line:
                with open(errors, "rb") as err:
                    self.fail(f"the harness did not start its game: {err.read()!r}")
            xvfb, game, folder = line.split()
            os.killpg(child.pid, signum)
            self.assertEqual(child.wait(10), -signum)
        finally:
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
            child.stdout.close()
        return int(xvfb), int(game), folder


if __name__ == "__main__":
    unittest.main()
