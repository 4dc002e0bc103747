"""Assets broken the ways a modder editing them by hand might break them. Each run either ends
with status 1 and one line on stderr naming the file (and the key at fault), or plays normally;
never a signal, a hang, or a second line. The cases run side by side, each with its own X server."""

import concurrent.futures
import json
import os
import re
import time
import unittest
from dataclasses import dataclass

from harness import Sandbox

DEFAULTS, WORLD, SHIP, ENGINE = "defaults.json", "world1.json", "ship2.json", "engine2.json"
FONT = "DejaVuSans.ttf"
# The same font as installed by fonts-dejavu-core.
SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# Every mandatory key, in the order the game first reads it.
KEYS = {
    DEFAULTS: ["fontSize", "fontName", "titleTextStartPosition", "titleTextFadeTime", "fadeTime", "stayTime",
               "frameRate"],
    WORLD: ["width", "height", "defaultGravity", "atmosphericDensityGround", "atmosphericDensitySky",
            "groundHeight", "skyBand1", "skyBand2", "skyColours"],
    SHIP: ["width", "height", "mass", "Cd", "xScale", "yScale", "mesh"],
    ENGINE: ["engineMass", "fuelCapacity", "startingFuel", "thrustForce", "engineEfficiency", "fuelRate"],
}
# Keys read as doubles: the edge numbers must not break the game through any of them.
DOUBLE_KEYS = {
    DEFAULTS: ["titleTextFadeTime", "fadeTime", "stayTime", "frameRate"],
    WORLD: KEYS[WORLD][:-1],
    SHIP: KEYS[SHIP][:-1],
    ENGINE: KEYS[ENGINE],
}
# Values that convert to no number, as JSON text. A bare 1e400 does not even parse.
WRONG_KINDS = ['"ten"', "[1]", '{"value": 1}', "true", "null", '"nan"', '"inf"', '"1e400"']
# One key per file, and the int key, take every wrong kind; the conversion is shared by all keys.
WRONG_KIND_KEYS = {DEFAULTS: ["fontSize", "fadeTime"], WORLD: ["skyBand1"], SHIP: ["Cd"], ENGINE: ["fuelRate"]}

CASE_SECONDS = 10
BOM = b"\xef\xbb\xbf"

# llvmpipe renders on the game's own thread: with many games side by side, its worker threads
# would only compete for the same cores.
os.environ.setdefault("LP_NUM_THREADS", "0")


@dataclass(frozen=True)
class Fails:
    """Status 1 and one line "vornapp: <file>: <text>..." that also holds each key as a word.
    after_key: the fault shows only once a key has left the title screen."""
    file: str
    keys: tuple = ()
    after_key: bool = False
    text: str = ""


def font_fails(key, kit_message):
    """A font failure: charged to defaults.json and the key, with the kit's message after them."""
    return Fails(DEFAULTS, (key,), text=f"{key}: {kit_message}")


RUNS = "runs"


# --- ways to break one file of the copied assets folder; each returns a function of the folder ---

def remove(name):
    return lambda assets: os.remove(os.path.join(assets, name))


def write(name, data):
    def apply(assets):
        with open(os.path.join(assets, name), "wb") as f:
            f.write(data)
    return apply


def wrap(name, before, after):
    def apply(assets):
        path = os.path.join(assets, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(before + data + after)
    return apply


def edit(name, change):
    """Rewrites the file after change(document) has altered the parsed document in place."""
    def apply(assets):
        path = os.path.join(assets, name)
        with open(path) as f:
            document = json.load(f)
        change(document)
        with open(path, "w") as f:
            json.dump(document, f, indent=2)
    return apply


def set_raw(name, key, text):
    """Sets a top-level key (added if absent) to JSON text written as is, even where Python's
    JSON writer could not write it: a bare 1e400, invalid UTF-8 (text as bytes)."""
    placeholder = b'"@raw-value@"'
    raw = text if isinstance(text, bytes) else text.encode()

    def apply(assets):
        path = os.path.join(assets, name)
        with open(path) as f:
            document = json.load(f)
        document[key] = json.loads(placeholder)
        with open(path, "wb") as f:
            f.write(json.dumps(document, indent=2).encode().replace(placeholder, raw))
    return apply


def drop(name, key):
    return edit(name, lambda document: document.pop(key))


def truncate(name, size):
    return lambda assets: os.truncate(os.path.join(assets, name), size)


def font_as_folder(assets):
    path = os.path.join(assets, FONT)
    os.remove(path)
    os.mkdir(path)


def font_linked_to(target):
    """The font file as a symbolic link, as a packager links a bundled font to the system's copy."""
    def apply(assets):
        path = os.path.join(assets, FONT)
        os.remove(path)
        os.symlink(target, path)
    return apply


def together(*breaks):
    def apply(assets):
        for step in breaks:
            step(assets)
    return apply


def cases():
    """(label, break, expected) for every case."""
    table = []
    for name in KEYS:
        first = KEYS[name][0]
        table += [
            (f"{name} missing", remove(name), Fails(name)),
            (f"{name} empty", write(name, b""), Fails(name)),
            (f"{name} not JSON", write(name, b"{ width: 2000, height: }"), Fails(name)),
            (f"{name} trailing garbage", wrap(name, b"", b"\n} garbage"), Fails(name)),
            (f"{name} top-level array", wrap(name, b"[", b"]"), Fails(name, (first,))),
            (f"{name} nested 100000 deep", write(name, b"[" * 100000 + b"]" * 100000), Fails(name)),
            (f"{name} byte-order mark", wrap(name, BOM, b""), RUNS),
            (f"{name} invalid UTF-8 in a string", set_raw(name, "note", b'"\xff\xfe\xc3("'), RUNS),
            (f"{name} bare 1e400", set_raw(name, first, "1e400"), Fails(name)),
        ]
        table += [(f"{name} without {key}", drop(name, key), Fails(name, (key,), after_key=key == "frameRate"))
                  for key in KEYS[name]]
        table += [(f"{name} {key} = {text}", set_raw(name, key, text), Fails(name, (key,)))
                  for key in WRONG_KIND_KEYS[name] for text in WRONG_KINDS]
        # Within the range of a double every number loads, but a world's size must be above 0;
        # the flight may overflow to infinity, which sends the rocket out of the top or into the
        # ground, never the game down.
        table += [(f"{name} {key} = {text}", set_raw(name, key, text),
                   Fails(name, (key,)) if name == WORLD and key in ("width", "height") and text[0] == "-" else RUNS)
                  for key in DOUBLE_KEYS[name] for text in ["1e308", "-1e308"]]

    table += [
        (f"{DEFAULTS} frameRate = \"sixty\"", set_raw(DEFAULTS, "frameRate", '"sixty"'),
         Fails(DEFAULTS, ("frameRate",), after_key=True)),
        (f"{DEFAULTS} fontSize = 16.5", set_raw(DEFAULTS, "fontSize", "16.5"), Fails(DEFAULTS, ("fontSize",))),
        (f"{DEFAULTS} fontSize = 2147483648", set_raw(DEFAULTS, "fontSize", "2147483648"),
         Fails(DEFAULTS, ("fontSize",))),
        (f"{DEFAULTS} fontSize as a string", set_raw(DEFAULTS, "fontSize", '"16"'), RUNS),
        (f"{DEFAULTS} title position fraction", set_raw(DEFAULTS, "titleTextStartPosition", "[120.5, 240]"),
         Fails(DEFAULTS, ("titleTextStartPosition.0",))),
        (f"{DEFAULTS} title position one element", set_raw(DEFAULTS, "titleTextStartPosition", "[120]"),
         Fails(DEFAULTS, ("titleTextStartPosition",))),
        (f"{DEFAULTS} title position 2147483648", set_raw(DEFAULTS, "titleTextStartPosition", "[2147483648, 240]"),
         Fails(DEFAULTS, ("titleTextStartPosition.0",))),
        (f"{WORLD} width 0", set_raw(WORLD, "width", "0"), Fails(WORLD, ("width",))),
        (f"{WORLD} width -5", set_raw(WORLD, "width", "-5"), Fails(WORLD, ("width",))),
        (f"{WORLD} height 0", set_raw(WORLD, "height", "0"), Fails(WORLD, ("height",))),
        (f"{WORLD} height -5", set_raw(WORLD, "height", "-5"), Fails(WORLD, ("height",))),
        (f"{WORLD} three sky colours", edit(WORLD, lambda w: w["skyColours"].pop()), Fails(WORLD, ("skyColours",))),
        (f"{WORLD} a colour without b", edit(WORLD, lambda w: w["skyColours"][2].pop("b")),
         Fails(WORLD, ("b", "skyColours.2"))),
        # A colour component is a float: 1e308 is out of its range.
        (f"{WORLD} a colour's r = 1e308", edit(WORLD, lambda w: w["skyColours"][1].update(r=1e308)),
         Fails(WORLD, ("skyColours.1.r",))),
        (f"{SHIP} mesh element of one number", edit(SHIP, lambda s: s["mesh"][3].pop()), Fails(SHIP, ("mesh.3",))),
        (f"{SHIP} empty mesh", edit(SHIP, lambda s: s.update(mesh=[])), RUNS),
        (f"{SHIP} mesh of 100000 points",
         edit(SHIP, lambda s: s.update(mesh=[[i % 2 - 0.5, i / 100000 - 0.5] for i in range(100000)])), RUNS),
        ("no mass and an empty tank", together(
            edit(SHIP, lambda s: s.update(mass=0)),
            edit(ENGINE, lambda e: e.update(engineMass=0, fuelCapacity=0, startingFuel=0))), RUNS),
        # A modder mends defaults.json: every font failure names it, then the key that chose what
        # failed, then the kit's own message.
        ("font missing", remove(FONT), font_fails("fontName", f"Unable to load asset: {FONT} (no such file)")),
        ("font is a JSON file", write(FONT, b'{"fontSize": 16}\n'),
         font_fails("fontName", f"Unable to load font: {FONT} (")),
        ("font truncated to 2 KiB", truncate(FONT, 2048), font_fails("fontName", f"Unable to load font: {FONT} (")),
        ("font is a directory", font_as_folder, font_fails("fontName", f"Unable to load asset: {FONT} (not a regular")),
        ("font linked to the system's copy", font_linked_to(SYSTEM_FONT), RUNS),
        ("font linked to a directory", font_linked_to(os.path.dirname(SYSTEM_FONT)),
         font_fails("fontName", f"Unable to load asset: {FONT} (not a regular")),
        ("fontName ../x.ttf", set_raw(DEFAULTS, "fontName", '"../x.ttf"'),
         font_fails("fontName", "Unable to load asset: ../x.ttf (not a plain name")),
        ("fontName absolute", set_raw(DEFAULTS, "fontName", f'"{SYSTEM_FONT}"'),
         font_fails("fontName", f"Unable to load asset: {SYSTEM_FONT} (not a plain name")),
        ("fontName /etc/hostname", set_raw(DEFAULTS, "fontName", '"/etc/hostname"'),
         font_fails("fontName", "Unable to load asset: /etc/hostname (not a plain name")),
        ("fontName empty", set_raw(DEFAULTS, "fontName", '""'),
         font_fails("fontName", "Unable to load asset: (an empty name)")),
        ("fontName with a NUL byte", set_raw(DEFAULTS, "fontName", f'"{FONT}\\u0000.json"'),
         font_fails("fontName", f"Unable to load asset: {FONT}\\0.json (not a plain name")),
        ("fontName of a JSON file", set_raw(DEFAULTS, "fontName", f'"{WORLD}"'),
         font_fails("fontName", f"Unable to load font: {WORLD} (")),
        ("fontSize 0", set_raw(DEFAULTS, "fontSize", "0"),
         font_fails("fontSize", f"Unable to load font: {FONT} (size 0 pixels is outside 1..1024)")),
        ("fontSize -1", set_raw(DEFAULTS, "fontSize", "-1"),
         font_fails("fontSize", f"Unable to load font: {FONT} (size -1 ")),
        ("fontSize 100000", set_raw(DEFAULTS, "fontSize", "100000"),
         font_fails("fontSize", f"Unable to load font: {FONT} (size 100000 ")),
        # The title font, at four times the size, is the one out of range.
        ("fontSize 300", set_raw(DEFAULTS, "fontSize", "300"),
         font_fails("fontSize", f"Unable to load font: {FONT} (size 1200 pixels is outside 1..1024)")),
    ]
    return table


def run_case(breaks, expected):
    """Breaks a fresh copy of the game and runs it: to its end for a failing case, else through
    the title, a short flight and Escape. Returns (Run, whether it was still running before Escape)."""
    with Sandbox() as box:
        assets = box.copy_game()
        breaks(assets)
        game = box.launch(assets)
        if expected is not RUNS:
            if expected.after_key:
                box.press(box.wait_for_window(CASE_SECONDS), "space")
            return game.wait(CASE_SECONDS), False
        window = box.wait_for_window(CASE_SECONDS)
        box.press(window, "space")  # title to Ready
        box.key_down(window, "space")  # a flight, with the engine burning
        time.sleep(1.0)
        box.key_up(window, "space")
        time.sleep(0.5)
        alive = game.running()
        if alive:
            box.press(window, "Escape")
        return game.wait(CASE_SECONDS), alive


class BadAssetsTest(unittest.TestCase):
    def test_every_bad_asset_fails_cleanly_or_runs(self):
        table = cases()
        workers = min(len(table), 2 * len(os.sched_getaffinity(0)))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            futures = [pool.submit(run_case, breaks, expected) for _, breaks, expected in table]
            for (label, _, expected), future in zip(table, futures):
                with self.subTest(label):
                    run, alive = future.result()
                    self.assertGreaterEqual(run.status, 0, f"ended by signal {-run.status}; stderr: {run.stderr!r}")
                    if expected is RUNS:
                        self.assertTrue(alive, f"ended by itself, status {run.status}: {run.stderr!r}")
                        self.assertEqual(run.status, 0, run.stderr)
                        self.assertEqual(run.stderr_lines(), [])
                    else:
                        self.check_failure(run, expected)

    def check_failure(self, run, expected):
        self.assertEqual(run.status, 1, run.stderr)
        lines = run.stderr_lines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertNotIn("\0", lines[0], "a NUL byte cuts the line short where it is shown")
        self.assertTrue(lines[0].startswith(f"vornapp: {expected.file}: {expected.text}"), lines[0])
        for key in expected.keys:
            self.assertRegex(lines[0], rf"(?<![\w.]){re.escape(key)}(?![\w])", "the key at fault is not named")


if __name__ == "__main__":
    unittest.main()
