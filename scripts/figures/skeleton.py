"""A jointed stick figure and its props, written out as SVG.

Every limb is a chain of nested groups, each turned about its own joint, so a movement is nothing but a list
of joint angles over one loop. The animated file plays those lists with animateTransform (rotate, translate,
scale); the still file freezes one moment of the same loop.
"""

import math

FLOOR = 222
SIZE = 240
STROKE = 7
PROP_STROKE = 4
FAR_OPACITY = 0.4
FRAMES = 12

LENGTHS = dict(torso=60, neck=8, head=12, upper=32, fore=29, hand=9, thigh=42, shin=42, foot=13)

# Standing height of the hip joint above the floor line.
STAND_Y = FLOOR - LENGTHS["thigh"] - LENGTHS["shin"]
# Where a seated figure's hip joint sits, and the chair's seat under it.
SEAT_Y = FLOOR - LENGTHS["shin"] - 2
SEAT_TOP = SEAT_Y + 5
DESK_Y = FLOOR - 76

JOINT_KEYS = ("torso", "head", "hx", "face", "twist", "sx", "sy",
              "a1", "e1", "w1", "g1", "a2", "e2", "w2", "g2",
              "h1", "k1", "f1", "h2", "k2", "f2")


def fmt(value):
    text = f"{value:.1f}"
    return "0" if text in ("0.0", "-0.0") else text.rstrip("0").rstrip(".")


def rot(angle, x, y):
    r = math.radians(angle)
    return x * math.cos(r) - y * math.sin(r), x * math.sin(r) + y * math.cos(r)


def direction(dx, dy):
    """The rotation that turns a segment hanging straight down toward (dx, dy)."""
    return math.degrees(math.atan2(-dx, dy))


def two_link(base, target, first, second, bend):
    """Absolute angle of the first segment and relative angle of the second that reach the target."""
    dx, dy = target[0] - base[0], target[1] - base[1]
    reach = max(min(math.hypot(dx, dy), first + second - 0.01), abs(first - second) + 0.01)
    cos_a = (first * first + reach * reach - second * second) / (2 * first * reach)
    alpha = math.degrees(math.acos(max(-1.0, min(1.0, cos_a))))
    phi1 = direction(dx, dy) + (alpha if bend > 0 else -alpha)
    jx, jy = rot(phi1, 0, first)
    phi2 = direction(target[0] - base[0] - jx, target[1] - base[1] - jy)
    return phi1, phi2 - phi1


def bump(t, start=0.0, end=1.0):
    """0 at the ends of [start, end], 1 in its middle, 0 outside; eased like a breath."""
    if t < start or t > end:
        return 0.0
    return (1 - math.cos(2 * math.pi * (t - start) / (end - start))) / 2


def mix(a, b, s):
    keys = set(a) | set(b)
    return {k: a.get(k, 0.0) + (b.get(k, 0.0) - a.get(k, 0.0)) * s for k in keys}


class Figure:
    """One exercise picture: a view, props, and a pose for every moment t of the loop in [0, 1)."""

    def __init__(self, pose, view="side", props=(), dur=4.0, still=0.5, hands=(), band=None,
                 lengths=None, seated_front=False):
        self.pose = pose
        self.view = view
        self.props = list(props)
        self.dur = dur
        self.still = still
        self.hands = dict(hands) if isinstance(hands, dict) else {h: "dumbbell" for h in hands}
        self.bands = [] if band is None else (band if isinstance(band, list) else [band])
        self.lengths = dict(LENGTHS, **(lengths or {}))
        if seated_front:
            self.lengths["thigh"] = 9

    # Positions of the joints, mirroring the nesting of the groups written below.
    def points(self, p):
        L = self.lengths
        x, y = p.get("x", 120.0), p.get("y", STAND_Y)
        torso = p.get("torso", 0.0)
        pts = {"root": (x, y)}
        for side, sx in (("1", -16 if self.view == "front" else 0), ("2", 16 if self.view == "front" else 0)):
            scale = 1 - p.get("twist", 0.0) if self.view == "front" else 1
            ox, oy = rot(torso, sx * scale + p.get("sx", 0.0), -L["torso"] + 4 + p.get("sy", 0.0))
            shoulder = (x + ox, y + oy)
            a = torso + p.get("a" + side, 0.0)
            ex, ey = rot(a, 0, L["upper"])
            elbow = (shoulder[0] + ex, shoulder[1] + ey)
            e = a + p.get("e" + side, 0.0)
            hx, hy = rot(e, 0, L["fore"])
            pts["shoulder" + side] = shoulder
            pts["elbow" + side] = elbow
            pts["hand" + side] = (elbow[0] + hx, elbow[1] + hy)
        for side, sx in (("1", -9 if self.view == "front" else 0), ("2", 9 if self.view == "front" else 0)):
            hip = (x + sx, y)
            h = p.get("h" + side, 0.0)
            kx, ky = rot(h, 0, L["thigh"])
            knee = (hip[0] + kx, hip[1] + ky)
            k = h + p.get("k" + side, 0.0)
            ax, ay = rot(k, 0, L["shin"])
            pts["hip" + side] = hip
            pts["knee" + side] = knee
            pts["ankle" + side] = (knee[0] + ax, knee[1] + ay)
        return pts

    def shoulder(self, p, side="1"):
        return self.points(p)["shoulder" + side]

    def reach(self, p, side, target, bend=1):
        """Sets the arm's angles so that its hand lands on the target."""
        L = self.lengths
        phi1, rel = two_link(self.shoulder(p, side), target, L["upper"], L["fore"], bend)
        p["a" + side] = phi1 - p.get("torso", 0.0)
        p["e" + side] = rel
        return p

    def stand_on(self, p, side, target, bend=-1):
        """Sets the leg's angles so that its ankle lands on the target."""
        L = self.lengths
        hip = self.points(p)["hip" + side]
        phi1, rel = two_link(hip, target, L["thigh"], L["shin"], bend)
        p["h" + side] = phi1
        p["k" + side] = rel
        return p

    def frames(self):
        return [self.pose(k / FRAMES) for k in range(FRAMES)] + [self.pose(0.0)]

    # ------------------------------------------------------------------ writing
    def svg(self, animated):
        frames = self.frames() if animated else [self.pose(self.still)]
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}" width="{SIZE}" height="{SIZE}">',
               f'<g fill="none" stroke="currentColor" stroke-linecap="round" stroke-linejoin="round" '
               f'stroke-width="{PROP_STROKE}">']
        out.append(f'<line x1="16" y1="{FLOOR + 6}" x2="224" y2="{FLOOR + 6}"/>')
        for prop in self.props:
            out.append(prop)
        out.append(f'<g stroke-width="{STROKE}">')
        out.extend(self._body(frames))
        out.append("</g>")
        for band in self.bands:
            out.extend(self._band(frames, band))
        out.append("</g>")
        out.append("</svg>")
        return "\n".join(out) + "\n"

    def _anim(self, kind, values):
        if len(set(values)) == 1:
            return ""
        return (f'<animateTransform attributeName="transform" type="{kind}" values="{";".join(values)}" '
                f'dur="{fmt(self.dur)}s" repeatCount="indefinite"/>')

    def _joint(self, frames, key, x=0.0, y=0.0, kind="rotate", base=0.0):
        """Opening tags of a group placed at (x, y) in its parent and turned by the key's angles."""
        if kind == "rotate":
            values = [fmt(f.get(key, 0.0) + base) for f in frames]
        elif kind == "translate":
            values = [f"{fmt(f.get(key, 0.0))},0" for f in frames]
        elif kind == "scalex":
            values = [f"{fmt(1 - f.get(key, 0.0))},1" for f in frames]
        else:
            values = [f"1,{fmt(1 - f.get(key, 0.0))}" for f in frames]
        kind = "scale" if kind.startswith("scale") else kind
        place = f'<g transform="translate({fmt(x)},{fmt(y)})">' if (x or y) else "<g>"
        return place + f'<g transform="{kind}({values[0]})">' + self._anim(kind, values)

    def _arm(self, frames, side, x):
        L = self.lengths
        parts = [self._shoulder(frames, 0, -L["torso"] + 4) + self._joint(frames, "a" + side),
                 f'<line x1="0" y1="0" x2="0" y2="{L["upper"]}"/>',
                 self._joint(frames, "e" + side, 0, L["upper"]),
                 f'<line x1="0" y1="0" x2="0" y2="{L["fore"]}"/>',
                 self._joint(frames, "w" + side, 0, L["fore"]),
                 self._joint(frames, "g" + side, kind="scaley"),
                 f'<line x1="0" y1="0" x2="0" y2="{L["hand"]}"/>',
                 "</g></g>"]
        item = self.hands.get(side)
        if item == "dumbbell":
            parts.append('<g stroke-width="5"><line x1="-9" y1="3" x2="9" y2="3"/>'
                         '<line x1="-9" y1="-3" x2="-9" y2="9"/><line x1="9" y1="-3" x2="9" y2="9"/></g>')
        parts.append("</g></g></g></g></g></g></g></g>")
        return parts

    def _shoulder(self, frames, x, y):
        values = [f"{fmt(f.get('sx', 0.0))},{fmt(f.get('sy', 0.0))}" for f in frames]
        place = f'<g transform="translate({fmt(x)},{fmt(y)})">' if (x or y) else "<g>"
        return place + f'<g transform="translate({values[0]})">' + self._anim("translate", values)

    def _leg(self, frames, side, x):
        L = self.lengths
        foot = (f'<line x1="-3" y1="0" x2="{L["foot"]}" y2="0"/>' if self.view == "side"
                else f'<line x1="{-6 if side == "1" else 0}" y1="0" x2="{0 if side == "1" else 6}" y2="0"/>')
        return [self._joint(frames, "h" + side, x, 0),
                f'<line x1="0" y1="0" x2="0" y2="{L["thigh"]}"/>',
                self._joint(frames, "k" + side, 0, L["thigh"]),
                f'<line x1="0" y1="0" x2="0" y2="{L["shin"]}"/>',
                self._joint(frames, "f" + side, 0, L["shin"]),
                foot,
                "</g></g></g></g></g></g>"]

    def _head(self, frames):
        L = self.lengths
        top = -L["torso"]
        centre = -L["neck"] - L["head"]
        parts = [self._joint(frames, "head", 0, top),
                 self._joint(frames, "hx", kind="translate"),
                 f'<line x1="0" y1="0" x2="0" y2="{-L["neck"]}"/>',
                 f'<circle cx="0" cy="{centre}" r="{L["head"]}" stroke-width="6"/>']
        if self.view == "side":
            parts.append(f'<line x1="{L["head"] + 1}" y1="{centre + 1}" x2="{L["head"] + 4}" y2="{centre + 4}" '
                         f'stroke-width="4"/>')
        else:
            parts.append(self._joint(frames, "face", kind="translate"))
            parts.append(f'<line x1="0" y1="{centre - 1}" x2="0" y2="{centre + 4}" stroke-width="4"/></g></g>')
        parts.append("</g></g></g></g>")
        return parts

    def _body(self, frames):
        f0 = frames[0]
        L = self.lengths
        root = [f"{fmt(f.get('x', 120.0))},{fmt(f.get('y', STAND_Y))}" for f in frames]
        out = [f'<g transform="translate({root[0]})">' + self._anim("translate", root)]
        far = f' opacity="{FAR_OPACITY}"' if self.view == "side" else ""
        legs1 = self._leg(frames, "1", -9 if self.view == "front" else 0)
        legs2 = self._leg(frames, "2", 9 if self.view == "front" else 0)
        out.append(f"<g{far}>")
        out.extend(legs2)
        out.append("</g>")
        out.append(self._joint(frames, "torso"))
        out.append(f"<g{far}>")
        if self.view == "front":
            out.extend(self._arm_front(frames, "2"))
        else:
            out.extend(self._arm(frames, "2", 0))
        out.append("</g>")
        out.append(f'<line x1="0" y1="0" x2="0" y2="{-L["torso"]}"/>')
        if self.view == "front":
            out.append(f'<line x1="-9" y1="0" x2="9" y2="0"/>')
            out.append(self._joint(frames, "twist", 0, -L["torso"] + 4, kind="scalex"))
            out.append('<line x1="-16" y1="0" x2="16" y2="0"/></g></g>')
        out.extend(self._head(frames))
        if self.view == "front":
            out.extend(self._arm_front(frames, "1"))
        else:
            out.extend(self._arm(frames, "1", 0))
        out.append("</g></g>")
        out.extend(legs1)
        out.append("</g>")
        return out

    def _arm_front(self, frames, side):
        # Shoulders narrow as the trunk turns, so the arm roots ride on the same scale as the shoulder line.
        L = self.lengths
        x = -16 if side == "1" else 16
        return ([self._joint(frames, "twist", 0, -L["torso"] + 4, kind="scalex"),
                 f'<g transform="translate({x},0)">'] + self._arm_at_root(frames, side) + ["</g></g></g>"])

    def _arm_at_root(self, frames, side):
        parts = self._arm(frames, side, 0)
        # _arm places itself at the shoulder height; here the caller already did.
        parts[0] = self._shoulder(frames, 0, 0) + self._joint(frames, "a" + side)
        return parts

    def _band(self, frames, band):
        anchor, side = band
        hands = [self.points(f)["hand" + side] for f in frames]
        angles = [direction(h[0] - anchor[0], h[1] - anchor[1]) for h in hands]
        lengths = [math.hypot(h[0] - anchor[0], h[1] - anchor[1]) for h in hands]
        base = lengths[0]
        rvals = [fmt(a) for a in angles]
        svals = [f"1,{fmt(l / base)}" if base else "1,1" for l in lengths]
        return [f'<g stroke-width="3" transform="translate({fmt(anchor[0])},{fmt(anchor[1])})">',
                f'<g transform="rotate({rvals[0]})">' + self._anim("rotate", rvals),
                f'<g transform="scale({svals[0]})">' + self._anim("scale", svals),
                f'<line x1="0" y1="0" x2="0" y2="{fmt(base)}"/>',
                "</g></g></g>"]


# ---------------------------------------------------------------------- props
def chair(x, facing=1):
    """A plain four-legged chair whose seat runs from x forward; its back is behind the sitter."""
    front = x + 40 * facing
    back_top = SEAT_TOP - 58
    return (f'<path d="M{fmt(x)},{fmt(back_top)} L{fmt(x)},{FLOOR + 4} M{fmt(x)},{fmt(SEAT_TOP)} '
            f'L{fmt(front)},{fmt(SEAT_TOP)} L{fmt(front)},{FLOOR + 4}"/>')


def desk(x, width=76, y=DESK_Y):
    """A desk whose near edge is at x, reaching away to the right."""
    return (f'<path d="M{fmt(x)},{fmt(y)} L{fmt(x + width)},{fmt(y)} M{fmt(x + 6)},{fmt(y)} L{fmt(x + 6)},{FLOOR + 4} '
            f'M{fmt(x + width - 6)},{fmt(y)} L{fmt(x + width - 6)},{FLOOR + 4}"/>')


def wall(x):
    return f'<line x1="{fmt(x)}" y1="26" x2="{fmt(x)}" y2="{FLOOR + 4}"/>'


def doorway(x):
    return (f'<path d="M{fmt(x)},{FLOOR + 4} L{fmt(x)},30 L{fmt(x + 14)},30 M{fmt(x + 14)},30 '
            f'L{fmt(x + 14)},{FLOOR + 4}" stroke-width="3"/>')


def panel(x0, x1, y0=34):
    """A wall seen face on, behind a figure drawn from the front."""
    return (f'<path d="M{fmt(x0)},{FLOOR + 4} L{fmt(x0)},{fmt(y0)} L{fmt(x1)},{fmt(y0)} L{fmt(x1)},{FLOOR + 4}" '
            f'stroke-width="3"/>')


def mat(x0, x1):
    return f'<line x1="{fmt(x0)}" y1="{FLOOR + 1}" x2="{fmt(x1)}" y2="{FLOOR + 1}" stroke-width="3"/>'
