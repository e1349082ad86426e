#!/usr/bin/env python3
"""Plants a fault in a figure, its timing or its card and checks that scripts/figures/lint.py reports it, and that
the same version without the fault passes."""
import copy
import json
import os
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(root, "scripts", "figures"))

import generate  # noqa: E402
import lint  # noqa: E402
from figures import FIGURES, head_centre, seated_front  # noqa: E402
from skeleton import FLOOR  # noqa: E402


def propped_on_hands(f, t):
    """Propped up on straight arms: the elbows in the air in front of the shoulders, the forearms straight down."""
    p = {"x": 88, "y": FLOOR - 6, "torso": 76 - 18 * t, "h1": 90, "k1": 0, "h2": 90, "k2": 0}
    for side in "12":
        f.reach(p, side, (170, FLOOR - 5), bend=-1)
    return p


def elbow_over_the_face(f, t):
    """The hand on the top of the head, reached across the face with the elbow up beside the head."""
    p = seated_front(head=-28 * t)
    cx, cy = head_centre(f, p)
    return f.reach(p, "1", (cx - 2, cy - 14), bend=1)


def held(hold, ease, rest):
    return [("go", ease, "a"), ("pause", hold, "a"), ("back", ease, "a"), ("rest", rest, "a")]


def holding(first_hold, second_hold, first=(4, 6), second=(5, 6)):
    """Two stages of held sets, each with a hold of its own."""
    return {"perSide": False, "text": "", "stages": [
        {"mode": "holdReps", "holds": {"min": first[0], "max": first[1]},
         "holdSeconds": {"min": first_hold, "max": first_hold}},
        {"mode": "holdReps", "holds": {"min": second[0], "max": second[1]},
         "holdSeconds": {"min": second_hold, "max": second_hold}}]}


def lowering(low, high):
    """Two stages of squats whose first lowers for a range of seconds and whose second for the top of it."""
    return {"perSide": False, "text": "", "stages": [
        {"mode": "reps", "reps": {"min": 6, "max": 10}, "tempo": {"down": {"min": low, "max": high}, "up": {"min": 1, "max": 1}}},
        {"mode": "reps", "reps": {"min": 10, "max": 12}, "tempo": {"down": {"min": high, "max": high}, "up": {"min": 1, "max": 1}}}]}


# (what is planted, version, a merge into the version, a pose for its figure, a timeline, the fault printed)
CASES = [
    ("a sphinx propped on straight arms", "sphinx", {}, propped_on_hands, None, "not under it"),
    ("a sphinx's forearms off the floor", "sphinx", {}, propped_on_hands, None, "not flat on the floor"),
    ("an assisting elbow above the head", "neck-stretch-assisted", {}, elbow_over_the_face, None,
     "units above its shoulder"),
    ("holds timed from the first stage", "chin-tuck-hold", {"dose": holding(5, 8)}, None, held(5, 0.75, 2),
     "stage 2: the figure lets go after 5 s of a 8 s hold"),
    ("a figure holding on past the first stage's hold", "chin-tuck-hold", {"dose": holding(5, 8)}, None,
     held(8, 0.5, 1), "stage 1: the figure holds 8 s where the card says 5 s"),
    ("a first stage that fits at the card's hold but not at the figure's", "shoulder-blade-squeeze",
     {"dose": holding(5, 8, first=(5, 8))}, None, None, "stage 1: 8 at the figure's 10 s take 80 s, 60 s on the card"),
    ("three and a half seconds between holds", "fist-squeeze", {}, None, held(5, 1.25, 2.5),
     "stage 2: 8 at the figure's 10 s take 80 s, 65 s on the card"),
    ("a lowering quicker than the card's", "squat-chair", {}, None,
     [("go", 2, "a"), ("pause", 0.125, "a"), ("back", 1, "a"), ("rest", 0.375, "a")],
     "stage 2: the figure's down takes 2 s where the card says 3 s"),
    ("a first stage that says a quicker lowering than the figure's", "squat-chair",
     {"dose": lowering(2, 3)}, None, None, "stage 1: the card says 2 s for {down} where the figure takes 3 s"),
    ("a card shorter than the figure's rounds", "cat-cow-standing", {"seconds": 45}, None, None,
     "stage 2: 10 at the figure's 5 s take 50 s, 45 s on the card"),
    ("a switch call before the circles are done", "hip-circles-desk", {"seconds": 70}, None, None,
     "stage 2: 5 each way at the figure's 4 s take 40 s, 30 s before the switch call"),
]


def faults(version, fig, timeline):
    return lint.pose_faults(fig, version) + lint.timing_faults(fig, version, timeline)


def main():
    library = json.loads(generate.LIBRARY.read_text(encoding="utf-8"))
    by_id = {version["id"]: version for version in library["variants"]}
    failures = []
    for what, version_id, merge, pose, timeline, fault in CASES:
        version = by_id[version_id]
        fig = FIGURES[version.get("figure") or version_id]
        shipped = faults(version, fig, generate.timeline(fig, version))
        if shipped:
            failures.append(f"{version_id} as shipped fails:\n" + "\n".join(shipped))
        planted_version = dict(version, **merge)
        planted_fig = copy.copy(fig)
        if pose:
            planted_fig.pose = lambda t, f=planted_fig, pose=pose: pose(f, t)
        found = faults(planted_version, planted_fig, timeline or generate.timeline(planted_fig, planted_version))
        if not any(fault in line for line in found):
            failures.append(f"{what}: expected \"{fault}\", got:\n" + "\n".join(found))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
