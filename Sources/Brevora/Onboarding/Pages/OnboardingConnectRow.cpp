/*
 * Draws one agent's row and runs its two timed changes, the entrance after it is made and the
 * reveal of its scan result. setRow() stores what the model says, while shown() answers looking
 * until the row's own time has come; what is drawn, clicked and spoken goes by shown(). refresh()
 * brings the mark and the entrance effect up to date and asks for frames while either change is
 * due or running, and each frame calls refresh() again. The height follows the stored status
 * instead, so a row can grow before its reason is revealed.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Pages/OnboardingConnectRow.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCheckPop.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyGlyph.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"
#include "Brevora/Onboarding/Controls/OnboardingRoundCheck.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingTag.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"
#include "Brevora/Widgets/TextCache.hpp"

namespace brevora {

namespace {

using Kind = ConnectRow::Status::Kind;

constexpr double padding = 4;
constexpr double spacing = 14;
constexpr double spacerMin = 8;
constexpr double nameHeight = 19;
constexpr double lineGap = 3;
constexpr double checkSize = 24;
constexpr double glyphSize = 14;
constexpr double connectedGap = 9;
constexpr double nameSize = 15.5;
constexpr double pathSize = 11.5;
constexpr double noteSize = 12;
// A reason too long for one line wraps, its lines closer than the one line's box, and the row grows by as little
// as it can, so that one such row still leaves the list inside its page.
constexpr double reasonLeading = 14;
constexpr double tallPadding = 4;
// What a failed row leaves the reason beside its empty round check.
constexpr double reasonWidth = OnboardingConnectRow::rowWidth - 2 * padding - checkSize - spacing - spacerMin;

QFont monospaced(double size) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(static_cast<int>(std::lround(size * OnboardingStyle::fontScale)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// What the second line says for a status, in which face and colour, and its box for one line.
struct Line {
    QString text;
    QFont font;
    double height;
    bool secondary;
};

// The status is passed apart from the row, so that the looking line can still be drawn while the
// row already holds its result. The path is used only for found and connected, the two kinds for
// which the page reads one.
Line lineFor(const ConnectRow& row, const ConnectRow::Status& shown, const std::string& path) {
    switch (shown.kind) {
    case Kind::looking:
        return {QString::fromStdString(homeFolderDisplay(row.agent)), monospaced(pathSize), 14, false};
    case Kind::found:
    case Kind::connected: return {QString::fromStdString(path), monospaced(pathSize), 14, false};
    case Kind::notOnThisMac:
        return {QString::fromStdString(Strings::Onboarding::Connect::notOnThisMac()),
                OnboardingStyle::font(noteSize), 15, false};
    case Kind::failed:
        return {QString::fromStdString(ScreenTypography::set(shown.failure)), OnboardingStyle::font(noteSize), 15,
                true};
    }
    return {};
}

// One line in a font made `fontScale` times larger, cut in its middle to the width.
void drawLine(QPainter& painter, const Line& line, const QRectF& box) {
    // The box grows by the factor the painter shrinks by, so the text lands in the box as given:
    // with a scale of 4, a box 100 wide is laid out as 400 and painted as 100. The elision has to
    // measure at the larger width too, as the font is already enlarged.
    const double scale = OnboardingStyle::fontScale;
    const QString text = TextCache::elided(line.font, line.text, Qt::ElideMiddle, box.width() * scale);
    painter.save();
    painter.setFont(line.font);
    painter.translate(box.topLeft());
    painter.scale(1 / scale, 1 / scale);
    TextCache::draw(painter, QRectF(0, 0, box.width() * scale, box.height() * scale),
                              Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

// The reason's lines at a width in the font's own size, broken between words and, inside a word longer than the
// line (a path), anywhere.
QStringList brokenLines(const QFont& font, const QString& text, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no text range until its width is set, so this comes before textStart() and
        // textLength(). Trimming drops the space left at the break.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Lines of a wrapped reason, one under another from the box's top.
void drawLines(QPainter& painter, const QFont& font, const QStringList& lines, const QRectF& box) {
    const double scale = OnboardingStyle::fontScale;
    painter.save();
    painter.setFont(font);
    painter.translate(box.topLeft());
    painter.scale(1 / scale, 1 / scale);
    for (qsizetype i = 0; i < lines.size(); ++i)
        TextCache::draw(painter, QRectF(0, i * reasonLeading * scale, box.width() * scale, reasonLeading * scale),
                        Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    painter.restore();
}

bool dimName(Kind kind) { return kind == Kind::looking || kind == Kind::notOnThisMac; }

} // namespace

OnboardingConnectRow::OnboardingConnectRow(OnboardingModel& model, int index, QWidget* parent)
    : OnboardingButton(parent, 0), model_(model), index_(index) {
    setControlSize({rowWidth, rowHeight});
    const ViewContext ctx = context();
    // Without a frame clock, or drawn still, no time is kept and entrance() answers 1, so the row
    // stands in place at once.
    if (ctx.frameClock && !ctx.still) appearedAt_ = ctx.frameClock->now();
    setAction([this] {
        // Checked at the time of the click, against what the row shows: a result not yet revealed
        // cannot be toggled, nor can a failed, absent or connected agent.
        if (shown().kind != Kind::found || !model_.acceptsInput()) return;
        model_.toggleAgent(row_.agent);
    });
}

Date OnboardingConnectRow::now() const {
    return onboardingNow(this, model_);
}

// When this row turns from looking to its result: the time shared by the rows plus a wait that
// grows with the index, so they resolve one after another. Nothing means no staging, and shown()
// then gives the stored status directly.
std::optional<Date> OnboardingConnectRow::resolvesAt() const {
    if (!rowsShownAt_ || context().still) return std::nullopt;
    // Whole milliseconds, as the wait is counted.
    const double wait = std::floor(index_ * OnboardingMotion::scanResolveStagger * 1000) / 1000;
    return *rowsShownAt_ + wait;
}

ConnectRow::Status OnboardingConnectRow::shown() const {
    const auto at = resolvesAt();
    if (!at || now() >= *at) return row_.status;
    return ConnectRow::Status::looking();
}

// How far the row has come in, from 0 to 1, each row starting a little after the one above. Reduce
// Motion keeps the stagger but takes 0.2 s, and refresh() then leaves out the rise, so the row
// only fades.
double OnboardingConnectRow::entrance() const {
    if (!appearedAt_ || context().still) return 1;
    const double start = appearedAt_->secondsSinceReference + index_ * OnboardingMotion::rowStagger;
    if (context().desktop.reduceMotion)
        return Motion::progress(now().secondsSinceReference, start, 0.2, OnboardingMotion::plainEaseOut);
    return Motion::progress(now().secondsSinceReference, start, OnboardingMotion::rowDuration, Motion::easeOut);
}

std::string OnboardingConnectRow::secondLine() const { return lineFor(row_, shown(), path_).text.toStdString(); }

// Two lines give 19 + 3 + 28 + 8 = 58 and three give 72. No lines, as for a status other than
// failed, and a single line both keep the normal height.
double OnboardingConnectRow::heightFor(int reasonLines) {
    if (reasonLines <= 1) return rowHeight;
    return std::ceil(nameHeight + lineGap + reasonLines * reasonLeading + 2 * tallPadding);
}

void OnboardingConnectRow::setRow(const ConnectRow& row, std::string path, std::optional<Date> rowsShownAt) {
    // Compared before the row is overwritten. The page also calls this when only the focus moves,
    // and the text then need not be broken again.
    const bool reasonChanged = row.status != row_.status;
    row_ = row;
    path_ = std::move(path);
    rowsShownAt_ = rowsShownAt;
    if (reasonChanged) {
        reasonLines_.clear();
        if (row_.status.kind == Kind::failed) {
            const Line line = lineFor(row_, row_.status, path_);
            // The font is `fontScale` times larger than it appears, so the width to break at is
            // enlarged to match.
            reasonLines_ = brokenLines(line.font, line.text, reasonWidth * OnboardingStyle::fontScale);
        }
        setControlSize({rowWidth, heightFor(static_cast<int>(reasonLines_.size()))});
    }
    // Made once and kept. Its x follows from the width of the name and is set here; its y depends
    // on the height and status and is set by placeMark().
    if (!tag_ && isBeta(row.agent)) {
        tag_ = new OnboardingTag(Strings::Onboarding::Connect::beta(), this);
        const double nameWidth = OnboardingText{QString::fromStdString(std::string(displayName(row.agent))),
                                                nameSize, QFont::DemiBold}.width();
        tag_->move(static_cast<int>(std::lround(padding + nameWidth + 8)), 0);
        tag_->show();
    }
    refresh();
}

void OnboardingConnectRow::refresh() {
    const ConnectRow::Status status = shown();
    MarkKind kind = MarkKind::none;
    switch (status.kind) {
    case Kind::looking: kind = MarkKind::glyph; break;
    case Kind::found: kind = status.checked ? MarkKind::checkOn : MarkKind::checkOff; break;
    case Kind::failed: kind = MarkKind::checkOff; break;
    case Kind::notOnThisMac: kind = MarkKind::none; break;
    case Kind::connected: kind = MarkKind::connected; break;
    }
    // The mark is replaced only when its kind changes. refresh() runs on each frame, and a new
    // OnboardingCheckPop every time would never get through its animation.
    if (kind != markKind_) {
        delete mark_;
        mark_ = nullptr;
        markKind_ = kind;
        switch (kind) {
        case MarkKind::none: break;
        case MarkKind::glyph: mark_ = new OnboardingKeyGlyph(glyphSize, true, this); break;
        case MarkKind::checkOn: mark_ = new OnboardingCheckPop(resolvesAt(), checkSize, this); break;
        case MarkKind::checkOff:
        case MarkKind::connected: {
            auto* check = new OnboardingRoundCheck(checkSize, this);
            check->setOn(kind == MarkKind::connected);
            mark_ = check;
            break;
        }
        }
        if (mark_) {
            // Clicks on the mark go through to the row, which holds the action.
            mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
            mark_->show();
        }
    }
    if (auto* pop = dynamic_cast<OnboardingCheckPop*>(mark_)) pop->setAt(resolvesAt());
    placeMark();

    const double p = entrance();
    const bool rises = !context().desktop.reduceMotion;
    if (p >= 1) {
        // Setting no effect also deletes the old one, so a row that has arrived is painted
        // directly again.
        setGraphicsEffect(nullptr);
    } else {
        auto* effect = dynamic_cast<OnboardingMotionEffect*>(graphicsEffect());
        if (!effect) {
            effect = new OnboardingMotionEffect(this);
            setGraphicsEffect(effect);
        }
        // The row starts low and rises as it fades in: at p = 0.25 it is still three quarters of
        // `rowRise` below its place.
        effect->setMotion({0, rises ? OnboardingMotion::rowRise * (1 - p) : 0}, 1, p);
    }

    const auto at = resolvesAt();
    // True before the reveal as well as during its fade, since without frames nothing would notice
    // that the row's time has come.
    const bool waiting = at && now() < *at + OnboardingMotion::scanResolveFade;
    const auto clock = context().frameClock;
    if ((p < 1 || waiting) && clock) {
        frames_.want(clock);
        // This line is reached again on each frame; the unique connection keeps frame() from being
        // called several times per tick. It needs a member function here, as Qt cannot recognise a
        // repeated lambda.
        connect(clock.get(), &FrameClock::frame, this, &OnboardingConnectRow::frame, Qt::UniqueConnection);
    } else {
        frames_.release();
    }
    QWidget::update();
}

void OnboardingConnectRow::frame() { refresh(); }

void OnboardingConnectRow::placeMark() {
    if (tag_) tag_->move(tag_->x(), static_cast<int>(std::lround(nameTop() + (nameHeight - tag_->height()) / 2)));
    if (!mark_) return;
    const double right = rowWidth - padding;
    const double middle = controlSize().height() / 2;
    // The pop is aligned by the check inside it, not by its own edges, so the check sits where the
    // plain round check would.
    if (auto* pop = dynamic_cast<OnboardingCheckPop*>(mark_)) {
        const QRectF check = pop->checkRect();
        pop->move(static_cast<int>(std::lround(right - check.right())),
                  static_cast<int>(std::lround(middle - check.center().y())));
        return;
    }
    mark_->move(static_cast<int>(std::lround(right - mark_->width())),
                static_cast<int>(std::lround(middle - mark_->height() / 2.0)));
}

bool OnboardingConnectRow::wraps(const ConnectRow::Status& status) const {
    return status.kind == Kind::failed && reasonLines_.size() > 1;
}

// Centres the name and what is under it in the row. A reason of two lines in its 58 high row gives
// (58 - 19 - 3 - 28) / 2 = 4, the tall padding; the looking line in that same row gives 11.
double OnboardingConnectRow::nameTop() const {
    const ConnectRow::Status status = shown();
    const double block = wraps(status) ? static_cast<double>(reasonLines_.size()) * reasonLeading
                                       : lineFor(row_, status, path_).height;
    return (controlSize().height() - nameHeight - lineGap - block) / 2;
}

void OnboardingConnectRow::paintControl(QPainter& painter) {
    const DesktopSettings desktop = context().desktop;
    const ConnectRow::Status status = shown();
    // The reveal cross-fades from the looking line to the status.
    double reveal = 1;
    // The fade runs only once the result is shown. A row still looking keeps reveal at 1 and draws
    // its one line in full.
    if (const auto at = resolvesAt(); at && status.kind != Kind::looking && row_.status.kind != Kind::looking)
        reveal = Motion::progress(now().secondsSinceReference, at->secondsSinceReference,
                                  OnboardingMotion::scanResolveFade, OnboardingMotion::plainEaseOut);

    const double top = nameTop();
    // The name brightens along with the reveal, from 0.5 while looking to 1: at reveal 0.4 it
    // stands at 0.7. An agent that is not there stays at 0.5.
    const double nameAlpha = dimName(status.kind) ? 0.5 : 0.5 + 0.5 * reveal;
    painter.setPen(OnboardingStyle::white(reveal < 1 ? nameAlpha : (dimName(status.kind) ? 0.5 : 1)));
    OnboardingText{QString::fromStdString(std::string(displayName(row_.agent))), nameSize, QFont::DemiBold}.draw(
        painter, QRectF(padding, top, rowWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter);

    // The second line ends before whatever stands at the right, so this edge moves with the mark:
    // 24 for a check, 14 for the glyph, nothing without a mark. A connected row also gives up the
    // width of its word and the gap beside it.
    double markLeft = rowWidth - padding - (mark_ ? checkSize : 0);
    if (markKind_ == MarkKind::glyph) markLeft = rowWidth - padding - glyphSize;
    if (markKind_ == MarkKind::connected) {
        const OnboardingText connected{QString::fromStdString(Strings::Onboarding::Connect::connected()), 13};
        const double right = markLeft - connectedGap;
        painter.setPen(Qt::white);
        connected.draw(painter, QRectF(right - connected.width(), 0, connected.width(), controlSize().height()),
                       Qt::AlignRight | Qt::AlignVCenter);
        markLeft = right - connected.width();
    }
    const double lineWidth = std::max(0.0, markLeft - spacing - spacerMin - padding);
    const auto drawSecond = [&](const ConnectRow::Status& s, double alpha) {
        if (alpha <= 0) return;
        const Line line = lineFor(row_, s, path_);
        painter.save();
        // Multiplied with the opacity already set on the painter, so a fade from outside is kept.
        painter.setOpacity(painter.opacity() * alpha);
        painter.setPen(line.secondary ? OnboardingStyle::secondary(desktop) : OnboardingStyle::tertiary(desktop));
        const QPointF at(padding, top + nameHeight + lineGap);
        if (wraps(s))
            drawLines(painter, line.font, reasonLines_,
                      QRectF(at, QSizeF(lineWidth, static_cast<double>(reasonLines_.size()) * reasonLeading)));
        else
            drawLine(painter, line, QRectF(at, QSizeF(lineWidth, line.height)));
        painter.restore();
    };
    // The two lines share the place and their strengths add up to 1: at reveal 0.3 the looking
    // line has 0.7 and the result 0.3.
    if (reveal < 1) drawSecond(ConnectRow::Status::looking(), 1 - reveal);
    drawSecond(status, reveal);
}

// A check box in every state, looking and after the scan too, since a screen reader keeps the role it first saw:
// greyed but where it can be ticked, ticked once connected.
AccessibleFacts OnboardingConnectRow::accessibleFacts() const {
    const ConnectRow::Status status = shown();
    const QString name = QString::fromStdString(std::string(displayName(row_.agent))) + QStringLiteral(", ");
    // A connected row is spoken with the word, not its path, though the path is what its second
    // line shows. The failure is passed on as the model gives it, without the typography applied
    // for the screen.
    const auto said = [&]() -> std::string {
        switch (status.kind) {
        case Kind::found: return path_;
        case Kind::failed: return status.failure;
        case Kind::looking: return Strings::Onboarding::Connect::lookingSpoken();
        case Kind::notOnThisMac: return Strings::Onboarding::Connect::notOnThisMacSpoken();
        case Kind::connected: return Strings::Onboarding::Connect::connected();
        }
        return {};
    };
    const bool on = status.kind == Kind::connected || (status.kind == Kind::found && status.checked);
    AccessibleFacts facts = AccessibleFacts::forToggle(name + QString::fromStdString(said()), on);
    facts.unavailable = status.kind != Kind::found;
    return facts;
}

} // namespace brevora
