"""One short game under valgrind's memcheck: the title, a key to Ready, a flight on a held key,
its landing and Escape, with no invalid read or write and no use of an uninitialised value.
Leaks are not checked: the game keeps its level objects until the process ends.

Under memcheck a frame takes seconds, so each step waits for the screen to show that the game
got there instead of sleeping for a fixed time."""

import json
import os
import subprocess
import time
import unittest

from harness import GameTestCase

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")
# Mesa's softpipe renderer: llvmpipe's code generator takes minutes to start under valgrind.
SOFTWARE_GL = {"LIBGL_ALWAYS_SOFTWARE": "1", "GALLIUM_DRIVER": "softpipe"}
# The heads-up display's figures, window pixels: all seven lines, and the five above the heights
# (acceleration, drag, velocity, fuel, mass), which a fresh level always shows alike.
HUD = "200x150+0+0"
HUD_FIGURES = "200x104+0+0"
STEP_SECONDS = 90


class View:
    """What one capture of the window shows: its mean brightness and fingerprints of the HUD."""

    def __init__(self, path):
        self.mean = float(magick(path, "-format", "%[fx:mean]"))
        self.hud = magick(path, "-crop", HUD, "+repage", "-format", "%#")
        self.figures = magick(path, "-crop", HUD_FIGURES, "+repage", "-format", "%#")

    def shows_sky(self):
        # The title screen is black but for its text; the sky fills a flight's window.
        return self.mean > 0.2


def magick(path, *operations):
    done = subprocess.run(["convert", path, *operations, "info:"], capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        raise RuntimeError(f"convert failed: {done.stderr}")
    return done.stdout.strip()


class MemcheckTest(GameTestCase):
    def test_a_short_game_has_no_memory_errors(self):
        assets = self.copy_game()
        # A frame takes seconds here, and a burn as long would empty the tank in one or two: a
        # slower burn keeps the engine (and its exhaust) going for the frames of the flight.
        engine_file = os.path.join(assets, "engine2.json")
        with open(engine_file) as f:
            engine = json.load(f)
        engine["fuelRate"] /= 20
        with open(engine_file, "w") as f:
            json.dump(engine, f)

        log = os.path.join(self.tmp, "memcheck.log")
        game = self.launch(assets, wrapper=[
            "valgrind", "--tool=memcheck", "--error-exitcode=99", "--track-origins=yes", "--leak-check=no",
            # Deep enough for the suppressions to see which library an error came from.
            "--num-callers=40", f"--suppressions={SUPPRESSIONS}", f"--log-file={log}"], extra_env=SOFTWARE_GL)
        window = self.wait_for_window(timeout=STEP_SECONDS)

        self.wait_to_see(window, "title", lambda view: view.mean > 0.001)
        time.sleep(2)
        self.press(window, "space")
        ready = self.wait_to_see(window, "ready", View.shows_sky)

        # The figures change in every frame of a flight: three changes, three frames flown.
        self.key_down(window, "space")
        seen = [ready.hud]

        def flown(view):
            if view.hud != seen[-1]:
                seen.append(view.hud)
            return len(seen) > 3

        self.wait_to_see(window, "flight", flown)
        self.key_up(window, "space")
        # After a landing the fresh level shows the same figures as the first Ready did, but
        # with the flight's height recorded.
        self.wait_to_see(window, "landed", lambda view: view.shows_sky() and view.figures == ready.figures
                         and view.hud != ready.hud)

        self.press(window, "Escape")
        run = game.wait(STEP_SECONDS)
        with open(log) as f:
            report = f.read()
        for error in ["Invalid read", "Invalid write", "uninitialised", "Invalid free", "Mismatched free"]:
            self.assertNotIn(error, report)
        self.assertIn("ERROR SUMMARY: 0 errors", report)
        self.assertEndsWith(run, 0)
        self.assertEqual(run.stderr_lines(), [])

    def wait_to_see(self, window, label, holds):
        """Captures the window until holds(View) is true, and returns that View. The last capture
        stays as the artifact `label`, like a screenshot."""
        path = self.artifact_path(label)
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            self.grab(window, label)
            view = View(path)
            if holds(view):
                return view
            if not self.game.running():
                run = self.game.wait()
                self.fail(f"the game ended (status {run.status}) before {label}: {run.stderr!r}")
            if time.monotonic() > deadline:
                self.fail(f"{label}: not seen within {STEP_SECONDS} s; last capture {path}")


if __name__ == "__main__":
    unittest.main()
