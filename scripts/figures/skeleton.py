"""A jointed stick figure and its props, written out as SVG.

A pose is a set of joint angles; the figure turns it into joint positions and draws them: limbs as lines with
hands and feet, a two-part spine with a filled trunk around it so that rounding, arching and turning show, a
head whose nose and eyes say where the face points, and for small hand and neck moves a magnified view in the
top corner. document.py writes a figure out: the still file draws the pose that teaches the position; the
animated file is a flip-book of such drawings (flipbook.py).
"""

import math
import re

from svgtext import fmt

FLOOR = 222
SIZE = 240
STROKE = 7
PROP_STROKE = 4
FAR_OPACITY = 0.4
# Movements whose working part travels less than this, in canvas units (about 10 px at the overlay's 216 px
# figure), get an arrow that shows where it goes.
SMALL_MOVE = 11
# The close-up's ring: centre and radius, whole inside the canvas with a margin, in the corner above a figure's
# reach.
INSET = (188, 52, 44)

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
                 seated_front=False, kind="move", inset=None, go="up", cycle=None, hint=None, pause=None, fit=False,
                 cue=None, inset_cue=None, inset_at=None):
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
        # A body lying or on all fours is drawn larger, to span the canvas as a standing one spans its height.
        self.fit = fit
        self._frame = None
        # How the still says what moves: None draws an arrow where a small movement goes, a function draws its
        # own marks, False draws none.
        self.cue = cue
        # Marks drawn inside the close-up, in its own coordinates: a function of the figure, the pose and its points.
        self.inset_cue = inset_cue
        # Where the close-up's ring stands: the top corner, unless the figure reaches into it.
        self.inset_at = inset_at or INSET

    def samples(self):
        """Values of the movement that cover its whole range."""
        return [i / 12 for i in range(13)]

    def frame(self):
        """(zoom, x shift, y shift) that place the drawn body on the canvas."""
        if self._frame is None:
            self._frame = (1.0, 0.0, 0.0)
            if self.fit:
                xs, ys = [], []
                for value in self.samples():
                    for point in self.points(self.pose(value)).values():
                        if isinstance(point, tuple):
                            xs.append(point[0])
                            ys.append(point[1])
                head = self.lengths["head"] + 3
                left, right, top = min(xs) - head, max(xs) + head, min(ys) - head
                zoom = min(204 / (right - left), (FLOOR - 12) / (FLOOR - top))
                self._frame = (zoom, 120 - zoom * (left + right) / 2, FLOOR * (1 - zoom))
        return self._frame

    def placed(self, elements):
        """The elements as drawn on the canvas: a fitted body is scaled up with its lines kept at their weight."""
        zoom, dx, dy = self.frame()
        if zoom == 1.0:
            return elements
        thin = lambda match: f'stroke-width="{float(match.group(1)) / zoom:.2f}"'
        return [f'<g transform="matrix({zoom:.3f} 0 0 {zoom:.3f} {dx:.1f} {dy:.1f})" stroke-width="{STROKE / zoom:.2f}">'
                + re.sub(r'stroke-width="([0-9.]+)"', thin, element) + "</g>" for element in elements]

    def travel(self):
        """How far, in canvas units, the part of the body that moves most travels, and that part's path."""
        zoom = self.frame()[0]
        paths = {}
        for value in self.samples():
            for key, point in self.points(self.pose(value)).items():
                if isinstance(point, tuple):
                    paths.setdefault(key, []).append(point)
        best, far = None, 0.0
        for key, path in paths.items():
            reach = max(math.dist(a, b) for a in path for b in path)
            if reach > far + 1e-9:
                best, far = key, reach
        return far * zoom, best, paths.get(best, [])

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
        # A trunk leaning toward the viewer of a front view looks shorter.
        length = L["torso"] * (1 - p.get("toward", 0.0))
        mx, my = rot(self.lower_angle(p), 0, -length / 2)
        tx, ty = rot(self.upper_angle(p), 0, -length / 2)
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
            # An arm reaching toward the viewer, as an elbow held forward is in a front view, looks shorter.
            ex, ey = rot(a, 0, p.get("upper" + side, L["upper"]))
            elbow = (shoulder[0] + ex, shoulder[1] + ey)
            e = a + p.get("e" + side, 0.0)
            hx, hy = rot(e, 0, p.get("fore" + side, L["fore"]))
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
            # A thigh seen end on is short; one turned out to the side, as in a front view of a crossed leg, is not.
            kx, ky = rot(h, 0, p.get("thigh" + side, L["thigh"]))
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
        # A head dropped forward, seen from the front, sits lower on a neck that looks shorter.
        neck = L["neck"] - p.get("drop", 0.0)
        neck_top = (top[0] + hx + rot(head, 0, -neck)[0], top[1] + rot(head, 0, -neck)[1])
        # A nod turns the head on the top of the neck, not the neck on the shoulders.
        nod = head + p.get("nod", 0.0)
        cx, cy = rot(nod, 0, -L["head"])
        pts["neckbase"] = (top[0] + hx, top[1])
        pts["neck_top"] = neck_top
        pts["head"] = (neck_top[0] + cx, neck_top[1] + cy)
        pts["headangle"] = nod
        pts["turned"] = p.get("turned", False)
        return pts

    def shoulder(self, p, side="1"):
        return self.points(p)["shoulder" + side]

    def reach(self, p, side, target, bend=1):
        """Sets the arm's angles so that its hand lands on the target."""
        L = self.lengths
        phi1, rel = two_link(self.shoulder(p, side), target, p.get("upper" + side, L["upper"]), L["fore"], bend)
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
        """The body in one pose as drawn on the canvas: a flat list of elements, each complete in itself, back to
        front."""
        return self.placed(self.body(p))

    def body(self, p):
        """The body in one pose at its own size."""
        pts = self.points(p)
        far = faint if self.view == "side" or pts["turned"] else (lambda elements: elements)
        # Turned three-quarters toward the viewer's left, the body shows its left side nearer: the right limbs
        # are the far ones.
        back, near = ("1", "2") if pts["turned"] else ("2", "1")
        out = far(self._leg(pts, back))
        if pts["turned"]:
            out += far(self._arm(pts, back))
            out += self._torso(p, pts)
        else:
            out += self._torso(p, pts)
            out += far(self._arm(pts, back))
        out += self._head(p, pts)
        out += self._arm(pts, near)
        out += self._leg(pts, near)
        for anchor, side in self.bands:
            hand = pts["hand" + side]
            out.append(f'<line x1="{fmt(anchor[0])}" y1="{fmt(anchor[1])}" x2="{fmt(hand[0])}" y2="{fmt(hand[1])}" '
                       f'stroke-width="3"/>')
        if self.hint:
            out += self.hint(self, p, pts)
        return out

    def cue_drawing(self):
        """Marks that say what moves, drawn in the still and behind the whole animation: for a movement too
        small to see at the overlay's size, an arrow beside the part that moves, along its path."""
        if self.cue is False:
            return []
        if callable(self.cue):
            return self.placed(self.cue(self))
        far, key, path = self.travel()
        if far >= SMALL_MOVE or len(path) < 2 or self.inset:
            return []
        start, end = path[0], path[-1]
        if math.dist(start, end) < 0.5:
            start, end = max(((a, b) for a in path for b in path), key=lambda pair: math.dist(*pair))
        centre = self.points(self.pose(0.0))["middle"]
        return self.placed(arrow_beside(start, end, centre))

    def inset_drawing(self, p, mirror=False):
        """A magnified view of the part that does the work, in a circle in the top corner, clipped to it; mirrored
        for the other side of a front view, where the circle stays."""
        if not self.inset:
            return []
        pts = self.points(p)
        cx, cy, r = self.inset_at
        ring = f'<circle cx="{cx}" cy="{cy}" r="{r}" stroke-width="2"/>'
        if callable(self.inset):
            centre, zoom, body = (0.0, 0.0), 1.0, self.inset(self, p, pts)
        else:
            part, side = self.inset[:2] if isinstance(self.inset, tuple) else (self.inset, "1")
            if part == "head":
                centre = (pts["neckbase"][0] - p.get("hx", 0.0), pts["neckbase"][1] - 14)
                zoom = 1.7
                body = self._head(p, pts, inset=True)
            elif part == "zoom":
                # The body itself, magnified round one of its points.
                _, key, zoom, (dx, dy) = self.inset
                centre = (pts[key][0] + dx, pts[key][1] + dy)
                body = self.body(p)
            else:
                hand = pts["hand" + side]
                reach = rot(pts["handangle" + side], 0, 5)
                centre = (hand[0] + reach[0], hand[1] + reach[1])
                zoom = 3.3
                body = self._hand_detail(pts, side)
                other = "2" if side == "1" else "1"
                ox, oy = pts["hand" + other]
                if math.hypot(ox - centre[0], oy - centre[1]) < 16:
                    # The other hand, drawn in outline so that it reads apart from the one it holds.
                    body += [e.replace('fill="currentColor"', 'fill="none"') for e in self._hand_detail(pts, other)]
        if self.inset_cue:
            body = body + self.inset_cue(self, p, pts)
        # What lies past the ring is cut at its inner edge, so the close-up reads as a whole disc.
        body = clipped(body, centre, (r - 2) / zoom, 3)
        scale = f"{-zoom if mirror else zoom},{zoom}" if mirror or zoom != 1.0 else ""
        move = f"translate({cx},{cy})" + (f" scale({scale})" if scale else "")
        if centre != (0.0, 0.0):
            move += f" translate({fmt(-centre[0])},{fmt(-centre[1])})"
        return [f'<g class="inset">{ring}<g transform="{move}" stroke-width="3">' + "".join(body) + "</g></g>"]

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
        """Forearm end and hand drawn for the close-up: a palm, four fingers and a thumb, or a fist."""
        hand, angle = pts["hand" + side], pts["handangle" + side]
        grip, spread = pts["grip" + side], pts["spread" + side]
        elbow = pts["elbow" + side]
        d = math.hypot(hand[0] - elbow[0], hand[1] - elbow[1]) or 1
        start = (hand[0] + (elbow[0] - hand[0]) * 15 / d, hand[1] + (elbow[1] - hand[1]) * 15 / d)
        out = [self._line(start, hand, ' stroke-width="4.5"')]
        along = lambda length, turn=0.0, at=hand: (at[0] + rot(angle + turn, 0, length)[0],
                                                   at[1] + rot(angle + turn, 0, length)[1])
        across = lambda point, width: (point[0] + rot(angle, width, 0)[0], point[1] + rot(angle, width, 0)[1])
        if grip > 0.55:
            centre = along(4.5)
            out.append(f'<circle cx="{fmt(centre[0])}" cy="{fmt(centre[1])}" r="4.6" fill="currentColor" '
                       f'stroke-width="1.2"/>')
            out.append(self._line(across(along(2), -4.5), across(along(6.5), -1.5), ' stroke-width="1.6"'))
            return out
        knuckles = along(7)
        palm = [across(hand, -2.6), across(knuckles, -3.2), across(knuckles, 3.2), across(hand, 2.6)]
        out.append('<path d="M' + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in palm) +
                   ' Z" fill="currentColor" stroke-width="1.2"/>')
        length = 7.5 * (1 - grip)
        for k in range(4):
            base = across(knuckles, -2.4 + 1.6 * k)
            tip = along(length * (0.85 if k in (0, 3) else 1.0), (k - 1.5) * (3 + 10 * spread), base)
            out.append(self._line(base, tip, ' stroke-width="1.5"'))
        thumb_base = across(along(2), 2.8)
        out.append(self._line(thumb_base, along(5, -40 - 20 * spread, thumb_base), ' stroke-width="1.8"'))
        return out

    def _leg(self, pts, side):
        L = self.lengths
        ankle = pts["ankle" + side]
        if self.view == "side":
            fx, fy = rot(pts["footangle" + side] - 90, 0, L["foot"])
            bx, by = rot(pts["footangle" + side] - 90, 0, -3)
            foot = self._line((ankle[0] + bx, ankle[1] + by), (ankle[0] + fx, ankle[1] + fy))
        elif pts["turned"]:
            # A body turned three-quarters toward the viewer's left points both feet that way.
            foot = self._line(ankle, (ankle[0] - 7, ankle[1] + 1))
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
        belly = 10 - 4 * p.get("brace", 0.0)
        for point, angle, width in ((base, lower, 9), (middle, (lower + upper) / 2, belly), (top, upper, 9)):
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
            if pts["turned"]:
                # Turned three-quarters, the nose shows at the edge of the face it turns to.
                nose = [rot(angle, -x, y) for x, y in ((L["head"] - 2, -3), (L["head"] + 3, 2), (L["head"] - 2, 4))]
                out.append(f'<path d="M{fmt(cx + nose[0][0])},{fmt(cy + nose[0][1])} L{fmt(cx + nose[1][0])},'
                           f'{fmt(cy + nose[1][1])} L{fmt(cx + nose[2][0])},{fmt(cy + nose[2][1])} Z" '
                           f'fill="currentColor" stroke-width="2"/>')
            # Eyes alone read as a calm face at the overlay's size; in the close-up a short nose says where it turns.
            turn = p.get("face", 0.0)
            for dx in (-4.5, 4.5):
                ex, ey = rot(angle, dx + turn, -1 + p.get("look", 0.0))
                out.append(f'<circle cx="{fmt(cx + ex)}" cy="{fmt(cy + ey)}" r="{1.6 if inset else 2}" '
                           f'fill="currentColor" stroke="none"/>')
            if inset:
                nx0, ny0 = rot(angle, turn * 1.3, 1 + p.get("look", 0.0))
                nx1, ny1 = rot(angle, turn * 1.6, 5 + p.get("look", 0.0))
                out.append(self._line((cx + nx0, cy + ny0), (cx + nx1, cy + ny1), ' stroke-width="2"'))
        return out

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
    """A door frame seen from the side: the jamb a shaded band that a forearm can rest on, in front of it."""
    return (f'<path d="M{fmt(x)},{FLOOR + 4} L{fmt(x)},30 L{fmt(x + 16)},30 L{fmt(x + 16)},{FLOOR + 4} Z" '
            f'fill="currentColor" fill-opacity="0.25" stroke="none"/>'
            f'<path d="M{fmt(x)},{FLOOR + 4} L{fmt(x)},30 L{fmt(x + 16)},30 M{fmt(x + 16)},30 '
            f'L{fmt(x + 16)},{FLOOR + 4}" stroke-width="2" opacity="0.6"/>')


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


# ---------------------------------------------------------------------- clipping a close-up to its ring
_NUMBER = r"(-?[0-9.]+)"


def _attributes(element):
    return dict(re.findall(r'([a-z][a-z0-9-]*)="([^"]*)"', element))


def _cut(a, b, centre, radius):
    """The part of the segment a-b inside the disc, or None."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    fx, fy = a[0] - centre[0], a[1] - centre[1]
    qa = dx * dx + dy * dy
    qb = 2 * (fx * dx + fy * dy)
    qc = fx * fx + fy * fy - radius * radius
    if qa == 0:
        return (a, b) if qc <= 0 else None
    disc = qb * qb - 4 * qa * qc
    if disc <= 0:
        return None
    root = math.sqrt(disc)
    t0, t1 = max(0.0, (-qb - root) / (2 * qa)), min(1.0, (-qb + root) / (2 * qa))
    if t0 >= t1:
        return None
    return (a[0] + dx * t0, a[1] + dy * t0), (a[0] + dx * t1, a[1] + dy * t1)


def _points(d):
    return [tuple(float(v) for v in pair) for pair in re.findall(_NUMBER + "," + _NUMBER, d)]


def _flattened(d):
    """The subpaths of a path of straight lines and quadratic curves as point lists, and whether each closes."""
    runs = []
    tokens = re.findall(r"[MLQZ]|-?[0-9.]+", d)
    i, pen = 0, (0.0, 0.0)
    while i < len(tokens):
        op = tokens[i]
        if op == "M":
            pen = (float(tokens[i + 1]), float(tokens[i + 2]))
            runs.append([[pen], False])
            i += 3
        elif op == "L":
            pen = (float(tokens[i + 1]), float(tokens[i + 2]))
            runs[-1][0].append(pen)
            i += 3
        elif op == "Q":
            c, end = (float(tokens[i + 1]), float(tokens[i + 2])), (float(tokens[i + 3]), float(tokens[i + 4]))
            for k in range(1, 9):
                u = k / 8
                runs[-1][0].append(((1 - u) ** 2 * pen[0] + 2 * u * (1 - u) * c[0] + u * u * end[0],
                                    (1 - u) ** 2 * pen[1] + 2 * u * (1 - u) * c[1] + u * u * end[1]))
            pen = end
            i += 5
        elif op == "Z":
            runs[-1][1] = True
            i += 1
        else:
            return None
    return runs


def _inside_disc(polygon, centre, radius):
    """The polygon cut to the disc (drawn as a 48-sided polygon), by cutting it at each side in turn."""
    out = polygon
    for k in range(48):
        a = math.radians(k * 7.5)
        b = math.radians((k + 1) * 7.5)
        p1 = (centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a))
        p2 = (centre[0] + radius * math.cos(b), centre[1] + radius * math.sin(b))
        side = lambda q: (p2[0] - p1[0]) * (q[1] - p1[1]) - (p2[1] - p1[1]) * (q[0] - p1[0]) >= 0
        points, out = out, []
        for i, q in enumerate(points):
            prev = points[i - 1]
            if side(q):
                if not side(prev):
                    out.append(_meet(prev, q, p1, p2))
                out.append(q)
            elif side(prev):
                out.append(_meet(prev, q, p1, p2))
        if not out:
            return []
    return out


def _meet(a, b, p1, p2):
    dx, dy = b[0] - a[0], b[1] - a[1]
    ex, ey = p2[0] - p1[0], p2[1] - p1[1]
    den = dx * ey - dy * ex
    t = ((p1[0] - a[0]) * ey - (p1[1] - a[1]) * ex) / den if den else 0
    return a[0] + dx * t, a[1] + dy * t


def clipped(elements, centre, radius, width):
    """The elements cut to the disc, each stroke kept whole inside it: lines, polylines and curves are cut where
    they leave it, filled outlines cut to it; anything else that does not fit is left out."""
    out = []
    for element in elements:
        for piece in re.findall(r"<[a-z]+[^>]*/>|<g[^>]*>.*?</g>", element) or [element]:
            attrs = _attributes(piece)
            half = float(attrs.get("stroke-width", width)) / 2 if attrs.get("stroke") != "none" else 0
            limit = radius - half
            tag = piece[1:piece.index(" ")]
            rest = " ".join(f'{k}="{v}"' for k, v in attrs.items() if k not in ("x1", "y1", "x2", "y2", "d"))
            rest = " " + rest if rest else ""
            runs = _flattened(attrs["d"]) if tag == "path" else None
            if tag == "line":
                runs = [[[(float(attrs["x1"]), float(attrs["y1"])), (float(attrs["x2"]), float(attrs["y2"]))], False]]
                tag = "path"
            if tag == "path" and runs is not None:
                filled = attrs.get("fill", "none") != "none"
                if filled:
                    shapes = [_inside_disc(points, centre, limit) for points, _ in runs]
                    d = " ".join("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in s) + " Z" for s in shapes if s)
                    if d:
                        out.append(f'<path d="{d}"{rest}/>')
                    continue
                pieces = []
                for points, closed in runs:
                    if closed:
                        points = points + [points[0]]
                    run = []
                    for a, b in zip(points, points[1:]):
                        cut = _cut(a, b, centre, limit)
                        if not cut:
                            continue
                        if run and math.dist(run[-1], cut[0]) < 1e-6:
                            run.append(cut[1])
                        else:
                            if run:
                                pieces.append(run)
                            run = [cut[0], cut[1]]
                    if run:
                        pieces.append(run)
                if pieces:
                    d = " ".join("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in r) for r in pieces)
                    out.append(f'<path d="{d}"{rest}/>')
            elif tag in ("circle", "ellipse"):
                c = (float(attrs.get("cx", 0)), float(attrs.get("cy", 0)))
                size = float(attrs.get("r", attrs.get("rx", 0)))
                size = max(size, float(attrs.get("ry", size)))
                if math.dist(c, centre) + size <= limit:
                    out.append(piece)
                elif size > 4 and math.dist(c, centre) < limit + size:
                    # A large ring, such as a head, is drawn as far as it lies inside.
                    ring = [(c[0] + size * math.cos(math.radians(a)), c[1] + size * math.sin(math.radians(a)))
                            for a in range(0, 361, 10)]
                    d = " ".join(f"{'M' if i == 0 else 'L'}{fmt(x)},{fmt(y)}" for i, (x, y) in enumerate(ring))
                    keep = "".join(f' {k}="{v}"' for k, v in attrs.items() if k not in ("cx", "cy", "r", "rx", "ry"))
                    out += clipped([f'<path d="{d}"{keep}/>'], centre, radius, width)
            elif all(math.dist(q, centre) <= limit for q in _points(attrs.get("d", ""))):
                out.append(piece)
    return out


# ---------------------------------------------------------------------- motion cues
def arrow_head(tip, towards, size=6):
    """A filled head at `tip`, pointing away from `towards`."""
    ux, uy = tip[0] - towards[0], tip[1] - towards[1]
    d = math.hypot(ux, uy) or 1
    ux, uy = ux / d, uy / d
    back = (tip[0] - ux * size * 1.3, tip[1] - uy * size * 1.3)
    left = (back[0] - uy * size * 0.8, back[1] + ux * size * 0.8)
    right = (back[0] + uy * size * 0.8, back[1] - ux * size * 0.8)
    return (f'<path d="M{fmt(tip[0])},{fmt(tip[1])} L{fmt(left[0])},{fmt(left[1])} L{fmt(right[0])},{fmt(right[1])} Z" '
            f'fill="currentColor" stroke-width="{fmt(size / 4)}"/>')


def curved_arrow(points, both=False, scale=1.0):
    """An arrow along the points (a gentle curve through them), its head at the last, and at the first too when
    the movement goes both ways; `scale` shrinks it for a close-up that magnifies what it draws."""
    line = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    out = [f'<path d="{line}" stroke-width="{fmt(3.5 * scale)}"/>', arrow_head(points[-1], points[-2], 6 * scale)]
    if both:
        out.append(arrow_head(points[0], points[1], 6 * scale))
    return out


def arc_points(centre, radius, start, sweep, steps=14, squash=1.0):
    """Points along an arc (angles in degrees, 0 pointing right, clockwise on the canvas)."""
    return [(centre[0] + radius * math.cos(math.radians(start + sweep * i / steps)),
             centre[1] + radius * squash * math.sin(math.radians(start + sweep * i / steps))) for i in range(steps + 1)]


def arrow_beside(start, end, centre, offset=16, least=34, both=True):
    """An arrow parallel to the path from start to end, set off from it on the side away from the body's centre,
    at least `least` long so that it reads."""
    dx, dy = end[0] - start[0], end[1] - start[1]
    d = math.hypot(dx, dy) or 1
    ux, uy = dx / d, dy / d
    nx, ny = -uy, ux
    mid = ((start[0] + end[0]) / 2, (start[1] + end[1]) / 2)
    if (mid[0] - centre[0]) * nx + (mid[1] - centre[1]) * ny < 0:
        nx, ny = -nx, -ny
    length = max(least, d)
    points = []
    for i in range(9):
        s = i / 8 - 0.5
        bow = offset + 5 * (1 - 4 * s * s)
        points.append((mid[0] + ux * length * s + nx * bow, mid[1] + uy * length * s + ny * bow))
    return curved_arrow(points, both)
