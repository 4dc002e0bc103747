"""Playing the real game with real key presses: the title screen, Ready, a flight on a held key,
the landing back in Ready, Backspace back to the title and Escape out; and a font that cannot be
used. The state is read from the screen: the title screen is black, a flight frame shows the
sky, the rocket's outline and the state's name at the bottom left."""

import json
import os
import shutil
import unittest
from collections import Counter

from harness import GameTestCase, bin_dir


def asset(name):
    with open(os.path.join(bin_dir(), "assets", name)) as f:
        return json.load(f)


FONT_SIZE = asset("defaults.json")["fontSize"]
WORLD = asset("world1.json")

# The state names, told apart by their number of letters.
STATE_BY_LETTERS = {len(name): name for name in ("Ready", "Flying", "Falling")}


def ground_row(picture):
    """The pixel row of the ground line: the world's height spans the window's."""
    return int(picture.height - WORLD["groundHeight"] / (WORLD["height"] / picture.height))


def row_background(picture, y):
    """The colour most of the row shows: the sky behind anything drawn on it."""
    return Counter(picture.pixel(x, y) for x in range(0, picture.width, 2)).most_common(1)[0][0]


def state_mask(picture):
    """The inked pixels of the state name, drawn in purple at (160, window height - fontSize),
    as one string of '#' and '.' for each row. Purple added onto the sky raises red and leaves
    green alone. The rows start below the ground line, which hides the letters' tops and on
    which the exhaust bounces, and end below the descenders."""
    baseline = picture.height - FONT_SIZE
    mask = []
    for y in range(ground_row(picture) + 1, baseline + FONT_SIZE // 3):
        sky = row_background(picture, y)
        mask.append("".join("#" if r - sky[0] > 24 and abs(g - sky[1]) <= 2 else "."
                            for r, g, _ in (picture.pixel(x, y) for x in range(150, 150 + 8 * FONT_SIZE))))
    return mask


def letter_count(mask):
    """Letters as runs of inked columns: at this size no two letters of the state names share a
    column, and an i's dot sits over its stem."""
    inked = [any(row[x] == "#" for row in mask) for x in range(len(mask[0]))]
    return sum(1 for x, ink in enumerate(inked) if ink and (x == 0 or not inked[x - 1]))


def showing_state(name, also=lambda picture: True):
    """A test of pictures, for wait_for_picture: true once a picture shows the state `name`, the
    same state mask as the picture before it (so no moving exhaust particle is mistaken for a
    letter) and passes `also`."""
    previous = []

    def holds(picture):
        mask = state_mask(picture)
        steady = previous == mask
        previous[:] = mask
        return steady and STATE_BY_LETTERS.get(letter_count(mask)) == name and also(picture)
    return holds


def nose_row(picture):
    """The top row of the rocket's outline, which is drawn near-white at the middle of the
    world; None when no outline shows. The exhaust's colours never reach white on this sky."""
    centre = picture.width // 2
    for y in range(ground_row(picture)):
        if any(min(picture.pixel(x, y)) >= 250 for x in range(centre - 20, centre + 21)):
            return y
    return None


def risen_by(rest, rows):
    """A test of pictures: the rocket's nose stands at least `rows` rows above `rest`."""
    def holds(picture):
        nose = nose_row(picture)
        return nose is not None and nose <= rest - rows
    return holds


def is_title_screen(picture):
    """The title screen is black but for its three texts; a flight frame has no black at all."""
    samples = [picture.pixel(x, y) for y in range(0, picture.height, 8) for x in range(0, picture.width, 8)]
    return samples.count((0, 0, 0)) >= 0.9 * len(samples)


class PlayTest(GameTestCase):
    def leave_the_title(self, window):
        """Presses a key on the title screen; returns the nose row of the rocket standing in Ready."""
        self.assertTrue(is_title_screen(self.grab(window, "title")), "the game starts on its title screen")
        self.press(window, "space")
        ready = self.wait_for_picture(window, "ready", showing_state("Ready"), "Ready after a key", 15)
        r, g, b = ready.pixel(ready.width * 2 // 3, ready.height // 2)
        self.assertTrue(b > r + 50 and b > g + 30, f"the sky is blue, not {(r, g, b)}")
        rest = nose_row(ready)
        self.assertIsNotNone(rest, "the rocket shows")
        return rest

    def wait_for_landing(self, window, rest):
        self.wait_for_picture(window, "landed", showing_state("Ready", lambda p: nose_row(p) == rest),
                              "Ready again with the rocket back on the ground", 30)

    def test_a_held_key_flies_the_rocket_and_it_lands_back_in_ready(self):
        self.launch()
        window = self.wait_for_window()
        rest = self.leave_the_title(window)

        self.key_down(window, "space")
        self.wait_for_picture(window, "flying", showing_state("Flying", risen_by(rest, 5)),
                              "Flying with the rocket climbing while the key is held", 20)
        self.key_up(window, "space")
        self.wait_for_landing(window, rest)

        self.press(window, "BackSpace")
        self.wait_for_picture(window, "title-again", is_title_screen, "the title screen after Backspace", 10)
        self.press(window, "Escape")
        run = self.game.wait()
        self.assertEndsWith(run, 0)
        self.assertEqual(run.stderr_lines(), [])

    def test_an_empty_tank_shows_falling_until_the_rocket_is_down(self):
        # An engine whose tank empties in half a second throws the rocket up for about five
        # seconds, whatever the frame rate.
        assets = self.copy_game()
        path = os.path.join(assets, "engine2.json")
        with open(path) as f:
            engine = json.load(f)
        engine.update(thrustForce=2000, fuelCapacity=2.5, startingFuel=2.5, fuelRate=0.0025)
        with open(path, "w") as f:
            json.dump(engine, f)
        self.launch(assets)
        window = self.wait_for_window()
        rest = self.leave_the_title(window)

        self.key_down(window, "space")
        self.wait_for_picture(window, "falling", showing_state("Falling", risen_by(rest, 1)),
                              "Falling with the rocket in the air once the tank is empty", 10)
        self.key_up(window, "space")
        self.wait_for_landing(window, rest)


def garbage_font(assets):
    with open(os.path.join(assets, "DejaVuSans.ttf"), "wb") as f:
        f.write(b"not a font, just words " * 100)


def font_above_assets(assets):
    """A good font, but named by a path that leaves the assets folder."""
    shutil.copy(os.path.join(assets, "DejaVuSans.ttf"), os.path.join(os.path.dirname(assets), "x.ttf"))
    path = os.path.join(assets, "defaults.json")
    with open(path) as f:
        defaults = json.load(f)
    defaults["fontName"] = "../x.ttf"
    with open(path, "w") as f:
        json.dump(defaults, f)


class BrokenFontTest(GameTestCase):
    """A font that cannot be used ends the run with status 1 and one line naming it."""

    CASES = [
        ("not a font", garbage_font, "DejaVuSans.ttf"),
        ("outside the assets folder", font_above_assets, "../x.ttf"),
    ]

    def test_broken_font(self):
        for label, breaks, named in self.CASES:
            with self.subTest(label):
                assets = self.copy_game()
                breaks(assets)
                run = self.run_to_end(assets)
                self.assertEndsWith(run, 1)
                lines = run.stderr_lines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertTrue(lines[0].startswith("vornapp: "), lines[0])
                self.assertIn(named, lines[0])


if __name__ == "__main__":
    unittest.main()
