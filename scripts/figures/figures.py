"""The exercise figures: one stick-figure movement per figure name of the exercise library."""

import math

from skeleton import (DESK_Y, FLOOR, SEAT_TOP, SEAT_Y, STAND_Y, Figure, bump, chair, desk, direction, doorway, mat,
                      panel, wall)

FIGURES = {}


def figure(name, **options):
    """Registers a figure whose pose function is the decorated one; it receives the figure and t."""
    def register(pose):
        fig = Figure(None, **options)
        fig.pose = lambda t, fig=fig: pose(fig, t)
        FIGURES[name] = fig
        return pose
    return register


def ease(t):
    return bump(t)


def hold(t):
    """Eases in, holds, eases out: for stretches and held positions."""
    return min(1.0, 1.6 * bump(t))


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
    return (f'<path d="M{x - 30},{SEAT_TOP - 2} L{x + 30},{SEAT_TOP - 2} M{x - 26},{SEAT_TOP - 2} L{x - 26},{FLOOR + 4} '
            f'M{x + 26},{SEAT_TOP - 2} L{x + 26},{FLOOR + 4} M{x - 30},{SEAT_TOP - 2} L{x - 30},{SEAT_TOP - 64} '
            f'L{x + 30},{SEAT_TOP - 64} L{x + 30},{SEAT_TOP - 2}" stroke-width="3"/>')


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


# ---------------------------------------------------------------------------------------------- neck
@figure("chin-tucks", props=[chair(90)])
def _(f, t):
    return seated(hx=-6 * hold(t))


@figure("chin-tuck-wall", props=[wall(107)])
def _(f, t):
    return standing(x=120, hx=-5 * hold(t), head=-3 * hold(t))


@figure("neck-stretch-side", view="front", seated_front=True, props=[chair_front(120)], still=0.3)
def _(f, t):
    return seated_front(head=-28 * hold(t), sy=2 * hold(t))


@figure("neck-stretch-assisted", view="front", seated_front=True, props=[chair_front(120)], still=0.3)
def _(f, t):
    p = seated_front(head=-28 * hold(t))
    cx, cy = head_centre(f, p)
    return f.reach(p, "1", (cx - 2, cy - 14), bend=1)


@figure("neck-stretch-diagonal", props=[chair(90)], still=0.3)
def _(f, t):
    return seated(head=34 * hold(t), hx=-2 * hold(t))


@figure("neck-turns", view="front", seated_front=True, props=[chair_front(120)], still=0.25)
def _(f, t):
    return seated_front(face=-7 * math.sin(2 * math.pi * t))


@figure("neck-nods", props=[chair(90)])
def _(f, t):
    return seated(hx=-3, head=16 * ease(t))


# ---------------------------------------------------------------------------------------------- shoulders
@figure("shoulder-rolls", props=[chair(90)], dur=3.0, still=0.25)
def _(f, t):
    a = 2 * math.pi * t
    return seated(sx=4 * math.sin(a), sy=-4 + 4 * math.cos(a))


@figure("shoulder-shrugs", view="front", seated_front=True, props=[chair_front(120)])
def _(f, t):
    return seated_front(sy=-8 * ease(t), a1=10, a2=-10)


@figure("shrug-dumbbell", view="front", hands=("1", "2"))
def _(f, t):
    return standing(sy=-8 * ease(t), a1=12, a2=-12)


@figure("goalpost-squeeze", view="front", seated_front=True, props=[chair_front(120)])
def _(f, t):
    s = hold(t)
    return seated_front(a1=90, e1=90 - 14 * s, a2=-90, e2=-90 + 14 * s, sy=3 * s)


@figure("wall-slides", view="front", props=[panel(62, 178)], dur=5.0, still=0.5)
def _(f, t):
    s = ease(t)
    return standing(a1=90 + 55 * s, e1=90 - 75 * s, a2=-90 - 55 * s, e2=-90 + 75 * s)


@figure("reach-and-row", props=[chair(90)], dur=4.0, still=0.5)
def _(f, t):
    s = hold(t)
    return seated(a1=-85 + 115 * s, e1=-120 * s, a2=-85 + 115 * s, e2=-120 * s, torso=-3 * s)


@figure("shoulder-blade-squeeze", props=[chair(90)])
def _(f, t):
    s = hold(t)
    return seated(sx=-4 * s, sy=2 * s, torso=-3 * s, a1=8 * s, e1=-30, a2=8 * s, e2=-30)


@figure("row-band", props=[chair(88)], band=None)
def _(f, t):
    s = hold(t)
    return seated(x=102, h1=-88, k1=40, h2=-88, k2=40, f1=-35, f2=-35, a1=-70 + 95 * s, e1=-15 - 100 * s,
                  a2=-70 + 95 * s, e2=-15 - 100 * s)


FIGURES["row-band"].bands = [(FIGURES["row-band"].points(FIGURES["row-band"].pose(0))["ankle1"], "1")]


@figure("row-dumbbell", props=[desk(150)], hands=("1",))
def _(f, t):
    s = ease(t)
    p = standing(x=95, y=STAND_Y + 4, torso=60, h1=-12, k1=16, h2=12, k2=10, a1=-60 + 55 * s, e1=-50 * s)
    return f.reach(p, "2", (163, DESK_Y - 9), bend=1)


@figure("arm-raises-side", view="front")
def _(f, t):
    s = ease(t)
    return standing(a1=8 + 80 * s, a2=-8 - 80 * s, e1=-4, e2=4)


@figure("lateral-raise-band", view="front")
def _(f, t):
    s = ease(t)
    return standing(a1=8 + 78 * s, a2=-8 - 78 * s, e1=-4, e2=4)


FIGURES["lateral-raise-band"].bands = [((111, FLOOR - 1), "1"), ((129, FLOOR - 1), "2")]


@figure("lateral-raise-dumbbell", view="front", hands=("1", "2"))
def _(f, t):
    s = ease(t)
    return standing(a1=8 + 78 * s, a2=-8 - 78 * s, e1=-4, e2=4)


@figure("chest-opener-seated", props=[chair(90)])
def _(f, t):
    s = hold(t)
    return seated(torso=-6 * s, head=-8 * s, a1=22 + 18 * s, e1=-8, a2=22 + 18 * s, e2=-8, sx=-3 * s)


@figure("doorway-stretch", props=[doorway(66)])
def _(f, t):
    s = hold(t)
    p = standing(x=104 + 8 * s, torso=6 * s)
    f.stand_on(p, "1", (126, FLOOR))
    f.stand_on(p, "2", (92, FLOOR))
    p["f2"] = 10
    f.reach(p, "1", (74, 84), bend=1)
    return f.reach(p, "2", (74, 84), bend=1)


# ---------------------------------------------------------------------------------------------- lower back
@figure("hip-hinge-desk", props=[desk(168, width=64)], dur=5.0)
def _(f, t):
    s = ease(t)
    p = standing(x=100 - 30 * s, y=STAND_Y + 3 + 3 * s, torso=30 + 45 * s)
    f.stand_on(p, "1", (94, FLOOR))
    f.stand_on(p, "2", (94, FLOOR))
    f.reach(p, "1", (176, DESK_Y - 9), bend=1)
    return f.reach(p, "2", (176, DESK_Y - 9), bend=1)


@figure("hip-hinge-hands-on-hips", dur=5.0)
def _(f, t):
    s = ease(t)
    p = standing(x=124 - 20 * s, y=STAND_Y + 2 + 4 * s, torso=62 * s)
    f.stand_on(p, "1", (122, FLOOR))
    f.stand_on(p, "2", (122, FLOOR))
    hip = (p["x"] + 5, p["y"] - 8)
    f.reach(p, "1", hip, bend=1)
    return f.reach(p, "2", hip, bend=1)


@figure("hip-hinge-dumbbell", hands=("1", "2"), dur=5.0)
def _(f, t):
    s = ease(t)
    p = standing(x=124 - 20 * s, y=STAND_Y + 2 + 4 * s, torso=62 * s)
    f.stand_on(p, "1", (122, FLOOR))
    f.stand_on(p, "2", (122, FLOOR))
    p["a1"] = p["a2"] = -p["torso"]
    return p


@figure("pelvic-tilts-seated", props=[chair(84)], dur=5.0, still=0.25)
def _(f, t):
    return seated(x=106, torso=-9 * math.cos(2 * math.pi * t), head=9 * math.cos(2 * math.pi * t))


@figure("cat-cow-standing", dur=5.0, still=0.25)
def _(f, t):
    c = math.cos(2 * math.pi * t)
    p = standing(x=108, y=STAND_Y + 14, torso=52 + 6 * c, head=-24 - 20 * c)
    f.stand_on(p, "1", (116, FLOOR))
    f.stand_on(p, "2", (116, FLOOR))
    knee = f.points(p)["knee1"]
    f.reach(p, "1", (knee[0] + 2, knee[1] - 6), bend=1)
    return f.reach(p, "2", (knee[0] + 2, knee[1] - 6), bend=1)


@figure("seated-twist", view="front", seated_front=True, props=[chair_front(120)], still=0.3)
def _(f, t):
    s = hold(t)
    return seated_front(twist=0.55 * s, face=-8 * s, a1=14, e1=-10, a2=-14, e2=10)


@figure("standing-twist", view="front", still=0.25)
def _(f, t):
    w = math.sin(2 * math.pi * t)
    return standing(twist=0.55 * abs(w), face=-8 * w, a1=14, e1=-116, a2=-14, e2=116)


@figure("standing-back-bend")
def _(f, t):
    s = ease(t)
    p = standing(x=120 + 5 * s, torso=-16 * s, head=-10 * s)
    f.stand_on(p, "1", (121, FLOOR))
    f.stand_on(p, "2", (121, FLOOR))
    back = f.points(p)["root"]
    f.reach(p, "1", (back[0] - 8, back[1] - 12), bend=1)
    return f.reach(p, "2", (back[0] - 8, back[1] - 12), bend=1)


@figure("sphinx", props=[mat(30, 214)], dur=5.0)
def _(f, t):
    s = hold(t)
    p = {"x": 88, "y": FLOOR - 6, "torso": 76 - 18 * s, "h1": 90, "k1": 0, "h2": 90, "k2": 0, "f1": -90,
         "f2": -90, "head": -40 * s}
    f.reach(p, "1", (170, FLOOR - 5), bend=-1)
    f.reach(p, "2", (170, FLOOR - 5), bend=-1)
    p["w1"] = p["w2"] = 0
    return p


# ---------------------------------------------------------------------------------------------- hips
@figure("hip-flexor-stretch-standing", props=[desk(166)], still=0.3)
def _(f, t):
    s = hold(t)
    p = standing(x=108 + 8 * s, y=STAND_Y + 8 + 6 * s, torso=-3 * s)
    f.stand_on(p, "1", (140, FLOOR))
    f.stand_on(p, "2", (74, FLOOR - 6))
    p["f2"] = 30
    return f.reach(p, "1", (176, DESK_Y - 9), bend=1)


@figure("hip-flexor-stretch-chair", props=[chair(110)], still=0.3)
def _(f, t):
    s = hold(t)
    p = seated(x=144 + 3 * s, torso=-4 * s, h1=-90, k1=90)
    f.stand_on(p, "2", (84 - 4 * s, FLOOR - 5), bend=1)
    p["f2"] = 40
    p["h1"], p["k1"] = -90, 90
    return p


@figure("hip-flexor-stretch-kneeling", props=[mat(40, 200)], still=0.3)
def _(f, t):
    s = hold(t)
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


@figure("figure-four-seated", props=[chair(84)], still=0.4)
def _(f, t):
    s = hold(t)
    p = seated(x=98, torso=26 * s)
    knee2 = f.points(p)["knee2"]
    f.stand_on(p, "1", (knee2[0] + 2, knee2[1] - 8), bend=-1)
    p["f1"] = -20
    shin = f.points(p)["knee1"]
    return f.reach(p, "1", (shin[0] + 4, shin[1] + 6), bend=1)


@figure("figure-four-lying", props=[mat(20, 220)], still=0.4)
def _(f, t):
    s = hold(t)
    p = {"x": 150, "y": FLOOR - 7, "torso": -90, "head": 0, "h2": 160 - 26 * s}
    p["k2"] = 270 - p["h2"]
    knee2 = f.points(p)["knee2"]
    f.stand_on(p, "1", (knee2[0] + 4, knee2[1] - 6), bend=1)
    thigh = f.points(p)["knee2"]
    f.reach(p, "1", (thigh[0] - 4, thigh[1] + 6), bend=1)
    return f.reach(p, "2", (thigh[0] - 4, thigh[1] + 6), bend=1)


@figure("hip-circles-desk", props=[desk(162)], dur=4.0, still=0.25)
def _(f, t):
    a = 2 * math.pi * t
    p = standing(x=118, h1=-62 + 20 * math.sin(a), k1=78 + 12 * math.cos(a))
    return f.reach(p, "2", (172, DESK_Y - 9), bend=1)


@figure("leg-swings-desk", props=[desk(162)], dur=3.0, still=0.25)
def _(f, t):
    p = standing(x=118, h1=-34 * math.sin(2 * math.pi * t), k1=8, f2=0)
    return f.reach(p, "2", (172, DESK_Y - 9), bend=1)


@figure("glute-squeeze", props=[chair(90)])
def _(f, t):
    return seated(y=SEAT_Y - 3 * hold(t))


@figure("side-leg-raise-desk", view="front", props=[desk_front(150, 226)])
def _(f, t):
    s = ease(t)
    p = standing(x=112, h1=34 * s, a1=8)
    return f.reach(p, "2", (160, DESK_Y - 9), bend=-1)


@figure("glute-bridge", props=[mat(20, 220)])
def _(f, t):
    s = ease(t)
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


@figure("wrist-flexor-stretch", props=[chair(84)], still=0.4)
def _(f, t):
    s = hold(t)
    p = arm_forward(seated(x=98), f)
    p["w1"] = -60 * s
    tip = hand_tip(f, p)
    return f.reach(p, "2", (tip[0] + 2, tip[1]), bend=1)


@figure("wrist-extensor-stretch", props=[chair(84)], still=0.4)
def _(f, t):
    s = hold(t)
    p = arm_forward(seated(x=98), f)
    p["w1"] = 70 * s
    tip = hand_tip(f, p)
    return f.reach(p, "2", (tip[0] + 2, tip[1]), bend=1)


@figure("prayer-stretch", props=[chair(84)])
def _(f, t):
    s = hold(t)
    return seated(x=100, a1=-30 + 22 * s, e1=-62, w1=-88 + 22 * s, a2=-30 + 22 * s, e2=-62, w2=-88 + 22 * s)


@figure("wrist-circles", props=[chair(84)], dur=3.0, still=0.25)
def _(f, t):
    w = 40 * math.sin(2 * math.pi * t)
    return seated(x=100, a1=-40, e1=-50, w1=w, a2=-40, e2=-50, w2=w)


@figure("finger-spreads", props=[chair(84)], dur=3.0, still=0.5)
def _(f, t):
    g = 0.6 * ease(t)
    return seated(x=100, a1=-40, e1=-50, w1=-50, g1=g, a2=-40, e2=-50, w2=-50, g2=g)


@figure("fist-squeeze", props=[chair(84)], dur=4.0, still=0.5)
def _(f, t):
    g = 0.6 * hold(t)
    return seated(x=100, a1=-40, e1=-50, w1=-30, g1=g, a2=-40, e2=-50, w2=-30, g2=g)


@figure("wrist-lifts", props=[chair(76), desk(118, width=54, y=DESK_Y + 2)])
def _(f, t):
    s = ease(t)
    p = seated(x=92)
    f.reach(p, "1", (172, DESK_Y - 4), bend=1)
    p["w1"] = 40 - 80 * s
    return p


@figure("wrist-curl-dumbbell", props=[chair(84)], hands=("1",))
def _(f, t):
    s = ease(t)
    p = seated(x=98, torso=12)
    knee = f.points(p)["knee1"]
    f.reach(p, "1", (knee[0] + 6, knee[1] - 7), bend=1)
    p["w1"] = 35 - 75 * s
    return p


# ---------------------------------------------------------------------------------------------- arms and chest
def push_up(f, p, target, bend):
    f.reach(p, "1", target, bend=bend)
    f.reach(p, "2", target, bend=bend)
    p["w1"] = p["w2"] = -90 - (p["torso"] + p["a1"] + p["e1"])
    return p


@figure("push-up-wall", still=0.1, props=[wall(178)])
def _(f, t):
    s = ease(t)
    p = lean_body({}, (62, FLOOR), 20 + 8 * s)
    return push_up(f, p, (170, 92), bend=-1)


@figure("push-up-desk", still=0.1, props=[desk(168, width=64)])
def _(f, t):
    s = ease(t)
    p = lean_body({}, (10, FLOOR), 48 + 8 * s)
    return push_up(f, p, (176, DESK_Y - 9), bend=-1)


@figure("push-up-knees", still=0.1, props=[mat(40, 210)])
def _(f, t):
    s = ease(t)
    knee = (96, FLOOR - 5)
    p = lean_body({}, knee, 55 + 17 * s, legs=42)
    p["k1"] = p["k2"] = 90 - p["h1"]
    p["f1"] = p["f2"] = 0
    return push_up(f, p, (166, FLOOR - 9), bend=-1)


@figure("push-ups", still=0.1, props=[mat(24, 216)])
def _(f, t):
    s = ease(t)
    p = lean_body({}, (40, FLOOR - 2), 62 + 14 * s)
    return push_up(f, p, (168, FLOOR - 9), bend=-1)


@figure("desk-curl-hold", props=[chair(80), desk(124, width=70)])
def _(f, t):
    s = hold(t)
    return seated(x=94, a1=-4, e1=-86 - 5 * s, w1=-2, a2=-4, e2=-86 - 5 * s, w2=-2, torso=-2 * s)


@figure("biceps-curl-band")
def _(f, t):
    s = ease(t)
    return standing(a1=-6, e1=-8 - 122 * s, a2=-6, e2=-8 - 122 * s)


FIGURES["biceps-curl-band"].bands = [((124, FLOOR - 1), "1")]


@figure("biceps-curl-dumbbell", hands=("1",))
def _(f, t):
    s = ease(t)
    return standing(a1=-6, e1=-8 - 122 * s, a2=4, e2=-10)


@figure("palm-press", props=[chair(84)])
def _(f, t):
    s = hold(t)
    return seated(x=100, a1=-28, e1=-70, w1=-80 - 4 * s, a2=-28, e2=-70, w2=-80 - 4 * s, sy=1.5 * s)


@figure("chest-press-band")
def _(f, t):
    s = ease(t)
    return standing(a1=40 - 125 * s, e1=-125 + 120 * s, a2=40 - 125 * s, e2=-125 + 120 * s)


FIGURES["chest-press-band"].bands = [((110, 96), "1")]


# ---------------------------------------------------------------------------------------------- legs
def rise(f, p, feet):
    f.stand_on(p, "1", feet)
    f.stand_on(p, "2", feet)
    p["f1"] = p["f2"] = 0
    return p


@figure("sit-to-stand", props=[chair(88)], dur=5.0, still=0.4)
def _(f, t):
    s = ease(t)
    lean = 38 * math.sin(math.pi * s)
    p = {"x": 102 + 32 * s, "y": SEAT_Y - (SEAT_Y - STAND_Y - 2) * s, "torso": lean + 6 * (1 - s), "a1": -80,
         "e1": -10, "a2": -80, "e2": -10}
    return rise(f, p, (142, FLOOR))


@figure("squat-chair", props=[chair(82)], dur=5.0)
def _(f, t):
    s = ease(t)
    p = {"x": 130 - 28 * s, "y": STAND_Y + 2 + (SEAT_Y - 2 - STAND_Y - 2) * s, "torso": 34 * s, "a1": -40 - 40 * s,
         "e1": -10, "a2": -40 - 40 * s, "e2": -10}
    return rise(f, p, (136, FLOOR))


@figure("squat-free", dur=4.0)
def _(f, t):
    s = ease(t)
    p = {"x": 122 - 22 * s, "y": STAND_Y + 2 + 44 * s, "torso": 40 * s, "a1": -30 - 50 * s, "e1": -10,
         "a2": -30 - 50 * s, "e2": -10}
    return rise(f, p, (124, FLOOR))


@figure("calf-raises-seated", props=[chair(90)])
def _(f, t):
    s = ease(t)
    return seated(h1=-90 - 11 * s, k1=90 + 11 * s, f1=26 * s, h2=-90 - 11 * s, k2=90 + 11 * s, f2=26 * s)


@figure("calf-raises", props=[desk(156)])
def _(f, t):
    s = ease(t)
    p = standing(x=120, y=STAND_Y - 8 * s, f1=36 * s, f2=36 * s)
    return f.reach(p, "1", (166, DESK_Y - 9), bend=1)


@figure("calf-raises-single", props=[desk(156)])
def _(f, t):
    s = ease(t)
    p = standing(x=120, y=STAND_Y - 8 * s, f1=36 * s, h2=-12, k2=80)
    return f.reach(p, "1", (166, DESK_Y - 9), bend=1)


@figure("split-squat-desk", props=[desk(166)], dur=4.0)
def _(f, t):
    s = ease(t)
    p = standing(x=112, y=STAND_Y + 4 + 34 * s, torso=4)
    f.stand_on(p, "1", (142, FLOOR))
    f.stand_on(p, "2", (80, FLOOR - 6))
    p["f1"] = -p["h1"] - p["k1"]
    p["f2"] = 40
    return f.reach(p, "1", (176, DESK_Y - 9), bend=1)


@figure("reverse-lunge", dur=4.0)
def _(f, t):
    s = ease(t)
    p = standing(x=124 - 8 * s, y=STAND_Y + 2 + 34 * s, torso=5 * s)
    f.stand_on(p, "1", (126, FLOOR))
    f.stand_on(p, "2", (126 - 50 * s, FLOOR - 6 * s))
    p["f1"] = -p["h1"] - p["k1"]
    p["f2"] = 40 * s
    hip = (p["x"] + 4, p["y"] - 8)
    f.reach(p, "1", hip, bend=-1)
    return f.reach(p, "2", hip, bend=-1)


@figure("seated-knee-extension", props=[chair(90)])
def _(f, t):
    s = ease(t)
    return seated(k1=90 - 84 * s, f1=-12 * s)


@figure("wall-sit", props=[wall(84)])
def _(f, t):
    s = hold(t)
    p = standing(x=98, y=STAND_Y + 18 + 2 * s, torso=0, a1=-14, e1=-40, a2=-14, e2=-40)
    return rise(f, p, (128, FLOOR))


@figure("hamstring-stretch-seated", props=[chair(84)], still=0.4)
def _(f, t):
    s = hold(t)
    p = seated(x=98, torso=30 * s)
    f.stand_on(p, "1", (180, FLOOR - 3), bend=-1)
    p["f1"] = -70
    knee = f.points(p)["knee1"]
    f.reach(p, "1", knee, bend=1)
    return f.reach(p, "2", knee, bend=1)


@figure("calf-stretch-wall", props=[wall(178)], still=0.4)
def _(f, t):
    s = hold(t)
    p = standing(x=124 + 6 * s, y=STAND_Y + 6, torso=18 + 4 * s)
    f.stand_on(p, "1", (146, FLOOR))
    f.stand_on(p, "2", (82, FLOOR))
    p["f1"] = -p["h1"] - p["k1"]
    p["f2"] = -p["h2"] - p["k2"]
    f.reach(p, "1", (170, 86), bend=-1)
    return f.reach(p, "2", (170, 86), bend=-1)


@figure("single-leg-stand-desk", props=[desk(160)], dur=5.0)
def _(f, t):
    p = standing(x=120, torso=2 * math.sin(2 * math.pi * t), h1=-36, k1=72)
    return f.reach(p, "2", (170, DESK_Y - 9), bend=1)


@figure("single-leg-stand", dur=5.0)
def _(f, t):
    w = math.sin(2 * math.pi * t)
    return standing(x=120, torso=2.5 * w, h1=-36, k1=72, a1=-20 - 4 * w, e1=-20, a2=24, e2=-10)


# ---------------------------------------------------------------------------------------------- core
@figure("plank-wall", props=[wall(174)], dur=5.0)
def _(f, t):
    p = lean_body({}, (60, FLOOR), 33 + 1.5 * bump(t))
    f.reach(p, "1", (168, 78), bend=1)
    f.reach(p, "2", (168, 78), bend=1)
    p["w1"] = p["w2"] = 0
    return p


@figure("plank-desk", props=[desk(168, width=64)], dur=5.0)
def _(f, t):
    p = lean_body({}, (10, FLOOR), 49 + 1.5 * bump(t))
    return push_up(f, p, (176, DESK_Y - 9), bend=-1)


@figure("plank-forearms", props=[mat(24, 216)], dur=5.0)
def _(f, t):
    p = lean_body({}, (40, FLOOR - 2), 76 + 1 * bump(t))
    f.reach(p, "1", (196, FLOOR - 5), bend=1)
    f.reach(p, "2", (196, FLOOR - 5), bend=1)
    p["w1"] = p["w2"] = 0
    return p


@figure("belly-brace", props=[chair(90)], dur=5.0)
def _(f, t):
    return seated(torso=-2 * hold(t), sy=1.5 * hold(t))


@figure("dead-bug-seated", props=[chair(90)], dur=5.0, still=0.25)
def _(f, t):
    first, second = bump(t, 0.0, 0.5), bump(t, 0.5, 1.0)
    return seated(h1=-90 - 24 * first, k1=90 + 24 * first, a2=-22 - 68 * first, e2=-50 + 50 * first,
                  h2=-90 - 24 * second, k2=90 + 24 * second, a1=-22 - 68 * second, e1=-50 + 50 * second)


@figure("bird-dog", props=[mat(24, 216)], dur=5.0)
def _(f, t):
    s = hold(t)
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


@figure("seated-march", props=[chair(90)], dur=2.4, still=0.25)
def _(f, t):
    first, second = bump(t, 0.0, 0.5), bump(t, 0.5, 1.0)
    return seated(h1=-90 - 28 * first, k1=90 + 28 * first, h2=-90 - 28 * second, k2=90 + 28 * second,
                  a1=-22 - 20 * second, a2=-22 - 20 * first)


@figure("standing-march", props=[desk(162)], dur=2.4, still=0.25)
def _(f, t):
    first, second = bump(t, 0.0, 0.5), bump(t, 0.5, 1.0)
    p = standing(x=118, h1=-75 * first, k1=85 * first, h2=-75 * second, k2=85 * second)
    return f.reach(p, "2", (172, DESK_Y - 9), bend=1)
