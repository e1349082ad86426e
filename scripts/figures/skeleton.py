"""A jointed stick figure and its props, written out as SVG.

A pose is a set of joint angles; the figure turns it into joint positions and draws them: limbs as lines with
hands and feet, a two-part spine with a filled trunk around it so that rounding, arching and turning show, a
head whose nose and eyes say where the face points, and for small hand and neck moves a magnified view in the
top corner. The still file draws the pose that teaches the position; the animated file is a flip-book of such
drawings (flipbook.py).
"""

import math

FLOOR = 222
SIZE = 240
STROKE = 7
PROP_STROKE = 4
FAR_OPACITY = 0.4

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
    """One exercise picture: a view, props, and a pose for every value of its movement.

    `kind` says what the pose function is given: "move" a progress from the start position (0) to the far
    position (1), "cycle" the phase of one repetition of a circling or swinging movement. The timeline (set by
    the generator from the library's dose) says how the movement runs in time; see flipbook.py.
    """

    def __init__(self, pose, view="side", props=(), still=1.0, hands=(), band=None, lengths=None,
                 seated_front=False, kind="move", inset=None, go="up", cycle=None, hint=None, pause=None):
        self.pose = pose
        self.view = view
        self.props = list(props)
        self.still = still
        self.hands = dict(hands) if isinstance(hands, dict) else {h: "dumbbell" for h in hands}
        self.bands = [] if band is None else (band if isinstance(band, list) else [band])
        self.lengths = dict(LENGTHS, **(lengths or {}))
        if seated_front:
            self.lengths["thigh"] = 9
        self.kind = kind
        self.inset = inset
        self.go = go
        self.cycle = cycle
        self.hint = hint
        self.pause = pause
        self.timeline = None

    # The spine bends at its middle: `torso` leans the whole back, `bend` rounds it (+) or arches it (-).
    @staticmethod
    def lower_angle(p):
        return p.get("torso", 0.0) - p.get("bend", 0.0) / 2

    @staticmethod
    def upper_angle(p):
        return p.get("torso", 0.0) + p.get("bend", 0.0) / 2

    def spine(self, p):
        L = self.lengths
        x, y = p.get("x", 120.0), p.get("y", STAND_Y)
        mx, my = rot(self.lower_angle(p), 0, -L["torso"] / 2)
        tx, ty = rot(self.upper_angle(p), 0, -L["torso"] / 2)
        return (x, y), (x + mx, y + my), (x + mx + tx, y + my + ty)

    # Positions of the joints.
    def points(self, p):
        L = self.lengths
        x, y = p.get("x", 120.0), p.get("y", STAND_Y)
        base, middle, top = self.spine(p)
        upper = self.upper_angle(p)
        pts = {"root": (x, y), "middle": middle, "neck": top}
        for side, sx in (("1", -16 if self.view == "front" else 0), ("2", 16 if self.view == "front" else 0)):
            scale = 1 - p.get("twist", 0.0) if self.view == "front" else 1
            ox, oy = rot(upper, sx * scale + p.get("sx", 0.0), 4 + p.get("sy", 0.0))
            shoulder = (top[0] + ox, top[1] + oy)
            a = upper + p.get("a" + side, 0.0)
            ex, ey = rot(a, 0, L["upper"])
            elbow = (shoulder[0] + ex, shoulder[1] + ey)
            e = a + p.get("e" + side, 0.0)
            hx, hy = rot(e, 0, L["fore"])
            hand = (elbow[0] + hx, elbow[1] + hy)
            w = e + p.get("w" + side, 0.0)
            tx, ty = rot(w, 0, L["hand"] * (1 - 0.45 * p.get("g" + side, 0.0)))
            pts["shoulder" + side] = shoulder
            pts["elbow" + side] = elbow
            pts["hand" + side] = hand
            pts["tip" + side] = (hand[0] + tx, hand[1] + ty)
            pts["handangle" + side] = w
            pts["grip" + side] = p.get("g" + side, 0.0)
            pts["spread" + side] = p.get("spread" + side, 0.0)
        for side, sx in (("1", -9 if self.view == "front" else 0), ("2", 9 if self.view == "front" else 0)):
            hip = (x + sx, y)
            h = p.get("h" + side, 0.0)
            kx, ky = rot(h, 0, L["thigh"])
            knee = (hip[0] + kx, hip[1] + ky)
            k = h + p.get("k" + side, 0.0)
            ax, ay = rot(k, 0, L["shin"])
            ankle = (knee[0] + ax, knee[1] + ay)
            f = k + p.get("f" + side, 0.0)
            pts["hip" + side] = hip
            pts["knee" + side] = knee
            pts["ankle" + side] = ankle
            pts["footangle" + side] = f
        head = upper + p.get("head", 0.0)
        hx = p.get("hx", 0.0)
        neck_top = (top[0] + hx + rot(head, 0, -L["neck"])[0], top[1] + rot(head, 0, -L["neck"])[1])
        # A nod turns the head on the top of the neck, not the neck on the shoulders.
        nod = head + p.get("nod", 0.0)
        cx, cy = rot(nod, 0, -L["head"])
        pts["neckbase"] = (top[0] + hx, top[1])
        pts["neck_top"] = neck_top
        pts["head"] = (neck_top[0] + cx, neck_top[1] + cy)
        pts["headangle"] = nod
        return pts

    def shoulder(self, p, side="1"):
        return self.points(p)["shoulder" + side]

    def reach(self, p, side, target, bend=1):
        """Sets the arm's angles so that its hand lands on the target."""
        L = self.lengths
        phi1, rel = two_link(self.shoulder(p, side), target, L["upper"], L["fore"], bend)
        p["a" + side] = phi1 - self.upper_angle(p)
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

    # ------------------------------------------------------------------ one still drawing of a pose
    def drawing(self, p):
        """The body in one pose: a flat list of elements, each complete in itself, back to front."""
        pts = self.points(p)
        far = faint if self.view == "side" else (lambda elements: elements)
        out = far(self._leg(pts, "2"))
        out += self._torso(p, pts)
        out += far(self._arm(pts, "2"))
        out += self._head(p, pts)
        out += self._arm(pts, "1")
        out += self._leg(pts, "1")
        for anchor, side in self.bands:
            hand = pts["hand" + side]
            out.append(f'<line x1="{fmt(anchor[0])}" y1="{fmt(anchor[1])}" x2="{fmt(hand[0])}" y2="{fmt(hand[1])}" '
                       f'stroke-width="3"/>')
        if self.hint:
            out += self.hint(self, p, pts)
        return out

    def inset_drawing(self, p):
        """A magnified view of the part that does the work, in a circle in the top corner."""
        if not self.inset:
            return []
        pts = self.points(p)
        cx, cy, r = 196, 44, 40
        ring = f'<circle cx="{cx}" cy="{cy}" r="{r + 4}" stroke-width="2"/>'
        if callable(self.inset):
            return [ring + f'<g transform="translate({cx},{cy})" stroke-width="3">' + "".join(self.inset(self, p, pts)) + "</g>"]
        part, side = self.inset if isinstance(self.inset, tuple) else (self.inset, "1")
        if part == "head":
            centre = (pts["neckbase"][0] - p.get("hx", 0.0), pts["neckbase"][1] - 14)
            zoom = 1.7
            body = self._head(p, pts, inset=True)
        else:
            centre = pts["hand" + side]
            zoom = 2.3
            body = self._hand_detail(pts, side)
            other = "2" if side == "1" else "1"
            ox, oy = pts["hand" + other]
            if math.hypot(ox - centre[0], oy - centre[1]) < 16:
                body += self._hand_detail(pts, other)
        return [ring + f'<g transform="translate({cx},{cy}) scale({zoom}) translate({fmt(-centre[0])},{fmt(-centre[1])})" '
                f'stroke-width="3">' + "".join(body) + "</g>"]

    def _line(self, a, b, extra=""):
        return f'<line x1="{fmt(a[0])}" y1="{fmt(a[1])}" x2="{fmt(b[0])}" y2="{fmt(b[1])}"{extra}/>'

    def _poly(self, *points):
        return '<path d="M' + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + '"/>'

    def _fingers(self, pts, side, width=3):
        """The hand past the wrist: a palm and three fingers that spread open or close into a fist."""
        hand, angle = pts["hand" + side], pts["handangle" + side]
        grip, spread = pts["grip" + side], pts["spread" + side]
        px, py = rot(angle, 0, 5)
        palm = (hand[0] + px, hand[1] + py)
        out = [self._line(hand, palm, f' stroke-width="{width + 2}"')]
        if grip > 0.55:
            cx, cy = rot(angle, 0, 7)
            out.append(f'<circle cx="{fmt(hand[0] + cx)}" cy="{fmt(hand[1] + cy)}" r="4" fill="currentColor" '
                       f'stroke-width="{width}"/>')
            return out
        length = 7 * (1 - grip)
        for k in (-1, 0, 1):
            fx, fy = rot(angle + k * (8 + 22 * spread), 0, length)
            out.append(self._line(palm, (palm[0] + fx, palm[1] + fy), f' stroke-width="{width - 1}"'))
        return out

    def _arm(self, pts, side):
        out = [self._poly(pts["shoulder" + side], pts["elbow" + side], pts["hand" + side])]
        out += self._fingers(pts, side)
        if self.hands.get(side) == "dumbbell":
            hx, hy = pts["tip" + side]
            out.append(f'<g stroke-width="5" transform="translate({fmt(hx)},{fmt(hy)})"><line x1="-9" y1="0" x2="9" y2="0"/>'
                       '<line x1="-9" y1="-6" x2="-9" y2="6"/><line x1="9" y1="-6" x2="9" y2="6"/></g>')
        return out

    def _hand_detail(self, pts, side):
        """Forearm end, palm and fingers, drawn thin so that the magnified view reads."""
        hand, angle = pts["hand" + side], pts["handangle" + side]
        elbow = pts["elbow" + side]
        d = math.hypot(hand[0] - elbow[0], hand[1] - elbow[1]) or 1
        start = (hand[0] + (elbow[0] - hand[0]) * 15 / d, hand[1] + (elbow[1] - hand[1]) * 15 / d)
        out = [self._line(start, hand, ' stroke-width="4"')]
        return out + self._fingers(pts, side, width=2)

    def _leg(self, pts, side):
        L = self.lengths
        ankle = pts["ankle" + side]
        if self.view == "side":
            fx, fy = rot(pts["footangle" + side] - 90, 0, L["foot"])
            bx, by = rot(pts["footangle" + side] - 90, 0, -3)
            foot = self._line((ankle[0] + bx, ankle[1] + by), (ankle[0] + fx, ankle[1] + fy))
        else:
            d = -6 if side == "1" else 6
            foot = self._line(ankle, (ankle[0] + d, ankle[1]))
        return [self._poly(pts["hip" + side], pts["knee" + side], ankle), foot]

    def _torso(self, p, pts):
        base, middle, top = pts["root"], pts["middle"], pts["neck"]
        if self.view == "front":
            scale = 1 - p.get("twist", 0.0)
            sx, sy = p.get("sx", 0.0), p.get("sy", 0.0)
            shape = self._poly((base[0] - 12, base[1] + 3), (top[0] - 18 * scale + sx, top[1] + 2 + sy),
                               (top[0] + 18 * scale + sx, top[1] + 2 + sy), (base[0] + 12, base[1] + 3))
            return [shape.replace('"/>', ' Z" fill="currentColor" fill-opacity="0.3" stroke="none"/>'),
                    self._line(base, top),
                    self._line((base[0] - 9, base[1]), (base[0] + 9, base[1])),
                    self._line((top[0] - 16 * scale + sx, top[1] + 4 + sy), (top[0] + 16 * scale + sx, top[1] + 4 + sy))]
        # A side view: the back and the front of the trunk follow the bent spine, so rounding and arching show.
        lower, upper = Figure.lower_angle(p), Figure.upper_angle(p)
        back, front = [], []
        for point, angle, width in ((base, lower, 9), (middle, (lower + upper) / 2, 10), (top, upper, 9)):
            nx, ny = rot(angle, 1, 0)
            back.append((point[0] - nx * width * 0.55, point[1] - ny * width * 0.55))
            front.append((point[0] + nx * width, point[1] + ny * width))
        outline = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in back + front[::-1]) + " Z"
        control = (2 * middle[0] - (base[0] + top[0]) / 2, 2 * middle[1] - (base[1] + top[1]) / 2)
        return [f'<path d="{outline}" fill="currentColor" fill-opacity="0.3" stroke="none"/>',
                f'<path d="M{fmt(base[0])},{fmt(base[1])} Q{fmt(control[0])},{fmt(control[1])} '
                f'{fmt(top[0])},{fmt(top[1])}"/>']

    def _head(self, p, pts, inset=False):
        L = self.lengths
        angle = pts["headangle"]
        cx, cy = pts["head"]
        out = [self._line(pts["neckbase"], pts["neck_top"])]
        if inset:
            out.append(self._line((pts["neckbase"][0] - 14, pts["neckbase"][1] + 4),
                                  (pts["neckbase"][0] + 14, pts["neckbase"][1] + 4)) if self.view == "front"
                       else self._line(pts["neckbase"], (pts["neckbase"][0] - 4, pts["neckbase"][1] + 14)))
        out.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{L["head"]}" stroke-width="{3 if inset else 6}"/>')
        if self.view == "side":
            # Nose and eye say where the face points.
            nose = [rot(angle, x, y) for x, y in ((L["head"] - 1, -3), (L["head"] + 5, 2), (L["head"] - 1, 4))]
            out.append(f'<path d="M{fmt(cx + nose[0][0])},{fmt(cy + nose[0][1])} L{fmt(cx + nose[1][0])},'
                       f'{fmt(cy + nose[1][1])} L{fmt(cx + nose[2][0])},{fmt(cy + nose[2][1])} Z" '
                       f'fill="currentColor" stroke-width="2"/>')
            ex, ey = rot(angle, 5, -3)
            out.append(f'<circle cx="{fmt(cx + ex)}" cy="{fmt(cy + ey)}" r="1.6" fill="currentColor" stroke="none"/>')
        else:
            turn = p.get("face", 0.0)
            for dx in (-4.5, 4.5):
                ex, ey = rot(angle, dx + turn, -2)
                out.append(f'<circle cx="{fmt(cx + ex)}" cy="{fmt(cy + ey)}" r="1.8" fill="currentColor" stroke="none"/>')
            nx0, ny0 = rot(angle, turn * 1.3, 0)
            nx1, ny1 = rot(angle, turn * 1.6, 5)
            out.append(self._line((cx + nx0, cy + ny0), (cx + nx1, cy + ny1), ' stroke-width="3"'))
        return out

    # ------------------------------------------------------------------ writing
    def svg(self, animated):
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}" width="{SIZE}" height="{SIZE}">',
               f'<g fill="none" stroke="currentColor" stroke-linecap="round" stroke-linejoin="round" '
               f'stroke-width="{PROP_STROKE}">',
               f'<line x1="16" y1="{FLOOR + 6}" x2="224" y2="{FLOOR + 6}"/>']
        out.extend(self.props)
        if animated:
            from flipbook import frames_svg
            out.append(f'<g stroke-width="{STROKE}">')
            out.extend(frames_svg(self))
            out.append("</g>")
        else:
            p = self.pose(self.still)
            out.append(f'<g stroke-width="{STROKE}">')
            out.extend(self.drawing(p))
            out.append("</g>")
            out.extend(self.inset_drawing(p))
        out.append("</g>")
        out.append("</svg>")
        return "\n".join(out) + "\n"


def faint(elements):
    """The far side of the body, drawn lighter."""
    out = []
    for element in elements:
        if element.startswith("<g"):
            out.append(element.replace(">", f' opacity="{FAR_OPACITY}">', 1))
        else:
            out.append(element.replace("/>", f' opacity="{FAR_OPACITY}"/>', 1))
    return out


# ---------------------------------------------------------------------- props
def chair(x, facing=1):
    """A plain four-legged chair on glides, not wheels, whose seat runs from x forward; its back is behind the
    sitter."""
    front = x + 40 * facing
    back_top = SEAT_TOP - 58
    glides = "".join(f" M{fmt(leg - 4)},{FLOOR + 4} L{fmt(leg + 4)},{FLOOR + 4}" for leg in (x, front))
    return (f'<path d="M{fmt(x)},{fmt(back_top)} L{fmt(x)},{FLOOR + 4} M{fmt(x)},{fmt(SEAT_TOP)} '
            f'L{fmt(front)},{fmt(SEAT_TOP)} L{fmt(front)},{FLOOR + 4}{glides}"/>')


def desk(x, width=76, y=DESK_Y):
    """A desk whose near edge is at x, reaching away to the right."""
    return (f'<path d="M{fmt(x)},{fmt(y)} L{fmt(x + width)},{fmt(y)} M{fmt(x + 6)},{fmt(y)} L{fmt(x + 6)},{FLOOR + 4} '
            f'M{fmt(x + width - 6)},{fmt(y)} L{fmt(x + width - 6)},{FLOOR + 4}"/>')


def wall(x, side=1):
    """A wall seen edge on, hatched on its far side so it reads as solid."""
    marks = "".join(f"M{fmt(x)},{y} l{8 * side},-8 " for y in range(40, FLOOR + 4, 18))
    return (f'<line x1="{fmt(x)}" y1="26" x2="{fmt(x)}" y2="{FLOOR + 4}"/>'
            f'<path d="{marks.strip()}" stroke-width="2"/>')


def doorway(x):
    return (f'<path d="M{fmt(x)},{FLOOR + 4} L{fmt(x)},30 L{fmt(x + 14)},30 M{fmt(x + 14)},30 '
            f'L{fmt(x + 14)},{FLOOR + 4}" stroke-width="3"/>')


def panel(x0, x1, y0=34):
    """A wall seen face on, behind a figure drawn from the front: a brick pattern, not a door frame."""
    rows = []
    for i, y in enumerate(range(int(y0), FLOOR, 22)):
        rows.append(f"M{fmt(x0)},{y} L{fmt(x1)},{y}")
        for x in range(int(x0) + (0 if i % 2 else 20), int(x1), 40):
            rows.append(f"M{x},{y} L{x},{y + 22}")
    return f'<path d="{" ".join(rows)}" stroke-width="1.5" opacity="0.5"/>'



def mat(x0, x1):
    return f'<line x1="{fmt(x0)}" y1="{FLOOR + 1}" x2="{fmt(x1)}" y2="{FLOOR + 1}" stroke-width="3"/>'
