"""Plays a figure's movement as a flip-book of still drawings.

QtSvg 6.4, which plays the overlay's figures, mis-reads every animateTransform list longer than two values (it
scales the step between two neighbouring values by the fraction of the whole loop, and turns a rotation by that
step alone). What it does play exactly is a translation that stays put: so each moment of the movement is one
still drawing, and a translation moves it onto the canvas for its moment and far off it for the rest of the loop.
A jump that long is off the canvas at any point between its ends, in QtSvg's reading as in the standard one.

A timeline is a list of phases, each (name, seconds, side): "go" runs the movement from its start (0) to its far
position (1), "pause" holds the far position, "back" returns, "rest" holds the start; "cycle" plays a circling
movement through one turn. Side "b" draws the other side of the body.
"""

import math

from svgtext import fmt

OFF = 1000000
FPS = 8
STEP = 1.0 / FPS


def eased(u):
    return (1 - math.cos(math.pi * min(1.0, max(0.0, u)))) / 2


def moments(fig):
    """(start, seconds, value, side) for every still drawing of the loop, in order; value is the pose argument."""
    out = []
    t = 0.0
    for name, seconds, side in fig.timeline:
        if name in ("pause", "rest") or seconds < STEP:
            out.append((t, seconds, {"pause": 1.0, "go": 1.0}.get(name, 0.0), side))
        else:
            count = max(2, round(seconds / STEP))
            for i in range(count):
                u = (i + 0.5) / count
                value = eased(u) if name == "go" else 1 - eased(u) if name == "back" else u
                out.append((t + seconds * i / count, seconds / count, value, side))
        t += seconds
    return out, t


def loop_seconds(fig):
    return sum(seconds for _, seconds, _ in fig.timeline)


def drawing(fig, value, side):
    """The elements of one moment: the body, each element at the figure's stroke, and the magnified view."""
    p = fig.pose(value)
    if side == "b":
        p = other_side(fig, p)
    if side == "b" and fig.view == "front":
        return ([f'<g transform="matrix(-1 0 0 1 240 0)">{element}</g>' for element in fig.drawing(p)] +
                fig.inset_drawing(p, mirror=True))
    return fig.drawing(p) + fig.inset_drawing(p)


def other_side(fig, p):
    """The same pose on the other side of the body: for a side view the near and far limbs trade places."""
    if fig.view == "front":
        return p
    q = dict(p)
    for a, b in (("1", "2"), ("2", "1")):
        for joint in ("a", "e", "w", "g", "h", "k", "f"):
            if joint + b in p:
                q[joint + a] = p[joint + b]
            else:
                q.pop(joint + a, None)
    return q


def shown(pattern):
    """The values of a translation that is on the canvas where the pattern is true."""
    return ";".join("0,0" if on else "0,1e6" for on in pattern)


def clock(seconds):
    return f"{seconds:.3f}".rstrip("0").rstrip(".") + "s"


def animation(pattern, seconds, begin=0.0):
    start = f' begin="{clock(begin)}"' if begin else ""
    return (f'<animateTransform attributeName="transform" type="translate" values="{shown(pattern)}" '
            f'dur="{clock(seconds)}"{start} repeatCount="indefinite"/>')


def window(first, last, slots):
    """On from slot `first` to slot `last`, both ends included, on a loop of `slots` slots."""
    pattern = [first <= i <= last for i in range(slots + 1)]
    if first == 0:
        pattern[slots] = True  # the loop ends where it starts
    return pattern


def ticks(seconds):
    """Seconds in frames; the timeline's phases are whole numbers of frames."""
    return round(seconds * FPS)


def frames_svg(fig):
    """The animated figure: every drawing in a group of its own, shown for its moment of the loop.

    Drawings of one phase share a group that is shown for the phase, on a grid as coarse as the phases allow;
    inside it each drawing is shown for its frame by an animation as long as the phase, which is
    in step with the loop when the phase's length divides the loop's. Otherwise a drawing times itself
    against the whole loop, frame by frame.
    """
    loop = loop_seconds(fig)
    loop_t = ticks(loop)
    # What stays the same in every moment is drawn once, and what stays the same on one side once for that
    # side, behind what moves.
    every = [(side, drawing(fig, value, side)) for _, _, value, side in moments(fig)[0]]
    still = [element for element in every[0][1] if all(element in other for _, other in every[1:])]
    steady = set(still)
    out = list(still)
    by_side = {}
    for side, elements in every:
        by_side.setdefault(side, []).append(elements)
    side_still = {}
    for side, drawings in by_side.items():
        side_still[side] = [e for e in drawings[0] if e not in steady and all(e in other for other in drawings[1:])]

    def moving(value, side):
        own = set(side_still[side])
        return [element for element in drawing(fig, value, side) if element not in steady and element not in own]

    t = 0.0
    phases = []
    for name, seconds, side in fig.timeline:
        phases.append((name, t, seconds, side))
        t += seconds
    grid = 0
    for _, start, seconds, _ in phases:
        grid = math.gcd(grid, math.gcd(ticks(start), ticks(seconds)))
    grid = math.gcd(grid, loop_t) or 1
    if len(by_side) > 1:
        for side, elements in side_still.items():
            spans = [(start, start + seconds) for _, start, seconds, s in phases if s == side]
            first, last = ticks(spans[0][0]) // grid, ticks(spans[-1][1]) // grid
            out.append('<g transform="translate(0,1e6)">' + animation(window(first, last, loop_t // grid), loop))
            out.extend(elements)
            out.append("</g>")
    for name, start, seconds, side in phases:
        whole = [(name, seconds, side)]
        items, _ = moments(type("Phase", (), {"timeline": whole})())
        first, last = ticks(start) // grid, ticks(start + seconds) // grid
        outer = animation(window(first, last, loop_t // grid), loop)
        if len(items) == 1:
            out.append(f'<g transform="translate(0,1e6)">' + outer)
            out.extend(moving(items[0][2], side))
            out.append("</g>")
            continue
        phase_t = ticks(seconds)
        if loop_t % phase_t == 0:
            out.append(f'<g transform="translate(0,1e6)">' + outer)
            for i, (offset, length, value, _) in enumerate(items):
                a, b = ticks(offset), ticks(offset + length)
                out.append('<g transform="translate(0,1e6)">' + animation(window(a, b, phase_t), seconds, start))
                out.extend(moving(value, side))
                out.append("</g>")
            out.append("</g>")
        else:
            for offset, length, value, _ in items:
                a, b = ticks(start + offset), ticks(start + offset + length)
                out.append('<g transform="translate(0,1e6)">' + animation(window(a, b, loop_t), loop))
                out.extend(moving(value, side))
                out.append("</g>")
    return out
