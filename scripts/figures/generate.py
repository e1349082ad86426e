#!/usr/bin/env python3
"""Writes Resources/Exercises/<figure>.svg and <figure>-still.svg for every figure the exercise library names.

Run from anywhere: python3 scripts/figures/generate.py. With --check it only reports files that differ; with
--names it lists the figure names; --out DIR writes elsewhere.
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from document import svg  # noqa: E402
from figures import FIGURES  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
LIBRARY = ROOT / "data" / "exercise-library.json"
OUTPUT = ROOT / "Resources" / "Exercises"
# The onboarding and the settings pane draw these as still pictures of the kit.
KIT_TILES = ("lateral-raise-band", "row-dumbbell", "push-ups")


def versions():
    """The first version of the library that names each figure."""
    library = json.loads(LIBRARY.read_text(encoding="utf-8"))
    out = {}
    for v in library["variants"]:
        out.setdefault(v.get("figure") or v["id"], v)
    return out


def names():
    return sorted(set(versions()) | set(KIT_TILES))


def longest(stages, field, default):
    """The most seconds any stage asks for: the top of each range, since the card may ask for it."""
    asked = [float(stage[field]["max"]) for stage in stages if stage.get(field)]
    return max(asked, default=default)


def timeline(fig, version):
    """How the figure's movement runs in time, from the version's own dose: a hold stays still for the hold,
    a set of holds counts each hold and its rest, repetitions keep the tempo the dose gives, and a version
    done on both sides in turn shows both. Where the stages differ, the figure keeps the longest hold and the
    slowest tempo any of them asks for, so that it never lets go before the card or hurries it; lint.py asks every
    stage of a held set for that hold, and every stage for a tempo phase its cue says, so that the one figure and
    the words agree at every stage."""
    stages = version["dose"]["stages"]
    stage = stages[0]
    tempos = [each.get("tempo") or {} for each in stages]
    two = version["sides"] == "alternating" or (version["sides"] == "eachSide" and stage["mode"] != "reps")
    sides = ("a", "b") if two else ("a",)
    if fig.kind == "cycle":
        return [("cycle", fig.cycle, "a")]
    if stage["mode"] == "hold":
        # A hold eases in, holds for the rest of the card and eases out; done on each side in turn, each side takes
        # half the card, so the figure leaves one side and takes up the other around the card's switch call.
        ease = 1.25
        share = float(version["seconds"]) / len(sides)
        hold = max(ease, share - 3 * ease)
        return [phase for side in sides
                for phase in (("go", ease, side), ("pause", hold, side), ("back", ease, side), ("rest", ease, side))]
    if stage["mode"] == "holdReps":
        # Easing in, easing out and resting take together the two seconds between holds the cards allow.
        hold = longest(stages, "holdSeconds", 5.0)
        return [phase for side in sides
                for phase in (("go", 0.5, side), ("pause", hold, side), ("back", 0.5, side), ("rest", 1.0, side))]
    back_name = "down" if fig.go == "up" else "up"
    # Without a tempo of its own a repetition takes three seconds, a controlled second and a quarter each way: the
    # pace the library's timing is measured at. Phases are whole frames (see flipbook.py).
    go = longest(tempos, fig.go, 1.25)
    back = longest(tempos, back_name, 1.25)
    pause = fig.pause or longest(tempos, "hold", 0.125)
    return [phase for side in sides
            for phase in (("go", go, side), ("pause", pause, side), ("back", back, side), ("rest", 0.375, side))]


def main(argv):
    if "--names" in argv:
        print("\n".join(names()))
        return 0
    check = "--check" in argv
    output = pathlib.Path(argv[argv.index("--out") + 1]) if "--out" in argv else OUTPUT
    missing = [n for n in names() if n not in FIGURES]
    if missing:
        print("no drawing for: " + ", ".join(missing), file=sys.stderr)
        return 1
    output.mkdir(parents=True, exist_ok=True)
    stale = []
    by_figure = versions()
    for name in names():
        fig = FIGURES[name]
        fig.timeline = timeline(fig, by_figure[name])
        for path, text in ((output / f"{name}.svg", svg(fig, animated=True)),
                           (output / f"{name}-still.svg", svg(fig, animated=False))):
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
