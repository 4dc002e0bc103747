"""The game's window and how a run ends: by Escape, by closing the window, with no display,
and with a broken level file."""

import json
import os
import time
import unittest

from harness import TITLE, GameTestCase


class WindowTest(GameTestCase):
    def test_window_is_titled_and_sized(self):
        self.launch()
        window = self.wait_for_window()
        self.assertEqual(self.window_name(window), TITLE)
        self.assertEqual(self.window_size(window), (960, 640))
        self.screenshot("window")

    def test_escape_ends_the_run_cleanly(self):
        game = self.launch()
        self.press(self.wait_for_window(), "Escape")
        run = game.wait()
        self.assertEndsWith(run, 0)
        self.assertEqual(run.stderr_lines(), [])

    def test_closing_the_window_ends_the_run_cleanly(self):
        game = self.launch()
        window = self.wait_for_window()
        # A few frames first, so the close arrives in the frame loop rather than during start-up.
        time.sleep(0.5)
        self.close_window(window)
        run = game.wait()
        self.assertEndsWith(run, 0)
        self.assertEqual(run.stderr_lines(), [])

    def test_without_a_display_it_fails_at_once_with_one_line(self):
        started = time.monotonic()
        run = self.run_to_end(display=False, timeout=10)
        self.assertLess(time.monotonic() - started, 5)
        self.assertEndsWith(run, 1)
        self.assertEqual(len(run.stderr_lines()), 1, run.stderr)
        self.assertIn("no display:", run.stderr_lines()[0])


def remove_height(path):
    with open(path) as f:
        world = json.load(f)
    del world["height"]
    with open(path, "w") as f:
        json.dump(world, f)


def write_text(text):
    def write(path):
        with open(path, "w") as f:
            f.write(text)
    return write


class BrokenLevelTest(GameTestCase):
    """A broken "world1.json" ends the run with status 1 and one line that names the file."""

    CASES = [
        ("missing", os.remove, []),
        ("not JSON", write_text('{ "width": 2000, "height": '), []),
        ("empty", write_text(""), []),
        ("no height", remove_height, ["height"]),
    ]

    def test_broken_world_file(self):
        for label, breaks, also_named in self.CASES:
            with self.subTest(label):
                assets = self.copy_game()
                breaks(os.path.join(assets, "world1.json"))
                run = self.run_to_end(assets)
                self.assertEndsWith(run, 1)
                lines = run.stderr_lines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertTrue(lines[0].startswith("vornapp: "), lines[0])
                for word in ["world1.json"] + also_named:
                    self.assertIn(word, lines[0])


if __name__ == "__main__":
    unittest.main()
