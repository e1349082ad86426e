#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/ConnectCopy.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingChangePreview.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

constexpr double spacing = 6;
constexpr double headerHeight = 17;
constexpr double rowGap = 8;
constexpr double inset = 10;
constexpr double smallLine = 16;
constexpr double scale = OnboardingStyle::fontScale;

QString qt(const std::string& text) { return QString::fromStdString(text); }

QFont monospaced(double size) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(static_cast<int>(std::lround(size * scale)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Text in a font `scale` times larger, drawn in a box of design points.
void drawScaled(QPainter& painter, const QFont& font, const QString& text, const QRectF& box, int flags) {
    painter.save();
    painter.setFont(font);
    painter.translate(box.topLeft());
    painter.scale(1 / scale, 1 / scale);
    painter.drawText(QRectF(0, 0, box.width() * scale, box.height() * scale), flags, text);
    painter.restore();
}

QFont entryFont() { return monospaced(11); }

} // namespace

// The agent's name and its hook file, the file cut in its middle to the width left.
class OnboardingChangePreview::Header final : public OnboardingPiece {
public:
    Header(const HookChangePreview& preview, double width, QWidget* parent)
        : OnboardingPiece(parent), name_(qt(std::string(displayName(preview.agent)))) {
        resize(static_cast<int>(width), static_cast<int>(headerHeight));
        const double nameWidth = OnboardingText{name_, 13, QFont::DemiBold}.width();
        pathLeft_ = nameWidth + rowGap;
        path_ = QFontMetricsF(monospaced(11.5))
                    .elidedText(qt(preview.path), Qt::ElideMiddle, std::max(0.0, width - pathLeft_) * scale);
    }
    QString path() const { return path_; }
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::StaticText, .name = name_ + QStringLiteral(", ") + path_};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(Qt::white);
        OnboardingText{name_, 13, QFont::DemiBold}.draw(painter, QRectF(0, 0, pathLeft_, headerHeight),
                                                        Qt::AlignLeft | Qt::AlignVCenter);
        painter.setPen(OnboardingStyle::tertiary(context().desktop));
        drawScaled(painter, monospaced(11.5), path_, QRectF(pathLeft_, 0, width() - pathLeft_, headerHeight),
                   Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    QString name_;
    QString path_;
    double pathLeft_ = 0;
};

// The entry's lines on a faint plate, read as one element: the whole entry, as text the screen reader reads line
// by line, named by its agent. A Tab stop, so that the screen reader can be taken to it.
class OnboardingChangePreview::EntryBlock final : public OnboardingPiece {
public:
    EntryBlock(QString name, std::string entry, const std::vector<std::string>& lines, double width, QWidget* parent)
        : OnboardingPiece(parent), name_(std::move(name)), entry_(std::move(entry)) {
        setFocusPolicy(Qt::TabFocus);
        const double pitch = QFontMetricsF(entryFont()).height() / scale;
        double y = inset;
        for (const auto& line : lines) {
            // An empty line is a space, so that it keeps its height.
            const QString text = line.empty() ? QStringLiteral(" ") : qt(line);
            auto pieces = wrapped(text, width - 2 * inset);
            const double height = pitch * static_cast<double>(pieces.size());
            lines_.push_back({std::move(pieces), y, pitch});
            y += height;
        }
        resize(static_cast<int>(width), static_cast<int>(std::ceil(y + inset)));
    }
    double lineTop(std::size_t index) const { return index < lines_.size() ? lines_[index].top : 0; }
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::EditableText, .name = name_, .childrenIgnored = true, .readOnlyText = qt(entry_)};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.04));
        painter.drawPath(RoundedShape{QRectF(rect()), 8}.path());
        // The ring reaches out past its shape: drawn inside the block, which is all the block may paint.
        if (hasFocus()) OnboardingStyle::paintRing(painter, RoundedShape{QRectF(rect()).adjusted(4, 4, -4, -4), 5});
        painter.setPen(OnboardingStyle::secondary(context().desktop));
        const QFont font = entryFont();
        for (const auto& line : lines_) {
            double top = line.top;
            for (const QString& piece : line.pieces) {
                drawScaled(painter, font, piece, QRectF(inset, top, width() - 2 * inset, line.pitch),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
                top += line.pitch;
            }
        }
    }

private:
    struct Line {
        std::vector<QString> pieces;
        double top;
        double pitch;
    };
    QString name_;
    std::string entry_;
    std::vector<Line> lines_;
};

namespace {

// A small line of grey words: the backup's label and name, or the Codex reminder.
class SmallLine final : public OnboardingPiece {
public:
    struct Span {
        QString text;
        bool monospaced;
        bool secondary;
    };
    SmallLine(std::vector<Span> spans, QString spoken, double width, QWidget* parent)
        : OnboardingPiece(parent), spans_(std::move(spans)), spoken_(std::move(spoken)) {
        resize(static_cast<int>(width), static_cast<int>(smallLine));
    }
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::StaticText, .name = spoken_};
    }

protected:
    void paintPiece(QPainter& painter) override {
        double x = 0;
        for (const auto& span : spans_) {
            const DesktopSettings desktop = context().desktop;
            painter.setPen(span.secondary ? OnboardingStyle::secondary(desktop) : OnboardingStyle::tertiary(desktop));
            const QFont font = span.monospaced ? monospaced(11.5) : OnboardingStyle::font(12.5);
            const double w = QFontMetricsF(font).horizontalAdvance(span.text) / scale;
            drawScaled(painter, font, span.text, QRectF(x, 0, width() - x, smallLine),
                       Qt::AlignLeft | Qt::AlignVCenter);
            x += w + spacing;
        }
    }

private:
    std::vector<Span> spans_;
    QString spoken_;
};

} // namespace

std::vector<std::string> OnboardingChangePreview::lines(const std::string& entry) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = entry.find('\n', start);
        if (end == std::string::npos) {
            pieces.push_back(entry.substr(start));
            return pieces;
        }
        pieces.push_back(entry.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<QString> OnboardingChangePreview::wrapped(const QString& line, double width) {
    const QFontMetricsF metrics(entryFont());
    const double room = width * scale;
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == QLatin1Char(' ')) ++indent;
    const QString hanging(indent + 2, QLatin1Char(' '));

    std::vector<QString> pieces;
    QString current = line.left(indent);
    bool empty = true;
    // A word too wide for any line: cut after its last slash that fits, else after its last character that does.
    const auto placeLong = [&](QString word) {
        while (!fits(current + word)) {
            qsizetype cut = 0;
            for (qsizetype i = 1; i < word.size(); ++i)
                if (fits(current + word.left(i))) cut = i;
            const qsizetype slash = word.left(cut).lastIndexOf(QLatin1Char('/'));
            if (slash > 0) cut = slash + 1;
            if (cut == 0) break;
            pieces.push_back(current + word.left(cut));
            current = hanging;
            word = word.mid(cut);
        }
        current += word;
    };
    for (const QString& word : line.mid(indent).split(QLatin1Char(' '))) {
        if (empty) {
            placeLong(word);
            empty = false;
        } else if (fits(current + QLatin1Char(' ') + word)) {
            current += QLatin1Char(' ') + word;
        } else {
            pieces.push_back(current);
            current = hanging;
            placeLong(word);
        }
    }
    pieces.push_back(current);
    return pieces;
}

std::vector<int> OnboardingChangePreview::firstLines(const std::vector<HookChangePreview>& previews) {
    std::vector<int> firsts;
    int next = 1;
    for (const auto& preview : previews) {
        firsts.push_back(next);
        next += static_cast<int>(lines(preview.entry).size());
    }
    return firsts;
}

OnboardingChangePreview::OnboardingChangePreview(HookChangePreview preview, int firstLine, double width,
                                                 QWidget* parent)
    : QWidget(parent), preview_(std::move(preview)), firstLine_(firstLine), lines_(lines(preview_.entry)) {
    Accessible::install();
    header_ = new Header(preview_, width, this);
    double y = headerHeight + spacing;
    block_ = new EntryBlock(qt(std::string(displayName(preview_.agent))), preview_.entry, lines_, width, this);
    block_->move(0, static_cast<int>(y));
    y += block_->height();
    if (preview_.backupName) {
        const QString label = qt(Strings::Onboarding::Connect::backupLabel());
        auto* backup = new SmallLine({{label, false, false}, {qt(*preview_.backupName), true, true}},
                                     label + QLatin1Char(' ') + qt(*preview_.backupName), width, this);
        backup->move(0, static_cast<int>(y + spacing));
        y += spacing + smallLine;
    }
    if (preview_.agent == Agent::codex) {
        const std::string text = OnboardingCopy::Connect::codexTrustsThese();
        auto* codex = new SmallLine({{qt(ScreenTypography::set(text)), false, false}}, qt(text), width, this);
        codex->move(0, static_cast<int>(y + spacing));
        y += spacing + smallLine;
    }
    resize(static_cast<int>(width), static_cast<int>(std::ceil(y)));
}

double OnboardingChangePreview::lineTop(int identifier) const {
    const int index = std::clamp(identifier - firstLine_, 0, static_cast<int>(lines_.size()) - 1);
    return block_->y() + block_->lineTop(static_cast<std::size_t>(index));
}

QString OnboardingChangePreview::shownPath() const { return header_->path(); }

QWidget* OnboardingChangePreview::entry() const { return block_; }

} // namespace brevora
