#!/usr/bin/env python3
"""Writes Resources/Exercises/<figure>.svg and <figure>-still.svg for every figure the exercise library names.

Run from anywhere: python3 scripts/figures/generate.py. With --check it only reports files that differ.
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from figures import FIGURES  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
LIBRARY = ROOT / "data" / "exercise-library.json"
OUTPUT = ROOT / "Resources" / "Exercises"
# The onboarding and the settings pane draw these as still pictures of the kit.
KIT_TILES = ("lateral-raise-band", "row-dumbbell", "push-ups")


def names():
    library = json.loads(LIBRARY.read_text(encoding="utf-8"))
    wanted = {v.get("figure") or v["id"] for v in library["variants"]}
    return sorted(wanted | set(KIT_TILES))


def main(argv):
    check = "--check" in argv
    missing = [n for n in names() if n not in FIGURES]
    if missing:
        print("no drawing for: " + ", ".join(missing), file=sys.stderr)
        return 1
    OUTPUT.mkdir(parents=True, exist_ok=True)
    stale = []
    for name in names():
        fig = FIGURES[name]
        for path, text in ((OUTPUT / f"{name}.svg", fig.svg(animated=True)),
                           (OUTPUT / f"{name}-still.svg", fig.svg(animated=False))):
            if check:
                if not path.exists() or path.read_text(encoding="utf-8") != text:
                    stale.append(path.name)
            else:
                path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
