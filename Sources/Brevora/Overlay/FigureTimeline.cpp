#include "Brevora/Overlay/FigureTimeline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace brevora {

namespace {

constexpr double forever = std::numeric_limits<double>::infinity();

// A clock value in seconds: "1.25s", "500ms" or a bare number of seconds.
std::optional<double> seconds(QStringView text) {
    double scale = 1;
    if (text.endsWith(u"ms")) {
        scale = 0.001;
        text.chop(2);
    } else if (text.endsWith(u's')) {
        text.chop(1);
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    return value * scale;
}

// The numbers of a list such as "0 0 200 200" or "3,4".
QStringList listed(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.trimmed().split(separators, Qt::SkipEmptyParts);
}

// "x,y", "x y" or "x" (y is then 0).
std::optional<std::pair<double, double>> offset(const QString& text) {
    const QStringList parts = listed(text);
    if (parts.empty() || parts.size() > 2) return std::nullopt;
    bool okX = false;
    bool okY = true;
    const double x = parts[0].toDouble(&okX);
    const double y = parts.size() > 1 ? parts[1].toDouble(&okY) : 0;
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return std::pair(x, y);
}

// The drawing's larger side, from its view box or its size.
std::optional<double> extent(const QXmlStreamAttributes& root) {
    const QStringList box = listed(root.value(QLatin1String("viewBox")).toString());
    if (box.size() == 4) {
        const double side = std::max(box[2].toDouble(), box[3].toDouble());
        if (side > 0) return side;
    }
    const auto length = [&](const char* name) {
        QString text = root.value(QLatin1String(name)).toString().trimmed();
        if (text.endsWith(u"px")) text.chop(2);
        return text.toDouble();
    };
    const double side = std::max(length("width"), length("height"));
    if (side > 0) return side;
    return std::nullopt;
}

} // namespace

std::optional<FigureTimeline> FigureTimeline::read(const std::string& svg) {
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    FigureTimeline timeline;
    std::optional<double> side;
    const QStringList known{QStringLiteral("attributeName"), QStringLiteral("type"),  QStringLiteral("values"),
                            QStringLiteral("dur"),           QStringLiteral("begin"), QStringLiteral("repeatCount")};
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"svg" && !side) {
            side = extent(attributes);
            if (!side) return std::nullopt;
            continue;
        }
        if (name == u"set" || name.startsWith(u"animate")) {
            if (!side || name != u"animateTransform" || attributes.value(QLatin1String("type")) != u"translate") {
                return std::nullopt;
            }
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (!known.contains(attribute.name())) return std::nullopt;
            }
            const auto dur = seconds(attributes.value(QLatin1String("dur")));
            const auto begin = attributes.hasAttribute(QLatin1String("begin")) ? seconds(attributes.value(QLatin1String("begin"))) : 0.0;
            if (!dur || *dur <= 0 || !begin) return std::nullopt;
            std::vector<std::pair<double, double>> values;
            for (const QString& text : attributes.value(QLatin1String("values")).toString().split(u';', Qt::SkipEmptyParts)) {
                if (text.trimmed().isEmpty()) continue;
                const auto value = offset(text);
                if (!value) return std::nullopt;
                values.push_back(*value);
            }
            if (values.size() < 2) return std::nullopt;
            // Between two key times the group glides from one value to the next. A step between equal values, or
            // between two places far outside the drawing, shows nothing moving; a step with one end far outside
            // shows the group only within a thousandth of the step from its other end, at the key time itself.
            const double far = 1000 * *side;
            const auto isFar = [far](std::pair<double, double> v) {
                return std::max(std::abs(v.first), std::abs(v.second)) >= far;
            };
            for (std::size_t i = 1; i < values.size(); ++i) {
                if (values[i] != values[i - 1] && !isFar(values[i]) && !isFar(values[i - 1])) return std::nullopt;
            }
            double end = forever;
            const QStringView repeat = attributes.value(QLatin1String("repeatCount"));
            if (repeat.isEmpty()) {
                end = *begin + *dur;
            } else if (repeat != u"indefinite") {
                bool ok = false;
                const double count = repeat.toDouble(&ok);
                if (!ok || !(count > 0) || !std::isfinite(count)) return std::nullopt;
                end = *begin + count * *dur;
            }
            const long steps = long(values.size() - 1);
            timeline.tracks_.push_back(Track{*begin, *dur / double(steps), end, steps});
        }
    }
    if (reader.hasError() || !side) return std::nullopt;
    return timeline;
}

std::optional<double> FigureTimeline::nextChange(double elapsed) const {
    std::optional<double> next;
    for (const Track& track : tracks_) {
        double at = track.begin;
        if (elapsed >= track.begin) {
            // A key time a rounding error past `elapsed` counts as passed.
            const double steps = std::floor((elapsed - track.begin) / track.step + 1e-9) + 1;
            at = track.begin + steps * track.step;
            // A track that stops at a time between two steps changes once more as it stops.
            if (at > track.end) at = elapsed < track.end ? track.end : forever;
        }
        if (at < forever && (!next || at < *next)) next = at;
    }
    return next;
}

std::optional<std::vector<long>> FigureTimeline::pageAt(double elapsed, double margin) const {
    std::vector<long> page;
    page.reserve(tracks_.size());
    for (const Track& track : tracks_) {
        if (std::abs(elapsed - track.begin) < margin || std::abs(elapsed - track.end) < margin) return std::nullopt;
        if (elapsed < track.begin) {
            page.push_back(-1);
            continue;
        }
        if (elapsed > track.end) {
            page.push_back(-2);
            continue;
        }
        const double steps = (elapsed - track.begin) / track.step;
        const double nearest = std::round(steps);
        if (std::abs(steps - nearest) * track.step < margin) return std::nullopt;
        page.push_back(long(std::fmod(std::floor(steps), double(track.steps))));
    }
    return page;
}

} // namespace brevora
