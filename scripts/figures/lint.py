#!/usr/bin/env python3
"""Checks every figure against the card it is shown with, and that Resources/Exercises holds what the generator
writes. Prints one line per fault ("name: why") and exits 1 when there is any.

The pose checks read the generator's joint positions: a body propped on its forearms has its elbows on the floor
under its shoulders, and a version whose card keeps the elbows low (the shoulder-position tag) never draws an
elbow above its shoulder. The timing checks read the figure's timeline: at the figure's own pace the top of every
stage's count fits its card (half of it, less the time to get set, on each side in turn), every stage of a held set
holds as long as the figure does, a tempo is kept no faster than any stage asks, and a tempo phase the cue says in
seconds is the figure's at every stage.
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import generate  # noqa: E402
from figures import FIGURES  # noqa: E402

# Seconds to get into position for one side, or to come out and change over, as the library's own lint allows.
SETTING_SECONDS = 5
# One frame of the flip-book: a phase may be rounded to it.
FRAME = 0.125
# A supporting elbow is under its shoulder when the upper arm stands at least this share of its length below it.
UNDER = 0.85
# A forearm lies flat when its two ends differ in height by at most this share of its length.
FLAT = 0.25


def _top(range_):
    return float(range_["max"]) if range_ else 0.0


def pose_faults(fig, version):
    faults = []
    if version.get("contact") == "forearms" and version["position"] in ("prone", "plank"):
        upper, fore = fig.lengths["upper"], fig.lengths["fore"]
        held = fig.points(fig.pose(1.0))
        for side in "12":
            drop = held["elbow" + side][1] - held["shoulder" + side][1]
            if drop < UNDER * upper:
                faults.append(f"the supporting elbow is {drop:.0f} units below its shoulder, not under it "
                              f"(at least {UNDER * upper:.0f})")
                break
        for value in fig.samples():
            pts = fig.points(fig.pose(value))
            lift = max(abs(pts["hand" + side][1] - pts["elbow" + side][1]) for side in "12")
            if lift > FLAT * fore:
                faults.append(f"at {value:.2f} a forearm rises {lift:.0f} units from hand to elbow, not flat on the "
                              f"floor")
                break
    if "shoulders_position" in version["safetyTags"]:
        worst = max(((fig.points(fig.pose(value)), value) for value in fig.samples()),
                    key=lambda item: max(item[0]["shoulder" + s][1] - item[0]["elbow" + s][1] for s in "12"))
        pts, value = worst
        above = max(pts["shoulder" + s][1] - pts["elbow" + s][1] for s in "12")
        if above > 1:
            faults.append(f"at {value:.2f} an elbow is drawn {above:.0f} units above its shoulder; the card keeps "
                          f"the elbows low")
    return faults


# The cue's placeholder for each tempo phase, and the figure's phase that plays it.
NAMED_PHASES = (("down", "{down}"), ("up", "{up}"), ("hold", "{pause}"))


def timing_faults(fig, version, timeline):
    """Faults of the figure's pace against every stage of the version's card. One figure serves every stage, so
    each stage must ask for the hold and for each tempo phase its cue names what the figure plays, and the top of
    its count must fit its card at the figure's own pace."""
    faults = []
    loop = sum(seconds for _, seconds, _ in timeline)
    phases = {}
    for name, seconds, _ in timeline:
        phases.setdefault(name, seconds)
    sides = len({side for _, _, side in timeline})
    alternating = version["sides"] == "alternating"
    # One count of the card: an alternating count is said per side, and the loop shows one on each.
    count_seconds = loop if alternating and version["dose"]["perSide"] else loop / sides
    ways = 2 if not alternating and "each way" in version["cue"] else 1
    each_side = version["sides"] == "eachSide"
    budget = float(version["seconds"]) / 2 - SETTING_SECONDS if each_side else float(version["seconds"])
    back_name = "down" if fig.go == "up" else "up"
    figure_phase = {fig.go: "go", back_name: "back", "hold": "pause"}
    for number, stage in enumerate(version["dose"]["stages"], 1):
        mode = stage["mode"]
        if mode not in ("reps", "holdReps"):
            continue
        count = _top(stage.get("reps") or stage.get("holds"))
        if mode == "holdReps":
            # Both ends of the card's hold: a figure that lets go early hurries the user, one that holds on keeps
            # them past the card's count.
            pause = phases.get("pause", 0.0)
            hold = stage.get("holdSeconds") or {"min": 0, "max": 0}
            if pause + FRAME / 2 < hold["max"]:
                faults.append(f"stage {number}: the figure lets go after {pause:g} s of a {hold['max']:g} s hold")
            if pause - FRAME / 2 > hold["min"]:
                faults.append(f"stage {number}: the figure holds {pause:g} s where the card says {hold['min']:g} s")
        needed = count * count_seconds * ways
        if needed > budget + 1e-6:
            where = "before the switch call" if each_side else "on the card"
            faults.append(f"stage {number}: {count:.0f}{' each way' if ways == 2 else ''} at the figure's "
                          f"{count_seconds:g} s take {needed:g} s, {budget:g} s {where}")
        tempo = stage.get("tempo") or {}
        if fig.kind == "cycle":
            asked = sum(_top(tempo.get(key)) for key in ("up", "down", "hold"))
            if asked > loop + FRAME / 2:
                faults.append(f"stage {number}: the figure circles in {loop:g} s where the tempo asks {asked:g} s")
            continue
        for key, phase in figure_phase.items():
            if tempo.get(key) and phases.get(phase, 0.0) + FRAME / 2 < _top(tempo[key]):
                faults.append(f"stage {number}: the figure's {key} takes {phases.get(phase, 0.0):g} s where the "
                              f"card says {_top(tempo[key]):g} s")
        # A phase the cue says in seconds is read against the figure at its lower end too.
        for key, placeholder in NAMED_PHASES:
            seconds = phases.get(figure_phase[key], 0.0)
            if placeholder in version["cue"] and tempo.get(key) and seconds - FRAME / 2 > tempo[key]["min"]:
                faults.append(f"stage {number}: the card says {tempo[key]['min']:g} s for {placeholder} where the "
                              f"figure takes {seconds:g} s")
    return faults


def faults():
    out = []
    by_figure = generate.versions()
    for version in json.loads(generate.LIBRARY.read_text(encoding="utf-8"))["variants"]:
        name = version.get("figure") or version["id"]
        fig = FIGURES[name]
        timeline = generate.timeline(fig, by_figure[name])
        out += [f"{version['id']}: {fault}" for fault in pose_faults(fig, version) + timing_faults(fig, version, timeline)]
    return out


def main():
    found = faults()
    for fault in found:
        print(fault)
    stale = generate.main(["--check"])
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
