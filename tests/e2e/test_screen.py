"""What the player sees, read from the X server's picture of the window: the title screen's
grey title line and purple version text, and in a flight frame the sky's gradients from the
world file, the grid, the ground line and the heads-up display. Flight frames draw additively
onto the sky: a drawn colour adds to the sky beneath it, limited to 255."""

import json
import os
import time
import unittest

from harness import GameTestCase, bin_dir


def asset(name):
    with open(os.path.join(bin_dir(), "assets", name)) as f:
        return json.load(f)


DEFAULTS = asset("defaults.json")
FONT_SIZE = DEFAULTS["fontSize"]
WORLD = asset("world1.json")

GROUND = (0.65, 0.35, 0.2)
LABEL_GREY = 0.7
ALTITUDE_GREY = 0.9
STATE_PURPLE = (0.5, 0.0, 0.5)
VERSION_PURPLE = (0.375, 0.0, 0.5625)
TITLE_GREY = 0.9


def byte(value):
    return value * 255


def bytes_of(colour):
    return tuple(byte(c) for c in colour)


def region(picture, x0, y0, x1, y1):
    """The pixels of the rectangle [x0, x1) × [y0, y1) as (x, y, colour)."""
    return [(x, y, picture.pixel(x, y)) for y in range(y0, y1) for x in range(x0, x1)]


def brightest(pixels):
    return max((colour for _, _, colour in pixels), key=sum)


class Rows:
    """Where the world lands on the window's rows: its height spans the window's height, and
    a world altitude y is on row trunc(window height - y / (world height / window height))."""

    def __init__(self, world, window_height):
        self.world = world
        self.height = window_height

    def of(self, altitude):
        return int(self.height - altitude / (self.world["height"] / self.height))

    def grid_rows(self):
        """Rows that a grid line touches: the lines lie on the boundaries between rows, every
        twentieth of the height, and a multisampled line lights the rows on both sides."""
        step = self.height / 20
        return {row for k in range(21) for row in (round(k * step) - 1, round(k * step))}

    def sky(self, row):
        """The sky's colour at a pixel row, 0 to 255 a channel: each band fades linearly from
        its upper colour to its lower one, sampled at the pixel's centre."""
        edges = [self.of(self.world["height"]), self.of(self.world["skyBand1"]),
                 self.of(self.world["skyBand2"]), self.of(0)]
        colours = [(c["r"], c["g"], c["b"]) for c in self.world["skyColours"]]
        centre = row + 0.5
        for i in range(3):
            if edges[i] <= centre <= edges[i + 1]:
                f = (centre - edges[i]) / (edges[i + 1] - edges[i])
                return tuple(byte(a + (b - a) * f) for a, b in zip(colours[i], colours[i + 1]))
        raise ValueError(f"row {row} is outside the sky")


def hud_shows(picture):
    """The first label of the display, at the top left, shows; the title screen is black there."""
    return any(min(colour) > 100 for _, _, colour in region(picture, 10, 4, 60, 20))


class ScreenTestCase(GameTestCase):
    def assertColour(self, actual, expected, tolerance, what):
        self.assertTrue(all(abs(a - e) <= tolerance for a, e in zip(actual, expected)),
                        f"{what}: {actual}, expected {tuple(round(e, 1) for e in expected)} ± {tolerance}")

    def flight_screen(self, assets=None):
        """Launches the game, leaves the title screen with a key and returns a flight frame."""
        self.launch(assets)
        window = self.wait_for_window()
        self.press(window, "space")
        return self.wait_for_picture(window, "ready", hud_shows, "the display after a key", 15)


class TitleScreenTest(ScreenTestCase):
    def test_title_fades_in_to_grey_and_the_version_stands_bottom_right(self):
        fade = DEFAULTS["titleTextFadeTime"]
        full_grey = byte(TITLE_GREY)
        # The title line, in capitals four times fontSize high, from its baseline's start.
        x, y = DEFAULTS["titleTextStartPosition"]
        title = lambda picture: region(picture, x - 20, y - 5 * FONT_SIZE, picture.width - 100, y + 10)
        launched = time.monotonic()
        self.launch()
        window = self.wait_for_window()
        # The fade starts at set-up, after the launch. Eased in and out, four fifths into it
        # the grey is (1 - cos(0.8 π)) / 2, about 0.905, of the full grey.
        first = self.grab(window, "title-fading")
        if first.taken - launched < 0.8 * fade:
            self.assertLess(sum(brightest(title(first))) / 3, 0.95 * full_grey, "the title line is still fading in")

        # The fade cannot be over before the launch plus its time; once it is, the title stays
        # as it is.
        time.sleep(max(0.0, launched + fade - time.monotonic()))
        last = []

        def faded_in(picture):
            pixels = title(picture)
            steady = last == pixels
            last[:] = pixels
            return steady and sum(brightest(pixels)) / 3 >= full_grey - 1.5
        picture = self.wait_for_picture(window, "title", faded_in, "the title line faded in and steady", 20)

        pixels = title(picture)
        self.assertTrue(all(r == g == b for _, _, (r, g, b) in pixels), "the title line is grey")
        self.assertColour(brightest(pixels), (full_grey,) * 3, 1, "the title line's grey")

        # "0.03" at baseline (960 × 0.95, 640 - fontSize), over black: its own colour, each
        # pixel in proportion to it.
        left, baseline = int(picture.width * 0.95), picture.height - FONT_SIZE
        version = [p for p in region(picture, left - 30, baseline - 2 * FONT_SIZE, picture.width, picture.height)
                   if p[2] != (0, 0, 0)]
        self.assertTrue(version, "the version text shows")
        self.assertColour(brightest(version), bytes_of(VERSION_PURPLE), 2, "the version text's colour")
        for _, _, (r, g, b) in version:
            self.assertEqual(g, 0)
            self.assertLessEqual(abs(r - b * VERSION_PURPLE[0] / VERSION_PURPLE[2]), 2, (r, g, b))
        self.assertIn(min(x for x, _, _ in version), range(left, left + 3), "the version text's left end")
        self.assertEqual(max(y for _, y, _ in version), baseline - 1, "the version text's baseline")


class FlightScreenTest(ScreenTestCase):
    def test_sky_ground_and_display_over_the_world_files_sky(self):
        picture = self.flight_screen()
        rows = Rows(WORLD, picture.height)

        # Each band's colour where it begins, and the last colour at the bottom, in columns
        # clear of the display, the rocket and its altitude figure; rows clear of grid lines.
        grid = rows.grid_rows()
        targets = [(rows.of(WORLD["height"]), 1), (rows.of(WORLD["skyBand1"]), 1),
                   (rows.of(WORLD["skyBand2"]), 1), (rows.of(0), -1)]
        for row, inward in targets:
            while row in grid or row >= picture.height:
                row += inward
            for x in (320, 640):
                self.assertColour(picture.pixel(x, row), rows.sky(row), 2, f"the sky at ({x}, {row})")

        # The ground line adds its colour onto the sky on the ground's row, up to white here;
        # two rows away the sky is untouched.
        ground = rows.of(WORLD["groundHeight"])
        for x in (320, 640):
            on_ground = tuple(min(255, s + g) for s, g in zip(rows.sky(ground), bytes_of(GROUND)))
            self.assertColour(picture.pixel(x, ground), on_ground, 3, "the ground line")
            for row in (ground - 2, ground + 2):
                self.assertColour(picture.pixel(x, row), rows.sky(row), 2, f"the sky at ({x}, {row})")

        # The seven labels at x = 10 on the baselines step, 2 step, ...: grey added onto the sky
        # (the sky of the same row, further right, is what lies beneath them).
        step = FONT_SIZE + FONT_SIZE // 4
        for line in range(1, 8):
            baseline = line * step
            ink = [(x, y, colour) for x, y, colour in region(picture, 0, baseline - step + 4, 70, baseline + 3)
                   if min(colour) - min(picture.pixel(640, y)) > 40]
            self.assertTrue(ink, f"label {line} shows")
            self.assertIn(min(x for x, _, _ in ink), range(10, 13), f"label {line}'s left end")
            self.assertEqual(max(y for _, y, _ in ink), baseline - 1, f"label {line}'s baseline")
            # Where a grid line crosses the text each sample adds up and is limited on its own,
            # so only rows clear of the grid give the plain sum.
            x, y, colour = max((p for p in ink if p[1] not in grid), key=lambda p: sum(p[2]))
            on_sky = [min(255, s + byte(LABEL_GREY)) for s in picture.pixel(640, y)]
            self.assertColour(colour, on_sky, 3, f"label {line}'s grey at ({x}, {y})")

    def test_on_a_black_sky_the_drawn_colours_show_as_they_are(self):
        assets = self.copy_game()
        world = dict(WORLD, skyColours=[{"r": 0, "g": 0, "b": 0}] * 4)
        with open(os.path.join(assets, "world1.json"), "w") as f:
            json.dump(world, f)
        picture = self.flight_screen(assets)
        rows = Rows(world, picture.height)

        # A grid line every twentieth of the height, in grey: 0.05 for every fourth line, else
        # 0.025. Each lies on the boundary between two rows, so the multisampled line lights
        # those two rows with parts of its grey; how it shares them out is the rasterizer's.
        step = picture.height // 20
        peaks = {}
        for k in range(1, 20):
            lit = [picture.pixel(640, row) for row in (k * step - 1, k * step)]
            grey = 0.05 if k % 4 == 0 else 0.025
            self.assertTrue(all(r == g == b for r, g, b in lit), f"grid line {k} is grey: {lit}")
            self.assertTrue(0 < lit[0][0] + lit[1][0] <= byte(grey) + 1, f"grid line {k}: {lit}")
            peaks[k] = max(lit)[0]
            self.assertEqual(picture.pixel(640, k * step + step // 2), (0, 0, 0), "the sky between the lines")
        bright = [peaks[k] for k in peaks if k % 4 == 0]
        dim = [peaks[k] for k in peaks if k % 4 != 0]
        self.assertGreater(min(bright), max(dim), f"every fourth grid line is brighter: {peaks}")

        # The ground is two lines, one on the ground's row and one a row below: the ground's
        # row shows the colour whole, and the rows about it hold the rest of the two lines.
        ground = rows.of(world["groundHeight"])
        for x in (320, 640):
            self.assertColour(picture.pixel(x, ground), bytes_of(GROUND), 2, "the ground line's colour")
            total = [sum(picture.pixel(x, row)[c] for row in (ground - 1, ground, ground + 1)) for c in range(3)]
            self.assertColour(total, [2 * byte(c) for c in GROUND], 3, "the two ground lines together")
            for row in (ground - 2, ground + 2):
                self.assertEqual(picture.pixel(x, row), (0, 0, 0), f"below and above the ground line, row {row}")

        # The display's colours, each from the brightest pixel of its text in rows clear of
        # the grid.
        bottom = picture.height - FONT_SIZE
        grid = rows.grid_rows()
        texts = [
            ("the labels", (0, 0, 70, 7 * (FONT_SIZE + FONT_SIZE // 4) + 3), (LABEL_GREY,) * 3),
            ("the altitude beside the rocket", (picture.width * 4 // 5, ground - FONT_SIZE, picture.width, ground - 1),
             (ALTITUDE_GREY,) * 3),
            ("the state name", (160, ground + 2, 160 + 5 * FONT_SIZE, bottom + FONT_SIZE // 3), STATE_PURPLE),
            ("the frame-rate label", (0, ground + 2, 4 * FONT_SIZE, bottom + 1), VERSION_PURPLE),
        ]
        for what, box, colour in texts:
            pixels = [p for p in region(picture, *box) if p[1] not in grid]
            self.assertColour(brightest(pixels), bytes_of(colour), 2, what)

    def test_the_last_column_is_black_once_the_exhaust_has_gone(self):
        # The sky ends a column short of a 960-pixel window on a 1000-wide world. An exhaust
        # box as wide as the world's right half sends exhaust into that column at once.
        assets = self.copy_game()
        ship = asset("ship2.json")
        ship["width"] = WORLD["width"]
        with open(os.path.join(assets, "ship2.json"), "w") as f:
            json.dump(ship, f)
        self.launch(assets)
        window = self.wait_for_window()
        self.press(window, "space")
        self.wait_for_picture(window, "ready", hud_shows, "the display after a key", 15)

        last = lambda picture: [picture.pixel(picture.width - 1, y) for y in range(picture.height)]
        self.key_down(window, "space")
        self.wait_for_picture(window, "exhaust", lambda picture: any(map(any, last(picture))),
                              "exhaust in the last column", 10)
        self.key_up(window, "space")
        # Every particle has died well within a second; the engine keeps stepping them.
        time.sleep(1.5)
        picture = self.grab(window, "after")
        self.assertTrue(hud_shows(picture), "still a flight frame")
        lit = [(y, colour) for y, colour in enumerate(last(picture)) if colour != (0, 0, 0)]
        self.assertEqual(lit, [], "the last column holds what earlier frames drew there")


if __name__ == "__main__":
    unittest.main()
