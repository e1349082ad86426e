#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/ConnectCopy.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingChangePreview.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"
#include "Brevora/Widgets/TextBoundaries.hpp"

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
// by line, named by its agent. A Tab stop, so that the screen reader can be taken to it; focused, it has a caret
// that the arrow, Home, End and page keys move (Ctrl with an arrow by word), which the screen reader follows and
// reads out.
class OnboardingChangePreview::EntryBlock final : public OnboardingPiece {
public:
    // Lines a page key moves the caret, as many as it scrolls the sheet.
    static constexpr int pageLines = 15;

    EntryBlock(QString name, std::string entry, const std::vector<std::string>& lines, double width, QWidget* parent)
        : OnboardingPiece(parent), name_(std::move(name)), entry_(qt(entry)) {
        setFocusPolicy(Qt::TabFocus);
        const double pitch = QFontMetricsF(entryFont()).height() / scale;
        double y = inset;
        int start = 0;
        for (const auto& line : lines) {
            const QString own = qt(line);
            // An empty line is a space, so that it keeps its height.
            const QString text = own.isEmpty() ? QStringLiteral(" ") : own;
            auto pieces = wrapped(text, width - 2 * inset);
            const double height = pitch * static_cast<double>(pieces.size());
            auto starts = pieceStarts(own, pieces);
            lines_.push_back({std::move(pieces), std::move(starts), y, pitch, start, static_cast<int>(own.size())});
            y += height;
            start += static_cast<int>(own.size()) + 1;
        }
        resize(static_cast<int>(width), static_cast<int>(std::ceil(y + inset)));
    }
    double lineTop(std::size_t index) const { return index < lines_.size() ? lines_[index].top : 0; }
    double lineBottom(std::size_t index) const {
        if (index >= lines_.size()) return 0;
        return lines_[index].top + lines_[index].pitch * static_cast<double>(lines_[index].pieces.size());
    }
    void onCaretLine(std::function<void(std::size_t)> action) { onCaretLine_ = std::move(action); }
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::EditableText,
                .name = name_,
                .childrenIgnored = true,
                .readOnlyText = entry_,
                .caret = caret_,
                .moveCaret = [held = QPointer<EntryBlock>(const_cast<EntryBlock*>(this))](int to) {
                    if (held) held->moveCaret(to);
                }};
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && target(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return OnboardingPiece::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const auto to = target(*event);
        if (!to) {
            OnboardingPiece::keyPressEvent(event);
            return;
        }
        moveCaret(*to);
        event->accept();
    }
    // Reached by Tab, the caret's line comes into view.
    void focusInEvent(QFocusEvent* event) override {
        OnboardingPiece::focusInEvent(event);
        if (onCaretLine_) onCaretLine_(lineOf(caret_));
    }
    void paintPiece(QPainter& painter) override {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingStyle::white(0.04));
        painter.drawPath(RoundedShape{QRectF(rect()), 8}.path());
        // The ring reaches out past its shape: drawn inside the block, which is all the block may paint.
        if (hasFocus()) OnboardingStyle::paintRing(painter, RoundedShape{QRectF(rect()).adjusted(4, 4, -4, -4), 5});
        const QColor ink = OnboardingStyle::secondary(context().desktop);
        painter.setPen(ink);
        const QFont font = entryFont();
        for (const auto& line : lines_) {
            double top = line.top;
            for (const QString& piece : line.pieces) {
                drawScaled(painter, font, piece, QRectF(inset, top, width() - 2 * inset, line.pitch),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
                top += line.pitch;
            }
        }
        if (hasFocus()) painter.fillRect(caretBox(), ink);
    }

private:
    struct Line {
        std::vector<QString> pieces;
        // Where each piece's own text begins in the line, past the indent a wrapped piece hangs by.
        std::vector<int> starts;
        double top;
        double pitch;
        // The line's first character in the entry, and its length without the line feed.
        int start;
        int length;
    };

    // For each piece of a wrapped line, where its text begins in the line: a break at a space leaves the space out.
    static std::vector<int> pieceStarts(const QString& line, const std::vector<QString>& pieces) {
        std::vector<int> starts{0};
        qsizetype at = pieces.front().size();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            qsizetype hang = 0;
            while (hang < pieces[i].size() && pieces[i][hang] == QLatin1Char(' ')) ++hang;
            const QString own = pieces[i].mid(hang);
            if (!line.mid(at).startsWith(own) && line.mid(at + 1).startsWith(own)) ++at;
            starts.push_back(static_cast<int>(at));
            at += own.size();
        }
        return starts;
    }

    std::size_t lineOf(int offset) const {
        std::size_t index = 0;
        while (index + 1 < lines_.size() && lines_[index + 1].start <= offset) ++index;
        return index;
    }

    // Where a caret key takes the caret, or nothing for a key the block leaves to others.
    std::optional<int> target(const QKeyEvent& key) const {
        const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
        if (lines_.empty() || (held != Qt::NoModifier && held != Qt::ControlModifier)) return std::nullopt;
        const bool control = held == Qt::ControlModifier;
        const std::size_t index = lineOf(caret_);
        const Line& line = lines_[index];
        const auto toLine = [&](long long step) {
            const auto to = static_cast<std::size_t>(
                std::clamp<long long>(static_cast<long long>(index) + step, 0, static_cast<long long>(lines_.size()) - 1));
            return lines_[to].start + std::min(caret_ - line.start, lines_[to].length);
        };
        switch (key.key()) {
        case Qt::Key_Home: return control ? 0 : line.start;
        case Qt::Key_End: return control ? static_cast<int>(entry_.size()) : line.start + line.length;
        case Qt::Key_Up: return control ? std::nullopt : std::optional(toLine(-1));
        case Qt::Key_Down: return control ? std::nullopt : std::optional(toLine(1));
        case Qt::Key_PageUp: return control ? std::nullopt : std::optional(toLine(-pageLines));
        case Qt::Key_PageDown: return control ? std::nullopt : std::optional(toLine(pageLines));
        case Qt::Key_Left:
            return control ? TextBoundaries::previousWordStart(entry_, caret_)
                           : TextBoundaries::previousCharacter(entry_, caret_);
        case Qt::Key_Right:
            return control ? TextBoundaries::nextWordEnd(entry_, caret_)
                           : TextBoundaries::nextCharacter(entry_, caret_);
        default: return std::nullopt;
        }
    }

    void moveCaret(int to) {
        to = std::clamp(to, 0, static_cast<int>(entry_.size()));
        if (to == caret_) return;
        caret_ = to;
        update();
        QAccessibleTextCursorEvent moved(this, caret_);
        Accessible::tell(moved);
        if (onCaretLine_) onCaretLine_(lineOf(caret_));
    }

    // A thin bar before the character the caret stands at, in the piece of its line that holds it.
    QRectF caretBox() const {
        const std::size_t index = lineOf(caret_);
        const Line& line = lines_[index];
        const int column = caret_ - line.start;
        std::size_t piece = 0;
        while (piece + 1 < line.starts.size() && line.starts[piece + 1] <= column) ++piece;
        const QString& drawn = line.pieces[piece];
        qsizetype hang = 0;
        if (piece > 0)
            while (hang < drawn.size() && drawn[hang] == QLatin1Char(' ')) ++hang;
        const QString before = drawn.left(hang + column - line.starts[piece]);
        const double x = inset + QFontMetricsF(entryFont()).horizontalAdvance(before) / scale;
        return {x, line.top + line.pitch * static_cast<double>(piece), 1, line.pitch};
    }

    QString name_;
    QString entry_;
    std::vector<Line> lines_;
    int caret_ = 0;
    std::function<void(std::size_t)> onCaretLine_;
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

double OnboardingChangePreview::lineBottom(int identifier) const {
    const int index = std::clamp(identifier - firstLine_, 0, static_cast<int>(lines_.size()) - 1);
    return block_->y() + block_->lineBottom(static_cast<std::size_t>(index));
}

void OnboardingChangePreview::onCaretLine(std::function<void(int)> action) {
    block_->onCaretLine([this, action = std::move(action)](std::size_t index) {
        if (action) action(firstLine_ + static_cast<int>(index));
    });
}

QString OnboardingChangePreview::shownPath() const { return header_->path(); }

QWidget* OnboardingChangePreview::entry() const { return block_; }

} // namespace brevora
