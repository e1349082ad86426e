"""The exercise figures: one stick-figure movement per figure name of the exercise library."""

import math

from skeleton import (DESK_Y, FLOOR, SEAT_TOP, SEAT_Y, STAND_Y, Figure, arc_points, arrow_beside, bump, chair,
                      curved_arrow, desk, direction, doorway, faint, mat, panel, rot, wall)
from svgtext import fmt

FIGURES = {}


def figure(name, **options):
    """Registers a figure whose pose function is the decorated one; it receives the figure and t."""
    def register(pose):
        fig = Figure(None, **options)
        fig.pose = lambda t, fig=fig: pose(fig, t)
        FIGURES[name] = fig
        return pose
    return register


def standing(x=120, **kw):
    p = {"x": x, "y": STAND_Y}
    p.update(kw)
    return p


def seated(x=104, **kw):
    p = {"x": x, "y": SEAT_Y, "h1": -90, "k1": 90, "h2": -90, "k2": 90, "a1": -22, "e1": -50, "a2": -22, "e2": -50}
    p.update(kw)
    return p


def seated_front(x=120, **kw):
    p = {"x": x, "y": FLOOR - 51, "h1": 14, "k1": -14, "h2": -14, "k2": 14, "a1": 8, "a2": -8}
    p.update(kw)
    return p


def chair_front(x):
    """A chair seen from its front: the seat and its legs, the back hidden behind the sitter."""
    return (f'<path d="M{x - 30},{SEAT_TOP - 2} L{x + 30},{SEAT_TOP - 2} M{x - 26},{SEAT_TOP - 2} L{x - 26},{FLOOR + 4} '
            f'M{x + 26},{SEAT_TOP - 2} L{x + 26},{FLOOR + 4}" stroke-width="3"/>')


def desk_front(x0, x1):
    return (f'<path d="M{x0},{DESK_Y} L{x1},{DESK_Y} M{x0 + 4},{DESK_Y} L{x0 + 4},{FLOOR + 4} '
            f'M{x1 - 4},{DESK_Y} L{x1 - 4},{FLOOR + 4}"/>')


def head_centre(fig, p):
    pts = fig.points(p)
    root = pts["root"]
    t = math.radians(p.get("torso", 0.0))
    nx, ny = root[0] + 60 * math.sin(t), root[1] - 60 * math.cos(t)
    h = t + math.radians(p.get("head", 0.0))
    return nx + 20 * math.sin(h), ny - 20 * math.cos(h)


def lean_body(p, foot, angle, legs=84):
    """A straight body pivoting on its feet: hips on the line from the feet at the given lean."""
    r = math.radians(angle)
    p["x"] = foot[0] + legs * math.sin(r)
    p["y"] = foot[1] - legs * math.cos(r)
    p["torso"] = angle
    p["h1"] = p["h2"] = angle
    p["k1"] = p["k2"] = 0
    p["f1"] = p["f2"] = -angle
    return p


# ---------------------------------------------------------------------------------------------- motion cues
def joint_arrow(key, offset=16, least=34):
    """A cue that draws an arrow beside one joint's path from the start to the far position."""
    def cue(f):
        start, end = f.points(f.pose(0.0))[key], f.points(f.pose(1.0))[key]
        return arrow_beside(start, end, f.points(f.pose(0.0))["middle"], offset=offset, least=least)
    return cue


def shrug_arrows(f):
    """Up-and-down arrows above both shoulders."""
    pts = f.points(f.pose(0.0))
    out = []
    for side, dx in (("1", -14), ("2", 14)):
        x, y = pts["shoulder" + side]
        out += curved_arrow([(x + dx, y - 4 - 26 * i / 8) for i in range(9)], both=True)
    return out


def tuck_arrow(f, p, pts):
    """In the close-up of the head: the chin slides straight back."""
    x, y = f.points(f.pose(0.0))["neckbase"]
    return curved_arrow([(x + 19 - 13 * i / 8, y - 3) for i in range(9)])


def nod_arrow(f, p, pts):
    """In the close-up of the head: the face tips down and comes back."""
    head = f.points(f.pose(0.0))["head"]
    return curved_arrow(arc_points(head, 17.5, -55, 45, steps=8), both=True)


def turn_arrow(f):
    """Above a head seen from the front: it turns one way and the other."""
    head = f.points(f.pose(0.0))["head"]
    return curved_arrow(arc_points((head[0], head[1] - 10), 20, 200, 140, steps=10, squash=0.4), both=True)


def shoulder_circle(f, p, pts):
    """The shoulder seen from the side, magnified: it rides round a circle, up, back and down, on a still trunk,
    the face to the right."""
    sx, sy = p.get("sx", 0.0), p.get("sy", 0.0) + 5
    dot = (2.2 * sx, 2.2 * sy)
    out = ['<path d="M-16,42 L-12,4 Q-8,-16 -2,-26 L10,-26 Q16,-10 18,42 Z" fill="currentColor" fill-opacity="0.25" '
           'stroke="none"/>',
           '<line x1="2" y1="-26" x2="4" y2="-42" stroke-width="6" opacity="0.6"/>',
           '<circle cx="0" cy="0" r="12" stroke-width="1.5" opacity="0.5"/>',
           f'<line x1="{fmt(dot[0])}" y1="{fmt(dot[1])}" x2="{fmt(dot[0] + 4)}" y2="{fmt(dot[1] + 40)}" '
           f'stroke-width="9"/>',
           f'<circle cx="{fmt(dot[0])}" cy="{fmt(dot[1])}" r="6.5" fill="currentColor" stroke="none"/>']
    return out + curved_arrow(arc_points((0, 0), 29, 60, -300, steps=20))


def belly_wall(f, p, pts):
    """The trunk seen from the side, magnified: the belly wall draws in toward the spine and holds."""
    belly = 14 - 7 * p.get("brace", 0.0)
    shape = f"M-16,-38 L12,-38 Q{fmt(belly + 8)},2 12,38 L-16,38 Z"
    return [f'<path d="{shape}" fill="currentColor" fill-opacity="0.3" stroke="none"/>',
            '<path d="M-16,-38 L-16,38" stroke-width="5"/>',
            f'<path d="M12,-38 Q{fmt(belly + 8)},2 12,38" stroke-width="4"/>',
            f'<path d="M-6,-30 Q-2,2 -6,34" stroke-width="2" opacity="0.5"/>'] + curved_arrow(
        [(38 - 14 * i / 8, 2) for i in range(9)])


def grip_arrow(f, p, pts):
    """In the close-up of a hand: the fingers fan open and close, an arc across their tips."""
    rest = f.points(f.pose(0.0))
    hand, angle = rest["hand1"], rest["handangle1"] + 90
    return curved_arrow(arc_points(hand, 11, angle - 45, 90, steps=10), both=True, scale=0.3)


def from_above(turn, press=False):
    """Hips and shoulders seen from above, the face toward the bottom: the hips stay square while the shoulders
    and head turn by `turn` degrees."""
    out = ['<ellipse cx="0" cy="4" rx="19" ry="8" fill="currentColor" fill-opacity="0.3" stroke="none"/>',
           '<path d="M-9,8 L-9,30 M9,8 L9,30" stroke-width="6" opacity="0.4"/>']
    x, y = rot(turn, 25, 0)
    out.append(f'<line x1="{fmt(-x)}" y1="{fmt(-y)}" x2="{fmt(x)}" y2="{fmt(y)}" stroke-width="7"/>')
    out.append('<circle cx="0" cy="0" r="8" fill="currentColor" stroke="none"/>')
    tip = rot(turn, 0, 14)
    left, right = rot(turn, -4, 7), rot(turn, 4, 7)
    out.append(f'<path d="M{fmt(left[0])},{fmt(left[1])} L{fmt(tip[0])},{fmt(tip[1])} L{fmt(right[0])},'
               f'{fmt(right[1])} Z" fill="currentColor" stroke-width="2"/>')
    if turn:
        sweep = 1 if turn > 0 else -1
        out += curved_arrow(arc_points((0, 0), 33, 90 - sweep * 5, sweep * 60, steps=10))
    return out


def blades_from_above(f, p, pts):
    """Shoulders seen from above, the face toward the bottom: the shoulder blades draw together behind them."""
    squeeze = p.get("squeeze", 0.0)
    gap = 15 - 8 * squeeze
    out = ['<path d="M-30,2 Q0,-6 30,2" stroke-width="7"/>',
           '<circle cx="0" cy="4" r="8" fill="currentColor" stroke="none"/>',
           '<path d="M-4,11 L0,17 L4,11 Z" fill="currentColor" stroke-width="2"/>']
    for s in (-1, 1):
        out.append(f'<line x1="{fmt(s * gap)}" y1="-10" x2="{fmt(s * (gap + 12))}" y2="-6" stroke-width="5"/>')
        out += curved_arrow([(s * (34 - 10 * i / 8), -20) for i in range(9)])
    return out


def twist_inset(f, p, pts):
    return from_above(70 * p.get("twist", 0.0) * (-1 if p.get("face", 0.0) > 0 else 1))


def palms(f, p, pts):
    """Two hands pressed palm to palm at the chest, seen from the front: forearms, palms, four fingers and a
    thumb each, and for a press, arrows where they push."""
    lower, tilt, press = p.get("lower", 0.0), p.get("elbows", 0.0), p.get("press", 0.0)
    out = []
    for s in (-1, 1):
        wrist = (s * 6, 10 + lower)
        elbow = (s * 34, 36 + lower - 20 * tilt)
        out.append(f'<line x1="{fmt(elbow[0])}" y1="{fmt(elbow[1])}" x2="{fmt(wrist[0])}" y2="{fmt(wrist[1])}" '
                   f'stroke-width="7"/>')
        palm = [(s * 7, 11 + lower), (s * 1, 11 + lower), (s * 1, -5 + lower), (s * 6, -4 + lower)]
        out.append('<path d="M' + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in palm) +
                   ' Z" fill="currentColor" stroke-width="1.5"/>')
        for k in range(4):
            x = s * (1.2 + 1.5 * k)
            out.append(f'<line x1="{fmt(x)}" y1="{fmt(-4 + lower)}" x2="{fmt(x + s * 0.6 * k)}" '
                       f'y2="{fmt(-19 + 1.8 * k + lower)}" stroke-width="1.6"/>')
        out.append(f'<line x1="{fmt(s * 8)}" y1="{fmt(6 + lower)}" x2="{fmt(s * 12)}" y2="{fmt(-3 + lower)}" '
                   f'stroke-width="2.4"/>')
        if press:
            out += curved_arrow([(s * (32 - 12 * i / 8), -4 + lower) for i in range(9)])
    if p.get("downward"):
        out += curved_arrow([(24, -22 + 20 * i / 8) for i in range(9)])
    return out


# ---------------------------------------------------------------------------------------------- neck
@figure("chin-tucks", inset="head", props=[chair(90)], inset_cue=tuck_arrow)
def _(f, t):
    return seated(hx=-6 * t)


@figure("chin-tuck-hold", inset="head", props=[chair(90)], inset_cue=tuck_arrow)
def _(f, t):
    return seated(hx=-6 * t)


@figure("chin-tuck-wall", inset="head", props=[wall(107)], inset_cue=tuck_arrow)
def _(f, t):
    return standing(x=120, hx=-5 * t, head=-3 * t)


@figure("neck-stretch-side", inset="head", view="front", seated_front=True, props=[chair_front(120)])
def _(f, t):
    return seated_front(head=-28 * t, sy=2 * t)


@figure("neck-stretch-assisted", inset="head", view="front", seated_front=True, props=[chair_front(120)])
def _(f, t):
    # The head tips first; then the hand of that side sweeps out and up to rest on the top of the head, fingers
    # over it toward the far ear. Its elbow comes forward and out, never higher than the shoulder and clear of the
    # face, so the upper arm is seen short.
    tip, lift = min(1.0, t / 0.5), max(0.0, (t - 0.5) / 0.5)
    p = seated_front(head=-28 * tip)
    if lift == 0:
        return p
    rested = seated_front(head=-28, upper1=14)
    pts = f.points(rested)
    on_head = rot(pts["headangle"], -9, -9)
    f.reach(rested, "1", (pts["head"][0] + on_head[0], pts["head"][1] + on_head[1]), bend=-1)
    # Turned through the angles, from hanging at the side: the upper arm stays below level, and the forearm goes
    # round outside the body.
    body = f.upper_angle(p)
    upper = body + p["a1"] + (rested["a1"] - p["a1"]) * lift
    fore_from, fore_to = body + p["a1"], (body + rested["a1"] + rested["e1"]) % 360
    fore = fore_from + (fore_to - fore_from) * lift
    hand = direction(*rot(pts["headangle"], 1, -0.4)) % 360
    # Half way the forearm passes toward the viewer and looks shorter, so the hand stays clear of the close-up.
    p.update(upper1=f.lengths["upper"] + (14 - f.lengths["upper"]) * lift, a1=upper - body, e1=fore - upper,
             w1=(hand - fore_to) * lift, fore1=f.lengths["fore"] * (1 - 0.5 * math.sin(math.pi * lift)))
    return p


@figure("neck-stretch-diagonal", inset="head", view="front", seated_front=True, props=[chair_front(120)])
def _(f, t):
    # Seen from the front: the nose turns toward one armpit and the head drops toward it.
    return seated_front(head=-24 * t, face=-6 * t, look=5 * t, drop=9 * t, sy=1 * t)

@figure("neck-turns", inset="head", view="front", seated_front=True, props=[chair_front(120)], still=0.25, kind="cycle", cycle=6.0,
        cue=turn_arrow)
def _(f, t):
    return seated_front(face=-7 * math.sin(2 * math.pi * t))


@figure("neck-nods", inset="head", props=[chair(90)], inset_cue=nod_arrow)
def _(f, t):
    return seated(hx=-3 * t, nod=18 * t)


# ---------------------------------------------------------------------------------------------- shoulders
@figure("shoulder-rolls", props=[chair(90)], still=0.25, kind="cycle", cycle=3.0,
        inset=shoulder_circle)
def _(f, t):
    a = 2 * math.pi * t
    return seated(sx=6 * math.sin(a), sy=-5 + 5 * math.cos(a))

@figure("shoulder-shrugs", view="front", seated_front=True, props=[chair_front(120)], cue=shrug_arrows)
def _(f, t):
    return seated_front(sy=-8 * t, a1=10, a2=-10)


@figure("shrug-dumbbell", view="front", hands=("1", "2"), cue=shrug_arrows)
def _(f, t):
    return standing(sy=-8 * t, a1=12, a2=-12)


@figure("goalpost-squeeze", view="front", seated_front=True, props=[chair_front(94)], inset=blades_from_above)
def _(f, t):
    s = t
    return seated_front(x=94, squeeze=s, a1=78, e1=100 - 14 * s, a2=-78, e2=-100 + 14 * s, sy=3 * s)


@figure("wall-slides", view="front", props=[panel(62, 178, y0=10)])
def _(f, t):
    s = t
    return standing(a1=90 + 55 * s, e1=90 - 75 * s, a2=-90 - 55 * s, e2=-90 + 75 * s)


@figure("reach-and-row", props=[chair(90)])
def _(f, t):
    s = t
    return seated(a1=-85 + 115 * s, e1=-120 * s, a2=-85 + 115 * s, e2=-120 * s, torso=-3 * s)


@figure("shoulder-blade-squeeze", props=[chair(90)], inset=blades_from_above)
def _(f, t):
    s = t
    return seated(squeeze=s, sx=-4 * s, sy=2 * s, torso=-3 * s, a1=8 * s, e1=-30, a2=8 * s, e2=-30)


@figure("row-band", props=[chair(88)], band=None)
def _(f, t):
    s = t
    return seated(x=102, h1=-88, k1=40, h2=-88, k2=40, f1=-35, f2=-35, a1=-70 + 95 * s, e1=-15 - 100 * s,
                  a2=-70 + 95 * s, e2=-15 - 100 * s)


FIGURES["row-band"].bands = [(FIGURES["row-band"].points(FIGURES["row-band"].pose(0))["ankle1"], "1")]


@figure("row-dumbbell", props=[desk(150)], hands=("1",))
def _(f, t):
    s = t
    p = standing(x=95, y=STAND_Y + 4, torso=60, h1=-12, k1=16, h2=12, k2=10, a1=-60 + 55 * s, e1=-50 * s)
    return f.reach(p, "2", (163, DESK_Y - 9), bend=1)


# The body turned this far from facing the viewer, for a three-quarter view drawn on the front skeleton, and the
# angle forward of the line of the shoulders in which the arms rise.
THREE_QUARTER = 40
ARMS_FORWARD = 30
VIEW_FROM_ABOVE = math.radians(10)


def thumbs_up(f, p, pts):
    """A thumb on each fist, pointing up as the arm rises (and out from the arm while it hangs); the far one faint
    like its arm."""
    out = []
    for side, turn in (("1", 90), ("2", -90)):
        x, y = pts["hand" + side]
        cx, cy = rot(pts["handangle" + side], 0, 7)
        tx, ty = rot(pts["handangle" + side] + turn, 0, 9)
        thumb = [f'<line x1="{fmt(x + cx)}" y1="{fmt(y + cy)}" x2="{fmt(x + cx + tx)}" y2="{fmt(y + cy + ty)}" '
                 f'stroke-width="3.5"/>']
        out += faint(thumb) if side == "1" else thumb
    return out


@figure("arm-raises-side", view="front", hint=thumbs_up)
def _(f, t):
    # Seen three-quarters on: the shoulders narrow and the face turns toward the figure's right. Each arm rises in
    # a plane ARMS_FORWARD degrees forward of the shoulders, so the right arm, nearly across the line of sight,
    # shows almost its whole length, and the left one, coming toward the viewer, shows short and lower.
    s = t
    turn = math.radians(THREE_QUARTER)
    p = standing(x=112, twist=1 - math.cos(turn), face=-4, turned=True, g1=0.6, g2=0.6)
    rise = math.radians(8 + 80 * s)
    for side, sign in (("1", -1), ("2", 1)):
        across = sign * math.sin(rise) * math.cos(math.radians(ARMS_FORWARD) + sign * turn)
        toward = math.sin(rise) * math.sin(math.radians(ARMS_FORWARD) + sign * turn)
        # Seen from a little above the shoulders, what comes toward the viewer is drawn lower.
        down = math.cos(rise) * math.cos(VIEW_FROM_ABOVE) + toward * math.sin(VIEW_FROM_ABOVE)
        share = math.hypot(across, down)
        p["upper" + side] = f.lengths["upper"] * share
        p["fore" + side] = f.lengths["fore"] * share
        p["a" + side] = direction(across, down)
    return p


@figure("lateral-raise-band", view="front")
def _(f, t):
    s = t
    return standing(a1=8 + 78 * s, a2=-8 - 78 * s, e1=-4, e2=4)


FIGURES["lateral-raise-band"].bands = [((111, FLOOR - 1), "1"), ((129, FLOOR - 1), "2")]


@figure("lateral-raise-dumbbell", view="front", hands=("1", "2"))
def _(f, t):
    s = t
    return standing(a1=8 + 78 * s, a2=-8 - 78 * s, e1=-4, e2=4)


def chest_lift_arrow(f):
    """Before the chest: it lifts up and a little forward."""
    x, y = f.points(f.pose(0.0))["middle"]
    return curved_arrow([(x + 27 + 3 * i / 8, y + 4 - 28 * i / 8) for i in range(9)])


@figure("chest-opener-seated", props=[chair(78)], cue=chest_lift_arrow)
def _(f, t):
    # Sitting well forward of the chair back with the hands clasped behind the low back, clear of the back rest:
    # the chest lifts and the shoulders draw back as the clasped hands ease down and away. The forearms run across
    # the back, so from the side they look short.
    s = t
    p = seated(x=118, torso=-3 * s, bend=-22 * s, head=-4 * s, sx=-3 * s, g1=0.6, g2=0.6)
    clasp = (p["x"] - 12 - 4 * s, p["y"] - 20 + 3 * s)
    for side in "12":
        p["upper" + side] = 28
        p["a" + side] = 32 + 8 * s - f.upper_angle(p)
        elbow = f.points(p)["elbow" + side]
        p["fore" + side] = max(8.0, math.dist(elbow, clasp))
        p["e" + side] = direction(clasp[0] - elbow[0], clasp[1] - elbow[1]) - 32 - 8 * s
    return p


@figure("doorway-stretch", props=[doorway(66)])
def _(f, t):
    s = t
    p = standing(x=104 + 8 * s, torso=6 * s)
    f.stand_on(p, "1", (126, FLOOR))
    f.stand_on(p, "2", (92, FLOOR))
    p["f2"] = 10
    for side in "12":
        p["a" + side] = 80 - f.upper_angle(p)
        p["e" + side] = 100
    return p


# The jamb stands behind the forearm, so that the forearm shows against it rather than along its edge.
FIGURES["doorway-stretch"].props = [doorway(FIGURES["doorway-stretch"].points(FIGURES["doorway-stretch"].pose(1.0))["elbow1"][0] - 8)]

# ---------------------------------------------------------------------------------------------- lower back
@figure("hip-hinge-desk", props=[desk(168, width=64)], go="down")
def _(f, t):
    s = t
    p = standing(x=100 - 30 * s, y=STAND_Y + 3 + 3 * s, torso=30 + 45 * s)
    f.stand_on(p, "1", (94, FLOOR))
    f.stand_on(p, "2", (94, FLOOR))
    f.reach(p, "1", (176, DESK_Y - 9), bend=1)
    return f.reach(p, "2", (176, DESK_Y - 9), bend=1)


@figure("hip-hinge-hands-on-hips", go="down")
def _(f, t):
    s = t
    p = standing(x=124 - 20 * s, y=STAND_Y + 2 + 4 * s, torso=62 * s)
    f.stand_on(p, "1", (122, FLOOR))
    f.stand_on(p, "2", (122, FLOOR))
    hip = (p["x"] + 5, p["y"] - 8)
    f.reach(p, "1", hip, bend=1)
    return f.reach(p, "2", hip, bend=1)


@figure("hip-hinge-dumbbell", hands=("1", "2"), go="down")
def _(f, t):
    s = t
    p = standing(x=124 - 20 * s, y=STAND_Y + 2 + 4 * s, torso=62 * s)
    f.stand_on(p, "1", (122, FLOOR))
    f.stand_on(p, "2", (122, FLOOR))
    p["a1"] = p["a2"] = -p["torso"]
    return p


@figure("pelvic-tilts-seated", props=[chair(84)], still=0.25, kind="cycle", cycle=4.0)
def _(f, t):
    c = math.cos(2 * math.pi * t)
    return seated(x=112, torso=-3 * c, bend=16 * c, head=-6 * c)


@figure("cat-cow-standing", still=0.25, kind="cycle", cycle=5.0)
def _(f, t):
    c = math.cos(2 * math.pi * t)
    p = standing(x=108, y=STAND_Y + 14, torso=50, bend=34 * c, head=-30 - 16 * c)
    f.stand_on(p, "1", (116, FLOOR))
    f.stand_on(p, "2", (116, FLOOR))
    knee = f.points(p)["knee1"]
    f.reach(p, "1", (knee[0] + 2, knee[1] - 6), bend=1)
    return f.reach(p, "2", (knee[0] + 2, knee[1] - 6), bend=1)


@figure("seated-twist", view="front", seated_front=True, props=[chair_front(120)], inset=twist_inset)
def _(f, t):
    s = t
    return seated_front(twist=0.55 * s, face=-8 * s, a1=14, e1=-10, a2=-14, e2=10)


@figure("standing-twist", view="front", still=0.25, kind="cycle", cycle=6.0, inset=twist_inset)
def _(f, t):
    w = math.sin(2 * math.pi * t)
    return standing(twist=0.55 * abs(w), face=-8 * w, a1=14, e1=-116, a2=-14, e2=116)


@figure("standing-back-bend")
def _(f, t):
    s = t
    p = standing(x=120 + 5 * s, torso=-8 * s, bend=-18 * s, head=-8 * s)
    f.stand_on(p, "1", (121, FLOOR))
    f.stand_on(p, "2", (121, FLOOR))
    back = f.points(p)["root"]
    f.reach(p, "1", (back[0] - 8, back[1] - 12), bend=1)
    return f.reach(p, "2", (back[0] - 8, back[1] - 12), bend=1)


def forearms_down(f, p, ground):
    """Rests both forearms flat on the ground line, pointing forward, each elbow as close under its shoulder as
    the upper arm reaches: under it once the chest is up an upper arm's length."""
    upper = f.lengths["upper"]
    for side in "12":
        shoulder = f.shoulder(p, side)
        height = min(upper, ground - shoulder[1])
        elbow = (shoulder[0] + math.sqrt(upper * upper - height * height), ground)
        p["a" + side] = direction(elbow[0] - shoulder[0], elbow[1] - shoulder[1]) - f.upper_angle(p)
        p["e" + side] = direction(1, 0) - (p["a" + side] + f.upper_angle(p))
        p["w" + side] = 0
    return p


@figure("sphinx", props=[mat(16, 224)], fit=True)
def _(f, t):
    # Lying on the front, the forearms forward on the floor; the chest comes up on them until the elbows stand
    # under the shoulders, the hips staying down.
    s = t
    p = {"x": 88, "y": FLOOR - 6, "torso": 82 - 26 * s, "h1": 90, "k1": 0, "h2": 90, "k2": 0, "f1": -90,
         "f2": -90, "head": -18 - 22 * s}
    return forearms_down(f, p, FLOOR - 5)


# ---------------------------------------------------------------------------------------------- hips
@figure("hip-flexor-stretch-standing", props=[desk(166, width=70)])
def _(f, t):
    s = t
    p = standing(x=108 + 8 * s, y=STAND_Y + 8 + 6 * s, torso=-3 * s)
    f.stand_on(p, "1", (140, FLOOR))
    f.stand_on(p, "2", (74, FLOOR - 6))
    p["f2"] = 30
    return f.reach(p, "1", (176, DESK_Y - 9), bend=1)


@figure("hip-flexor-stretch-chair", props=[f'<g opacity="0.5">{chair_front(168)}</g>'], cue=joint_arrow("root"))
def _(f, t):
    # Sitting sideways, the body is seen from the side and the chair from its front: the seat runs forward from
    # under the hip, and the back leg drops off its edge beside it.
    s = t
    p = seated(x=138, torso=-3 * s, bend=4 * s, h2=-90, k2=90)
    f.stand_on(p, "1", (86 - 6 * s, FLOOR - 4), bend=-1)
    p["f1"] = 50
    hip = (p["x"] + 6, p["y"] - 10)
    f.reach(p, "1", hip, bend=1)
    return f.reach(p, "2", (hip[0] + 10, hip[1] + 4), bend=1)


@figure("hip-flexor-stretch-kneeling", props=[mat(16, 224)], cue=joint_arrow("root"))
def _(f, t):
    s = t
    p = standing(x=108 + 8 * s, y=FLOOR - 44, torso=-3 * s)
    knee = (100, FLOOR - 4)
    hip = (p["x"], p["y"])
    p["h2"] = direction(knee[0] - hip[0], knee[1] - hip[1])
    p["k2"] = 90 - p["h2"]
    p["f2"] = 0
    f.stand_on(p, "1", (160, FLOOR))
    front_knee = f.points(p)["knee1"]
    f.reach(p, "1", (front_knee[0], front_knee[1] - 6), bend=1)
    return f.reach(p, "2", (front_knee[0], front_knee[1] - 6), bend=1)


@figure("figure-four-seated", view="front", seated_front=True, props=[f'<g opacity="0.5">{chair_front(120)}</g>'],
        cue=False)
def _(f, t):
    # Seen from the front: one shin lies across the other knee, that knee turned out to the side, and the trunk
    # leans toward the viewer.
    s = t
    p = seated_front(toward=0.16 * s, look=3 * s)
    knee2 = f.points(p)["knee2"]
    ankle = (knee2[0] + 2, knee2[1] - 9)
    hip1 = f.points(p)["hip1"]
    knee1 = (ankle[0] - 40, ankle[1] + 8)
    p["thigh1"] = math.dist(hip1, knee1)
    p["h1"] = direction(knee1[0] - hip1[0], knee1[1] - hip1[1])
    p["k1"] = direction(ankle[0] - knee1[0], ankle[1] - knee1[1]) - p["h1"]
    p["f1"] = 90
    return p

@figure("figure-four-lying", props=[mat(16, 224)], fit=True)
def _(f, t):
    s = t
    p = {"x": 150, "y": FLOOR - 7, "torso": -90, "head": 0, "h2": 160 - 26 * s}
    p["k2"] = 270 - p["h2"]
    knee2 = f.points(p)["knee2"]
    f.stand_on(p, "1", (knee2[0] + 4, knee2[1] - 6), bend=1)
    thigh = f.points(p)["knee2"]
    f.reach(p, "1", (thigh[0] - 4, thigh[1] + 6), bend=1)
    return f.reach(p, "2", (thigh[0] - 4, thigh[1] + 6), bend=1)


@figure("hip-circles-desk", props=[desk(162)], still=0.25, kind="cycle", cycle=4.0)
def _(f, t):
    a = 2 * math.pi * t
    p = standing(x=118, h1=-62 + 20 * math.sin(a), k1=78 + 12 * math.cos(a))
    return f.reach(p, "2", (172, DESK_Y - 9), bend=1)


@figure("leg-swings-desk", props=[desk(162)], still=0.25, kind="cycle", cycle=2.0)
def _(f, t):
    p = standing(x=118, h1=-34 * math.sin(2 * math.pi * t), k1=8, f2=0)
    return f.reach(p, "2", (172, DESK_Y - 9), bend=1)


def squeezed(f, p, pts):
    x, y = pts["root"]
    return [f'<ellipse cx="{x - 5:.1f}" cy="{y - 1:.1f}" rx="11" ry="8" fill="currentColor" '
            f'fill-opacity="{0.15 + 0.55 * p["squeeze"]:.2f}" stroke="none"/>']


def squeeze_arrow(f):
    """An arrow into the seat from behind: the glutes tighten."""
    x, y = f.points(f.pose(0.0))["root"]
    return curved_arrow([(x - 40 + 22 * i / 8, y - 10) for i in range(9)])


@figure("glute-squeeze", props=[chair(90)], hint=squeezed, cue=squeeze_arrow)
def _(f, t):
    return seated(y=SEAT_Y - 3 * t, squeeze=t)


@figure("side-leg-raise-desk", view="front", props=[desk_front(150, 226)])
def _(f, t):
    s = t
    p = standing(x=112, h1=34 * s, a1=8)
    return f.reach(p, "2", (160, DESK_Y - 9), bend=-1)


@figure("glute-bridge", props=[mat(16, 224)], fit=True)
def _(f, t):
    s = t
    pelvis = (118, FLOOR - 10 - 28 * s)
    shoulder = (64, FLOOR - 9)
    torso = math.degrees(math.atan2(shoulder[0] - pelvis[0], -(shoulder[1] - pelvis[1])))
    p = {"x": pelvis[0], "y": pelvis[1], "torso": torso, "head": -torso - 90}
    f.stand_on(p, "1", (166, FLOOR), bend=-1)
    f.stand_on(p, "2", (166, FLOOR), bend=-1)
    p["f1"] = p["f2"] = -(p["h1"] + p["k1"])
    p["a1"] = p["a2"] = -90 - torso
    return p


# ---------------------------------------------------------------------------------------------- wrists
def arm_forward(p, f, side="1"):
    p["a" + side] = -90 - p.get("torso", 0.0)
    p["e" + side] = 0
    return p


def hand_tip(f, p, side="1"):
    pts = f.points(p)
    elbow, hand = pts["elbow" + side], pts["hand" + side]
    r = math.radians(p.get("torso", 0.0) + p.get("a" + side, 0.0) + p.get("e" + side, 0.0) + p.get("w" + side, 0.0))
    return hand[0] - 8 * math.sin(r), hand[1] + 8 * math.cos(r)


def hand_shape(wrist, angle, filled=True, length=1.0):
    """A hand from the side in the close-up, pointing along `angle` (degrees, 0 to the right): palm, four
    fingers and a thumb."""
    along = lambda d, turn=0.0, at=wrist: (at[0] + d * math.cos(math.radians(angle + turn)),
                                           at[1] + d * math.sin(math.radians(angle + turn)))
    across = lambda point, w: (point[0] - w * math.sin(math.radians(angle)), point[1] + w * math.cos(math.radians(angle)))
    knuckles = along(12 * length)
    palm = [across(wrist, -4.5), across(knuckles, -5), across(knuckles, 5), across(wrist, 4.5)]
    fill = 'fill="currentColor"' if filled else 'fill="none"'
    out = ['<path d="M' + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in palm) + f' Z" {fill} stroke-width="2"/>']
    for k in range(4):
        base = across(knuckles, -3.9 + 2.6 * k)
        tip = along(10 * length * (0.85 if k in (0, 3) else 1.0), 0, base)
        out.append(f'<line x1="{fmt(base[0])}" y1="{fmt(base[1])}" x2="{fmt(tip[0])}" y2="{fmt(tip[1])}" '
                   f'stroke-width="2.4"/>')
    thumb = across(along(4), -5)
    end = along(8, -45, thumb)
    out.append(f'<line x1="{fmt(thumb[0])}" y1="{fmt(thumb[1])}" x2="{fmt(end[0])}" y2="{fmt(end[1])}" '
               f'stroke-width="3"/>')
    return out


def wrist_stretch(f, p, pts):
    """The stretched hand bent back at the wrist, and the other hand, in outline, drawing its fingers further."""
    # On the other side the far arm does the stretch.
    bend = max(p.get("w1", 0.0), p.get("w2", 0.0), key=abs)
    wrist = (-14, 4 if bend < 0 else -4)
    out = [f'<line x1="-44" y1="{fmt(wrist[1])}" x2="{fmt(wrist[0])}" y2="{fmt(wrist[1])}" stroke-width="10"/>']
    out += hand_shape(wrist, bend, length=1.3)
    reach = 26
    fingers = (wrist[0] + reach * math.cos(math.radians(bend)), wrist[1] + reach * math.sin(math.radians(bend)))
    side = -1 if bend < 0 else 1
    palm = (fingers[0] + 9, fingers[1] + 2 * side)
    out.append(f'<line x1="{fmt(palm[0] + 14)}" y1="{fmt(palm[1] + 26 * side)}" x2="{fmt(palm[0])}" '
               f'y2="{fmt(palm[1])}" stroke-width="7" opacity="0.6"/>')
    out += hand_shape(palm, 180 + 20 * side, filled=False)
    if abs(bend) > 1:
        out += curved_arrow(arc_points(wrist, 38, bend + 12 * side, -side * 30, steps=8))
    return out


@figure("wrist-flexor-stretch", inset=wrist_stretch, props=[chair(84)])
def _(f, t):
    s = t
    p = arm_forward(seated(x=98), f)
    p["w1"] = -60 * s
    tip = hand_tip(f, p)
    return f.reach(p, "2", (tip[0] + 2, tip[1]), bend=1)


@figure("wrist-extensor-stretch", inset=wrist_stretch, props=[chair(84)])
def _(f, t):
    s = t
    p = arm_forward(seated(x=98), f)
    p["w1"] = 70 * s
    tip = hand_tip(f, p)
    return f.reach(p, "2", (tip[0] + 2, tip[1]), bend=1)


@figure("prayer-stretch", inset=palms, props=[chair(84)])
def _(f, t):
    s = t
    return seated(x=100, a1=-30 + 22 * s, e1=-62, w1=-88 + 22 * s, a2=-30 + 22 * s, e2=-62, w2=-88 + 22 * s,
                  lower=10 * s, elbows=s, downward=1)


def wrist_circle_inset(f, p, pts):
    a = 2 * math.pi * p["phase"]
    x, y = 20 * math.cos(a), 20 * math.sin(a)
    return ['<circle cx="0" cy="0" r="20" stroke-width="1.5" opacity="0.4"/>',
            f'<line x1="0" y1="0" x2="{x:.1f}" y2="{y:.1f}" stroke-width="7"/>',
            f'<circle cx="{x:.1f}" cy="{y:.1f}" r="9" fill="currentColor"/>',
            '<circle cx="0" cy="0" r="7" stroke-width="3"/>']


@figure("wrist-circles", props=[chair(84)], still=0.25, kind="cycle", cycle=3.0, inset=wrist_circle_inset)
def _(f, t):
    w = 40 * math.sin(2 * math.pi * t)
    return seated(x=100, a1=-40, e1=-50, w1=w, g1=0.7, a2=-40, e2=-50, w2=w, g2=0.7, phase=t)


@figure("finger-spreads", inset="hand", props=[chair(84)], inset_cue=grip_arrow)
def _(f, t):
    g, spread = 0.8 * (1 - t), t
    return seated(x=100, a1=-40, e1=-50, w1=-50, g1=g, spread1=spread, a2=-40, e2=-50, w2=-50, g2=g, spread2=spread)


@figure("fist-squeeze", inset="hand", props=[chair(84)], inset_cue=grip_arrow)
def _(f, t):
    return seated(x=100, a1=-40, e1=-50, w1=-30, g1=t, spread1=1 - t, a2=-40, e2=-50, w2=-30, g2=t, spread2=1 - t)


@figure("wrist-lifts", inset="hand", props=[chair(76), desk(118, width=54, y=DESK_Y + 2)])
def _(f, t):
    s = t
    p = seated(x=92)
    f.reach(p, "1", (172, DESK_Y - 4), bend=1)
    p["w1"] = 40 - 80 * s
    return p


@figure("wrist-curl-dumbbell", inset="hand", props=[chair(84)], hands=("1",))
def _(f, t):
    s = t
    p = seated(x=98, torso=12)
    knee = f.points(p)["knee1"]
    f.reach(p, "1", (knee[0] + 6, knee[1] - 7), bend=1)
    p["w1"] = 35 - 75 * s
    return p


# ---------------------------------------------------------------------------------------------- arms and chest
def desk_plank(feet_x=24):
    """The lean at which straight arms at right angles to the body reach the desk top, and where the hands are."""
    probe = Figure(None)
    best = None
    for tenth in range(200, 700):
        lean = tenth / 10
        sx, sy = probe.shoulder(lean_body({}, (feet_x, FLOOR), lean))
        r = math.radians(lean)
        hand = (sx + 58 * math.cos(r), sy + 58 * math.sin(r))
        miss = abs(hand[1] - (DESK_Y - 9))
        if best is None or miss < best[0]:
            best = (miss, lean, hand)
    return best[1], best[2]


PLANK_LEAN, PLANK_HANDS = desk_plank()


def push_up(f, p, target, bend):
    f.reach(p, "1", target, bend=bend)
    f.reach(p, "2", target, bend=bend)
    p["w1"] = p["w2"] = -90 - (p["torso"] + p["a1"] + p["e1"])
    return p


@figure("push-up-wall", still=0.1, props=[wall(178)], go="down")
def _(f, t):
    s = t
    p = lean_body({}, (62, FLOOR), 20 + 8 * s)
    return push_up(f, p, (170, 92), bend=-1)


@figure("push-up-desk", still=0.1, props=[desk(PLANK_HANDS[0] - 10, width=64)], go="down")
def _(f, t):
    p = lean_body({}, (24, FLOOR), PLANK_LEAN + 12 * t)
    return push_up(f, p, PLANK_HANDS, bend=-1)


@figure("push-up-knees", still=0.1, props=[mat(16, 224)], go="down", fit=True)
def _(f, t):
    s = t
    knee = (96, FLOOR - 5)
    p = lean_body({}, knee, 55 + 17 * s, legs=42)
    p["k1"] = p["k2"] = 90 - p["h1"]
    p["f1"] = p["f2"] = 0
    return push_up(f, p, (166, FLOOR - 9), bend=-1)


@figure("push-ups", still=0.1, props=[mat(16, 224)], go="down", fit=True)
def _(f, t):
    s = t
    p = lean_body({}, (40, FLOOR - 2), 62 + 14 * s)
    return push_up(f, p, (168, FLOOR - 9), bend=-1)


@figure("desk-curl-hold", props=[chair(80), desk(124, width=70)])
def _(f, t):
    s = t
    return seated(x=94, a1=-4, e1=-86 - 5 * s, w1=-2, a2=-4, e2=-86 - 5 * s, w2=-2, torso=-2 * s)


@figure("biceps-curl-band")
def _(f, t):
    s = t
    return standing(a1=-6, e1=-8 - 122 * s, a2=-6, e2=-8 - 122 * s)


FIGURES["biceps-curl-band"].bands = [((124, FLOOR - 1), "1")]


@figure("biceps-curl-dumbbell", hands=("1",))
def _(f, t):
    s = t
    return standing(a1=-6, e1=-8 - 122 * s, a2=4, e2=-10)


@figure("palm-press", inset=palms, props=[chair(84)])
def _(f, t):
    s = t
    return seated(x=100, a1=-28, e1=-70, w1=-80 - 4 * s, a2=-28, e2=-70, w2=-80 - 4 * s, sy=1.5 * s, press=s)

@figure("chest-press-band")
def _(f, t):
    s = t
    return standing(a1=40 - 125 * s, e1=-125 + 120 * s, a2=40 - 125 * s, e2=-125 + 120 * s)


FIGURES["chest-press-band"].bands = [((110, 96), "1")]


# ---------------------------------------------------------------------------------------------- legs
def rise(f, p, feet):
    f.stand_on(p, "1", feet)
    f.stand_on(p, "2", feet)
    p["f1"] = p["f2"] = 0
    return p


@figure("sit-to-stand", props=[chair(88)], still=0.4)
def _(f, t):
    s = t
    lean = 38 * math.sin(math.pi * s)
    p = {"x": 102 + 32 * s, "y": SEAT_Y - (SEAT_Y - STAND_Y - 2) * s, "torso": lean + 6 * (1 - s), "a1": -80,
         "e1": -10, "a2": -80, "e2": -10}
    return rise(f, p, (142, FLOOR))


@figure("squat-chair", props=[chair(82)], go="down")
def _(f, t):
    s = t
    p = {"x": 130 - 28 * s, "y": STAND_Y + 2 + (SEAT_Y - 2 - STAND_Y - 2) * s, "torso": 34 * s, "a1": -40 - 40 * s,
         "e1": -10, "a2": -40 - 40 * s, "e2": -10}
    return rise(f, p, (136, FLOOR))


@figure("squat-free", go="down")
def _(f, t):
    s = t
    p = {"x": 122 - 20 * s, "y": STAND_Y + 2 + 38 * s, "torso": 40 * s, "a1": -30 - 50 * s, "e1": -10,
         "a2": -30 - 50 * s, "e2": -10}
    return rise(f, p, (124, FLOOR))


@figure("calf-raises-seated", props=[chair(90)], cue=joint_arrow("knee1"))
def _(f, t):
    s = t
    return seated(h1=-90 - 11 * s, k1=90 + 11 * s, f1=26 * s, h2=-90 - 11 * s, k2=90 + 11 * s, f2=26 * s)


@figure("calf-raises", props=[desk(156)], cue=joint_arrow("ankle1", offset=-14))
def _(f, t):
    s = t
    p = standing(x=120, y=STAND_Y - 8 * s, f1=36 * s, f2=36 * s)
    return f.reach(p, "1", (166, DESK_Y - 9), bend=1)


@figure("calf-raises-single", props=[desk(156)], cue=joint_arrow("ankle1", offset=-14))
def _(f, t):
    s = t
    p = standing(x=120, y=STAND_Y - 8 * s, f1=36 * s, h2=-12, k2=80)
    return f.reach(p, "1", (166, DESK_Y - 9), bend=1)


@figure("split-squat-desk", props=[desk(166, width=70)], go="down")
def _(f, t):
    s = t
    p = standing(x=112, y=STAND_Y + 4 + 34 * s, torso=4)
    f.stand_on(p, "1", (142, FLOOR))
    f.stand_on(p, "2", (80, FLOOR - 6))
    p["f1"] = -p["h1"] - p["k1"]
    p["f2"] = 40
    return f.reach(p, "1", (176, DESK_Y - 9), bend=1)


def lunge(f, s, foot):
    """The front foot stays; the back foot steps back and the body lowers between them."""
    p = standing(x=foot - 2 - 8 * s, y=STAND_Y + 2 + 34 * s, torso=5 * s)
    f.stand_on(p, "1", (foot, FLOOR))
    f.stand_on(p, "2", (foot - 50 * s, FLOOR - 6 * s))
    p["f1"] = -p["h1"] - p["k1"]
    p["f2"] = 40 * s
    return p


@figure("reverse-lunge", go="down")
def _(f, t):
    p = lunge(f, t, 126)
    hip = (p["x"] + 4, p["y"] - 8)
    f.reach(p, "1", hip, bend=-1)
    return f.reach(p, "2", hip, bend=-1)


@figure("seated-knee-extension", props=[chair(90)])
def _(f, t):
    s = t
    return seated(k1=90 - 84 * s, f1=-12 * s)


@figure("wall-sit", props=[wall(84)], go="down", cue=False)
def _(f, t):
    s = t
    p = standing(x=98, y=STAND_Y + 18 + 2 * s, torso=0, a1=-14, e1=-40, a2=-14, e2=-40)
    return rise(f, p, (128, FLOOR))


@figure("hamstring-stretch-seated", props=[chair(84)])
def _(f, t):
    s = t
    p = seated(x=98, torso=30 * s)
    f.stand_on(p, "1", (180, FLOOR - 3), bend=-1)
    p["f1"] = -70
    knee = f.points(p)["knee1"]
    f.reach(p, "1", knee, bend=1)
    return f.reach(p, "2", knee, bend=1)


@figure("calf-stretch-wall", props=[wall(178)])
def _(f, t):
    s = t
    # Forearms on the wall: elbows on it a little below the shoulders, hands above them.
    p = standing(x=110 + 6 * s, y=STAND_Y + 6, torso=18 + 6 * s)
    f.stand_on(p, "1", (140, FLOOR))
    f.stand_on(p, "2", (76, FLOOR))
    p["f1"] = -p["h1"] - p["k1"]
    p["f2"] = -p["h2"] - p["k2"]
    f.reach(p, "1", (175, 66), bend=-1)
    return f.reach(p, "2", (175, 66), bend=-1)


@figure("single-leg-stand-desk", props=[desk(160)])
def _(f, t):
    p = standing(x=120, h1=-36 * t, k1=72 * t)
    return f.reach(p, "2", (170, DESK_Y - 9), bend=1)


@figure("single-leg-stand")
def _(f, t):
    return standing(x=120, h1=-36 * t, k1=72 * t, a1=-20 * t, e1=-20 * t, a2=24 * t, e2=-10 * t)


# ---------------------------------------------------------------------------------------------- core
@figure("plank-wall", props=[wall(174)], cue=False)
def _(f, t):
    p = lean_body({}, (60, FLOOR), 33)
    f.reach(p, "1", (168, 78), bend=1)
    f.reach(p, "2", (168, 78), bend=1)
    p["w1"] = p["w2"] = 0
    return p


@figure("plank-desk", props=[desk(PLANK_HANDS[0] - 10, width=64)], cue=False)
def _(f, t):
    p = lean_body({}, (24, FLOOR), PLANK_LEAN)
    return push_up(f, p, PLANK_HANDS, bend=-1)


@figure("plank-forearms", props=[mat(16, 224)], fit=True, cue=False)
def _(f, t):
    p = lean_body({}, (40, FLOOR - 2), 76)
    f.reach(p, "1", (196, FLOOR - 5), bend=1)
    f.reach(p, "2", (196, FLOOR - 5), bend=1)
    p["w1"] = p["w2"] = 0
    return p


@figure("belly-brace", props=[chair(90)], inset=belly_wall)
def _(f, t):
    return seated(torso=-2 * t, sy=1.5 * t, brace=t)

@figure("dead-bug-seated", props=[chair(90)], still=0.25, kind="cycle", cycle=6.0)
def _(f, t):
    first, second = bump(t, 0.0, 0.5), bump(t, 0.5, 1.0)
    return seated(h1=-90 - 24 * first, k1=90 + 24 * first, a2=-22 - 68 * first, e2=-50 + 50 * first,
                  h2=-90 - 24 * second, k2=90 + 24 * second, a1=-22 - 68 * second, e1=-50 + 50 * second)


@figure("bird-dog", props=[mat(16, 224)], fit=True)
def _(f, t):
    s = t
    p = {"x": 92, "y": FLOOR - 46, "torso": 72, "head": -40}
    p["h1"], p["k1"], p["f1"] = 0, 90, -90
    p["h2"], p["k2"], p["f2"] = 90 * s, 90 - 90 * s, -90
    f.reach(p, "2", (150, FLOOR - 9), bend=-1)
    p["w2"] = -90 - (p["torso"] + p["a2"] + p["e2"]) + 90
    p["a1"], p["e1"], p["w1"] = -72 - 90 * s, 0, 0
    if s < 1:
        reach_down = dict(p)
        f.reach(reach_down, "1", (150, FLOOR - 9), bend=-1)
        p["a1"] = reach_down["a1"] + (-162 - reach_down["a1"]) * s
        p["e1"] = reach_down["e1"] * (1 - s)
    return p


@figure("seated-march", props=[chair(90)], still=0.25, kind="cycle", cycle=1.6)
def _(f, t):
    first, second = bump(t, 0.0, 0.5), bump(t, 0.5, 1.0)
    return seated(h1=-90 - 28 * first, k1=90 + 28 * first, h2=-90 - 28 * second, k2=90 + 28 * second,
                  a1=-22 - 20 * second, a2=-22 - 20 * first)


@figure("standing-march", props=[desk(162)], still=0.25, kind="cycle", cycle=2.0)
def _(f, t):
    first, second = bump(t, 0.0, 0.5), bump(t, 0.5, 1.0)
    p = standing(x=118, h1=-75 * first, k1=85 * first, h2=-75 * second, k2=85 * second)
    return f.reach(p, "2", (172, DESK_Y - 9), bend=1)


# ---------------------------------------------------------------------------------------------- own figures
def lift_off_inset(f, p, pts):
    """The forearm against the wall seen from the side, leaving it at the top of the slide."""
    away = 10 * p["lift"]
    return ['<line x1="-16" y1="-36" x2="-16" y2="36" stroke-width="3"/>',
            '<path d="M-16,-24 L-24,-32 M-16,-4 L-24,-12 M-16,16 L-24,8 M-16,34 L-22,28" stroke-width="1.5"/>',
            f'<line x1="-10" y1="26" x2="{-10 + away:.1f}" y2="-14" stroke-width="6"/>',
            f'<line x1="{-10 + away:.1f}" y1="-14" x2="{-10 + away * 1.3:.1f}" y2="-26" stroke-width="5"/>']


@figure("wall-slides-lift", view="front", props=[panel(24, 136, y0=10)], inset=lift_off_inset, pause=1.0)
def _(f, t):
    # Left of centre, so that the close-up of the lift stands clear of the raised arm and the wall.
    slide, lift = min(1.0, t / 0.85), max(0.0, (t - 0.85) / 0.15)
    return standing(x=84, a1=90 + 55 * slide, e1=90 - 75 * slide, a2=-90 - 55 * slide, e2=-90 + 75 * slide,
                    lift=lift)


@figure("reverse-lunge-desk", props=[desk(160)], go="down")
def _(f, t):
    p = lunge(f, t, 122)
    f.reach(p, "1", (170, DESK_Y - 9), bend=1)
    hip = (p["x"] + 4, p["y"] - 8)
    return f.reach(p, "2", hip, bend=-1)
