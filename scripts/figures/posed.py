#!/usr/bin/env python3
"""Poses an animated figure at a moment: writes the still SVG a standard player shows at that time.

A flip-book figure (flipbook.py) shows each drawing while its translation stands at (0, 0) and moves it far off
the canvas otherwise; this reads every such animation at the moment and keeps only what is on the canvas.
"""

import re
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG)


def _clock(text):
    return float(text.rstrip("s")) if text else 0.0


def _pairs(text):
    return [tuple(float(v) for v in re.split(r"[ ,]+", step.strip())) for step in text.split(";")]


def _shown(animation, own, t):
    """Whether the animation's translation stands at (0, 0) at time t."""
    begin, dur = _clock(animation.get("begin")), _clock(animation.get("dur"))
    if t < begin:
        return own == "translate(0,0)" or own is None
    steps = _pairs(animation.get("values"))
    if len(steps) == 1:
        return max(map(abs, steps[0])) < 1
    position = ((t - begin) % dur) / dur * (len(steps) - 1)
    k = min(len(steps) - 2, int(position))
    f = position - k
    value = [a + (b - a) * f for a, b in zip(steps[k], steps[k + 1])]
    return max(map(abs, value)) < 1


def loop_seconds(root):
    return max((_clock(a.get("dur")) for a in root.iter(f"{{{SVG}}}animateTransform")), default=0.0)


def _prune(element, t):
    for child in list(element):
        animations = [a for a in child if a.tag == f"{{{SVG}}}animateTransform"]
        if animations:
            if all(_shown(a, child.get("transform"), t) for a in animations):
                for a in animations:
                    child.remove(a)
                child.attrib.pop("transform", None)
            else:
                element.remove(child)
                continue
        _prune(child, t)


def posed(text, t):
    """The figure's text as a still drawing of the moment t (seconds into the loop)."""
    root = ET.fromstring(text)
    _prune(root, t)
    return ET.tostring(root, encoding="unicode")


def frames(text, count):
    """`count` drawings evenly across the loop, each with its time."""
    loop = loop_seconds(ET.fromstring(text))
    # Read in the second loop, so that animations that begin late are in step.
    # A twentieth of a second past each mark, so that no drawing is read at the instant it hands over.
    return [(loop * i / count, posed(text, loop + loop * i / count + 0.05)) for i in range(count)]


def main(argv):
    """--rows FOLDER OUT FRAMES [NAME...]: writes each figure's posed frames into OUT and prints one row a figure
    (its name, its still, its frames), tab-separated, for the contact sheet."""
    import pathlib
    import sys
    folder, out, count, names = pathlib.Path(argv[1]), pathlib.Path(argv[2]), int(argv[3]), argv[4:]
    if not names:
        sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
        from generate import names as every
        names = every()
    for name in names:
        row = [name, str(folder / f"{name}-still.svg") + "|" + name + " still"]
        for i, (t, text) in enumerate(frames((folder / f"{name}.svg").read_text(encoding="utf-8"), count)):
            path = out / f"{name}-{i}.svg"
            path.write_text(text, encoding="utf-8")
            row.append(f"{path}|{t:.1f} s")
        print("\t".join(row))
    return 0


if __name__ == "__main__":
    import sys
    sys.exit(main(sys.argv[1:]))
