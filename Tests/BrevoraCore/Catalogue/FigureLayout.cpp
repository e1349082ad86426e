/*
 * Flattens an SVG figure into runs of points on its canvas and measures them against the view box
 * and the close-up rings. figureLayoutFaults starts the walk, which carries the transform and the
 * inherited paint down the tree and turns each drawn element into a Mark; what stands inside a
 * close-up goes to that Inset, the rest to the figure's own marks. The distance helpers then work
 * on canvas points alone, so all transforms and stroke scaling must be done before a Mark is
 * stored.
 */
#include "FigureLayout.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

namespace brevora::testing {

namespace {

struct Point {
    double x = 0, y = 0;
};

// An affine map, applied as (a c e; b d f) to a column (x, y, 1).
struct Affine {
    // The defaults make the identity, which parseTransform relies on for a function it does not
    // read.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Point operator()(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This map after `inner`.
    Affine after(const Affine& inner) const {
        // The inner map acts first, so the order matters: a move by 10 after a doubling takes x =
        // 3 to 16, the other way round to 26.
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }
    // The square root of the area factor gives one length factor for strokes and radii: doubling
    // both axes gives 2. The absolute value keeps a mirroring map from yielding the root of a
    // negative number.
    double scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

// One drawn element on the canvas: its outline as runs of points, and half its stroke.
struct Mark {
    std::string name;
    std::vector<std::vector<Point>> runs;
    double halfStroke = 0;
    bool filled = false;
};

std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> out;
    const char* at = text.c_str();
    while (*at) {
        if (std::isdigit(static_cast<unsigned char>(*at)) || *at == '-' || *at == '+' || *at == '.') {
            char* end = nullptr;
            double value = std::strtod(at, &end);
            if (end == at) {
                ++at;
                continue;
            }
            out.push_back(value);
            at = end;
        } else {
            ++at;
        }
    }
    return out;
}

// Only the first number counts, so "12px" reads as 12; a missing attribute and one without a
// number both give the fallback.
double number(const XMLElement& element, const char* key, double fallback = 0) {
    auto found = element.attributes.find(key);
    if (found == element.attributes.end()) return fallback;
    auto values = numbersIn(found->second);
    return values.empty() ? fallback : values.front();
}

Affine parseTransform(const std::string& text) {
    Affine out;
    std::size_t at = 0;
    while (true) {
        auto open = text.find('(', at);
        if (open == std::string::npos) break;
        auto close = text.find(')', open);
        std::string name = text.substr(at, open - at);
        name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char ch) { return !std::isalpha(ch); }),
                   name.end());
        auto v = numbersIn(text.substr(open + 1, close - open - 1));
        Affine step;
        if (name == "translate" && !v.empty()) {
            step.e = v[0];
            step.f = v.size() > 1 ? v[1] : 0;
        } else if (name == "scale" && !v.empty()) {
            step.a = v[0];
            step.d = v.size() > 1 ? v[1] : v[0];
        } else if (name == "matrix" && v.size() == 6) {
            step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "rotate" && !v.empty()) {
            double r = v[0] * std::numbers::pi / 180, cx = v.size() > 2 ? v[1] : 0, cy = v.size() > 2 ? v[2] : 0;
            Affine turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            // Moves the centre to the origin, turns, and moves it back: rotate(90 10 0) leaves
            // (10, 0) in place and takes (11, 0) to (10, 1).
            step = Affine{1, 0, 0, 1, cx, cy}.after(turn).after(Affine{1, 0, 0, 1, -cx, -cy});
        }
        // Adding each function on the inner side makes the last one written the first to act on a
        // point, as SVG has it.
        out = out.after(step);
        at = close + 1;
    }
    return out;
}

// The points of a path's outline, with a curve's control points standing in for the curve.
std::vector<std::vector<Point>> pathRuns(const std::string& d) {
    std::vector<std::vector<Point>> runs;
    Point pen, start;
    char command = 0;
    std::size_t at = 0;
    // Reads exactly the asked count of numbers, or answers false at a command letter or the end of
    // the text. Commas and spaces are optional where a sign parts the numbers: "10-5" gives 10 and
    // -5.
    auto next = [&](std::vector<double>& out, std::size_t count) {
        out.clear();
        while (out.size() < count) {
            while (at < d.size() && (std::isspace(static_cast<unsigned char>(d[at])) || d[at] == ',')) ++at;
            if (at >= d.size() || std::isalpha(static_cast<unsigned char>(d[at]))) return false;
            char* end = nullptr;
            out.push_back(std::strtod(d.c_str() + at, &end));
            at = std::size_t(end - d.c_str());
        }
        return true;
    };
    std::vector<double> v;
    while (at < d.size()) {
        while (at < d.size() && std::isspace(static_cast<unsigned char>(d[at]))) ++at;
        if (at >= d.size()) break;
        // Without a new letter the last command stays in force, so "L 1 1 2 2" draws two lines.
        if (std::isalpha(static_cast<unsigned char>(d[at]))) command = d[at++];
        const bool relative = std::islower(static_cast<unsigned char>(command));
        // Fixed before the pen moves, since a relative curve measures its control points and its
        // end from where the command began.
        const Point base = relative ? pen : Point{};
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
            if (!next(v, 2)) return runs;
            pen = start = {base.x + v[0], base.y + v[1]};
            runs.push_back({pen});
            // Further pairs after a move are lines in SVG, and they keep the move's relative or
            // absolute sense.
            command = relative ? 'l' : 'L';
            break;
        case 'L':
        case 'T':
            if (!next(v, 2)) return runs;
            pen = {base.x + v[0], base.y + v[1]};
            break;
        case 'H':
            if (!next(v, 1)) return runs;
            pen.x = base.x + v[0];
            break;
        case 'V':
            if (!next(v, 1)) return runs;
            pen.y = (relative ? pen.y : 0) + v[0];
            break;
        case 'Q':
        case 'S':
            if (!next(v, 4)) return runs;
            if (!runs.empty()) runs.back().push_back({base.x + v[0], base.y + v[1]});
            pen = {base.x + v[2], base.y + v[3]};
            break;
        case 'C':
            if (!next(v, 6)) return runs;
            if (!runs.empty()) {
                runs.back().push_back({base.x + v[0], base.y + v[1]});
                runs.back().push_back({base.x + v[2], base.y + v[3]});
            }
            pen = {base.x + v[4], base.y + v[5]};
            break;
        case 'A':
            if (!next(v, 7)) return runs;
            pen = {base.x + v[5], base.y + v[6]};
            break;
        case 'Z':
            // The pen goes back to where the run began, which closes the outline and is where a
            // following relative command starts.
            pen = start;
            break;
        default: return runs;
        }
        if (runs.empty()) runs.push_back({});
        // A move has already stored its point, so it stands twice at the head of a run; a piece of
        // no length changes neither distances nor crossings.
        runs.back().push_back(pen);
    }
    return runs;
}

std::vector<Point> ellipse(double cx, double cy, double rx, double ry) {
    std::vector<Point> out;
    // Both ends are included, so the 49th point falls on the first and closes the outline. The
    // chords cut inside the curve by about 0.2 percent of the radius: 0.04 for a radius of 20.
    for (int i = 0; i <= 48; ++i) {
        double a = 2 * std::numbers::pi * i / 48;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

std::string inherited(const XMLElement& element, const char* key, const std::string& fallback) {
    auto found = element.attributes.find(key);
    return found == element.attributes.end() ? fallback : found->second;
}

struct Inset {
    Point centre;
    double radius = 0, halfStroke = 0;
    std::vector<Mark> content;
};

struct Walk {
    // Holds the figure's marks and the insets' rings, but not what an inset shows, which would
    // otherwise count as lying behind its own inset.
    std::vector<Mark> marks;
    std::vector<Inset> insets;
};

// A group that an animation moves on and off the canvas shows its drawing where it stands still: at (0, 0).
bool flipped(const XMLElement& element) {
    return std::any_of(element.children.begin(), element.children.end(), [](const XMLElement& child) {
        return child.name == "animateTransform";
    });
}

// The map and the paint are passed by value, so a change in one element reaches its children and
// not its siblings. A non-null inset sends the marks below it to that close-up's content.
void walk(const XMLElement& element, Affine map, std::string stroke, std::string strokeWidth, std::string fill,
          Inset* inset, Walk& out) {
    if (!flipped(element) && element.attributes.count("transform")) {
        map = map.after(parseTransform(element.attributes.at("transform")));
    }
    stroke = inherited(element, "stroke", stroke);
    strokeWidth = inherited(element, "stroke-width", strokeWidth);
    fill = inherited(element, "fill", fill);

    const std::string& name = element.name;
    if (name == "g" || name == "svg") {
        auto kind = element.attributes.find("class");
        if (kind != element.attributes.end() && kind->second == "inset" && !inset) {
            Inset own;
            bool ring = false;
            for (const auto& child : element.children) {
                if (!ring && child.name == "circle") {
                    ring = true;
                    Affine at = map.after(child.attributes.count("transform")
                                              ? parseTransform(child.attributes.at("transform"))
                                              : Affine{});
                    own.centre = at({number(child, "cx"), number(child, "cy")});
                    own.radius = number(child, "r") * at.scale();
                    own.halfStroke = number(child, "stroke-width", numbersIn(strokeWidth).empty()
                                                                       ? 1
                                                                       : numbersIn(strokeWidth).front()) *
                                     at.scale() / 2;
                    // The ring also joins the figure's marks so that it is checked against the
                    // view box; its name is how figureLayoutFaults knows to skip it as something
                    // behind an inset.
                    Mark whole{"the inset's ring", {ellipse(own.centre.x, own.centre.y, own.radius, own.radius)},
                               own.halfStroke, false};
                    out.marks.push_back(whole);
                    continue;
                }
                walk(child, map, stroke, strokeWidth, fill, &own, out);
            }
            if (ring) out.insets.push_back(std::move(own));
            return;
        }
        for (const auto& child : element.children) walk(child, map, stroke, strokeWidth, fill, inset, out);
        return;
    }
    Mark mark{name, {}, 0, fill != "none"};
    if (name == "line") {
        mark.runs = {{map({number(element, "x1"), number(element, "y1")}),
                      map({number(element, "x2"), number(element, "y2")})}};
        mark.filled = false;
    } else if (name == "circle" || name == "ellipse") {
        double rx = name == "circle" ? number(element, "r") : number(element, "rx");
        double ry = name == "circle" ? rx : number(element, "ry");
        auto points = ellipse(number(element, "cx"), number(element, "cy"), rx, ry);
        for (auto& p : points) p = map(p);
        mark.runs = {points};
    } else if (name == "path") {
        mark.runs = pathRuns(inherited(element, "d", ""));
        for (auto& run : mark.runs) {
            for (auto& p : run) p = map(p);
        }
    } else if (name == "rect") {
        double x = number(element, "x"), y = number(element, "y"), w = number(element, "width"),
               h = number(element, "height");
        mark.runs = {{map({x, y}), map({x + w, y}), map({x + w, y + h}), map({x, y + h}), map({x, y})}};
    } else {
        return;
    }
    if (stroke != "none") {
        auto width = numbersIn(strokeWidth);
        // Half the width reaches out on either side of the outline: a width of 2 under scale(3)
        // gives 3.
        mark.halfStroke = (width.empty() ? 1 : width.front()) * map.scale() / 2;
    }
    (inset ? inset->content : out.marks).push_back(std::move(mark));
}

double segmentDistance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    // The nearest place is kept on the segment: from (13, 4) to the line from (0, 0) to (10, 0) it
    // is the end (10, 0), at distance 5. A segment of no length is its first point.
    double u = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - u * dx, p.y - a.y - u * dy);
}

double nearest(const Mark& mark, Point p) {
    double best = 1e18;
    for (const auto& run : mark.runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            best = std::min(best, segmentDistance(p, run[i], run[i + 1 < run.size() ? i + 1 : i]));
        }
    }
    return best;
}

double farthest(const Mark& mark, Point p) {
    double most = 0;
    for (const auto& run : mark.runs) {
        for (const auto& q : run) most = std::max(most, std::hypot(q.x - p.x, q.y - p.y));
    }
    return most;
}

bool encloses(const Mark& mark, Point p) {
    if (!mark.filled) return false;
    for (const auto& run : mark.runs) {
        bool inside = false;
        // j starts at the last point, so an open run is closed as a fill closes it. For an empty
        // run the subtraction wraps, but the loop never starts.
        for (std::size_t i = 0, j = run.size() - 1; i < run.size(); j = i++) {
            // Counts the edges crossed by a ray to the right; an odd count is inside. The first
            // test also rules out a level edge, which would divide by zero.
            if ((run[i].y > p.y) != (run[j].y > p.y) &&
                p.x < (run[j].x - run[i].x) * (p.y - run[i].y) / (run[j].y - run[i].y) + run[i].x)
                inside = !inside;
        }
        if (inside) return true;
    }
    return false;
}

std::string rounded(double value) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << value;
    return out.str();
}

} // namespace

std::vector<std::string> figureLayoutFaults(const XMLElement& svg) {
    std::vector<std::string> faults;
    auto box = numbersIn(inherited(svg, "viewBox", ""));
    if (box.size() != 4) return {"no view box"};
    Walk drawn;
    walk(svg, {}, "none", "1", "black", nullptr, drawn);

    // Where the mark's stroke crosses the view box's edge, or nothing.
    auto outside = [&](const Mark& mark) -> std::optional<Point> {
        for (const auto& run : mark.runs) {
            for (const auto& p : run) {
                // The 0.05 lets a mark end flush with the edge: in a box 100 high, half a stroke
                // of 1 at y = 99 passes, and at 99.1 is a fault.
                if (p.x - mark.halfStroke < box[0] - 0.05 || p.y - mark.halfStroke < box[1] - 0.05 ||
                    p.x + mark.halfStroke > box[0] + box[2] + 0.05 || p.y + mark.halfStroke > box[1] + box[3] + 0.05)
                    return p;
            }
        }
        return std::nullopt;
    };
    auto at = [](Point p) { return " at " + rounded(p.x) + "," + rounded(p.y); };
    for (const auto& mark : drawn.marks) {
        if (auto p = outside(mark)) faults.push_back(mark.name + " reaches outside the view box" + at(*p));
    }
    // An animated figure draws its inset once a frame: each place is reported once, by its worst case.
    std::map<std::string, double> spill, behind;
    std::map<std::string, std::string> intruder;
    for (const auto& inset : drawn.insets) {
        const double edge = inset.radius + inset.halfStroke;
        const std::string where = "the inset at " + rounded(inset.centre.x) + "," + rounded(inset.centre.y);
        for (const auto& mark : inset.content) {
            if (auto p = outside(mark)) faults.push_back(where + ": its " + mark.name + " reaches outside the view box" + at(*p));
            const double reach = farthest(mark, inset.centre) + mark.halfStroke;
            // Measured to the middle of the ring's stroke, whereas the figure must clear its outer
            // edge: with radius 20 and a stroke of 2, 20 and 21. spill[where] is only reached for
            // a real spill, so it leaves no empty entry.
            if (reach > inset.radius + 0.05 && reach > spill[where]) spill[where] = reach;
        }
        for (const auto& mark : drawn.marks) {
            if (mark.name == "the inset's ring") continue;
            // A filled shape around the centre lies under the inset even when its outline is far
            // off, so its gap is 0.
            const double gap = encloses(mark, inset.centre) ? 0 : nearest(mark, inset.centre) - mark.halfStroke;
            if (gap < edge - 0.05 && (!behind.count(where) || gap < behind[where])) {
                behind[where] = gap;
                intruder[where] = mark.name;
            }
        }
    }
    for (const auto& [where, reach] : spill)
        faults.push_back(where + ": what it shows spills over its ring, to " + rounded(reach) + " from its centre");
    for (const auto& [where, gap] : behind)
        faults.push_back(where + ": a " + intruder[where] + " of the figure lies behind it, " + rounded(gap) +
                         " from its centre");
    // unique drops only neighbours, so the sort has to come first; it also makes the order of the
    // lines steady.
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

} // namespace brevora::testing
