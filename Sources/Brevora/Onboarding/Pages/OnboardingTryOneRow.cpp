/*
 * Shows one agent's name, its status with a mark, and below them a detail that may hold a pill.
 * The constructor builds the detail once from the waiting status, so the row keeps its height when
 * a prompt arrives. After that setRow() takes each new state, swaps the mark when the kind of
 * status changes, and calls refresh(). That sets the opacity of the detail and the pill from the
 * model's time of receipt and runs itself on the frame clock until the fade ends.
 */
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Pages/OnboardingTryOneRow.hpp"

#include <cmath>

#include <QLayout>
#include <QPainter>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/CodexPromptLine.hpp"
#include "Brevora/Widgets/CodexTrustSteps.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCheckPop.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyGlyph.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

using Kind = TryOneState::Status::Kind;

constexpr double padding = 4;
// Between the mark and the status words to its right.
constexpr double markGap = 6;
constexpr double glyphSize = 14;
constexpr double tickSize = 16;
// The opacity of the key glyph in a dimmed row, where it does not pulse either.
constexpr double dimmedGlyph = 0.4;
// In seconds, counted from the time of receipt.
constexpr double detailFade = 0.2;
constexpr double stepsPillDrop = 3;

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The reason Claude Code's hooks are off, one line.
class HooksOffLine final : public OnboardingPiece {
public:
    HooksOffLine(std::string text, QWidget* parent) : OnboardingPiece(parent), text_(std::move(text)) {}
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::StaticText, .name = qt(text_)};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(OnboardingStyle::tertiary(context().desktop));
        OnboardingText{qt(ScreenTypography::set(text_)), 12.5}.fitted(width()).draw(
            painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    std::string text_;
};

// Lays out the widget and everything in it now, parents first, as showing it would.
void layOut(QWidget* widget) {
    // A parent's layout sets the size that its child's own layout then divides, so the order
    // matters.
    if (widget->layout()) widget->layout()->activate();
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) layOut(w);
}

} // namespace

// The name and what the agent waits for, one element that speaks the row.
class OnboardingTryOneRow::StatusLine final : public OnboardingPiece {
public:
    StatusLine(QWidget* parent) : OnboardingPiece(parent) {
        resize(static_cast<int>(OnboardingTryOneRow::width), static_cast<int>(OnboardingTryOneRow::statusHeight));
    }
    void setRow(const TryOneState::Row& row) {
        row_ = row;
        update();
    }
    // The status words and where they start.
    OnboardingText words() const { return {qt(row_.status.text()), 13}; }
    // The words end at the right padding. In a row 524 wide, words 120 wide start at 524 − 4 − 120
    // = 400.
    double wordsLeft() const { return OnboardingTryOneRow::width - padding - words().width(); }

    AccessibleFacts accessibleFacts() const override {
        // The glyph and the tick are children of this line; ignoring them keeps the row's spoken
        // text in one element.
        return {.role = QAccessible::StaticText, .name = qt(row_.spoken()), .childrenIgnored = true};
    }

protected:
    void paintPiece(QPainter& painter) override {
        const QRectF line(padding, 0, OnboardingTryOneRow::width - 2 * padding, OnboardingTryOneRow::statusHeight);
        painter.setPen(Qt::white);
        OnboardingText{qt(std::string(displayName(row_.agent))), 15.5, QFont::DemiBold}.draw(
            painter, line, Qt::AlignLeft | Qt::AlignVCenter);
        // White marks the two states that stand out: an OK is needed, or the prompt has come. The
        // others use the secondary colour.
        const bool white = row_.status.kind == Kind::needsOK || row_.status.kind == Kind::received;
        painter.setPen(white ? QColor(Qt::white) : OnboardingStyle::secondary(context().desktop));
        words().draw(painter, line, Qt::AlignRight | Qt::AlignVCenter);
    }

private:
    TryOneState::Row row_;
};

OnboardingTryOneRow::OnboardingTryOneRow(OnboardingModel& model, const TryOneState::Row& row, QWidget* parent)
    : QWidget(parent), model_(model), row_(row) {
    Accessible::install();
    resize(static_cast<int>(width), static_cast<int>(heightOf(row)));
    status_ = new StatusLine(this);
    // Reads row_, which is set above. The setRow() call that follows makes the first mark,
    // although the status has not changed, because neither glyph nor tick exists yet.
    buildDetail();
    setRow(row);
}

QWidget* OnboardingTryOneRow::statusLine() const { return status_; }

double OnboardingTryOneRow::heightOf(const TryOneState::Row& row) {
    // The layout's height counts a hairline with the row, but the page draws the hairlines itself,
    // so it is taken off here.
    return OnboardingLayout::tryOneHeight(row) - OnboardingLayout::hairline;
}

Date OnboardingTryOneRow::now() const {
    return onboardingNow(this, model_);
}

void OnboardingTryOneRow::buildDetail() {
    // The Codex lines hold a stand-in of the pill's own size; the pill itself floats over it, on the row, so
    // that its focus ring is not cut off by the line it sits in.
    QWidget* standIn = nullptr;
    // Passed to the Codex lines, which call it for the widget to put in their text. It writes to a
    // local variable by reference, so it must be called before buildDetail() returns.
    const auto pill = [this, &standIn]() -> QWidget* {
        openCodex_ = new OnboardingQuietPill(Strings::Onboarding::TryOne::openCodex(),
                                             OnboardingQuietPill::Size::detail, std::nullopt, this);
        openCodex_->setAction([this] {
            // Asked at the press, so a click while the model takes no input does nothing.
            if (model_.acceptsInput()) model_.openCodex();
        });
        standIn = new QWidget;
        standIn->setFixedSize(openCodex_->controlSize().toSize());
        return standIn;
    };
    const double detailWidth = width - 2 * padding;
    double top = OnboardingLayout::tryOneDetailTop;
    int detailHeight = static_cast<int>(OnboardingLayout::tryOneDetailHeight);
    // Goes by the waiting status, not the current one: once the prompt is received the detail must
    // still be there to fade out.
    switch (row_.waitingStatus.kind) {
    case Kind::hooksOff:
        detail_ = new HooksOffLine(row_.waitingStatus.block == ClaudeHooksBlock::organizationOnly
                                       ? Strings::Agents::ClaudeHooks::organizationOnly()
                                       : Strings::Agents::ClaudeHooks::offRowDetail(),
                                   this);
        break;
    case Kind::needsOK:
        top = OnboardingLayout::tryOneStepsTop;
        detail_ = new CodexTrustSteps(CodexLineLook::onboarding, pill, this);
        // The steps have no fixed height, so their own size hint replaces the standard one.
        detailHeight = detail_->sizeHint().height();
        break;
    case Kind::waitingForCodexPrompt: detail_ = new CodexPromptLine(CodexLineLook::onboarding, pill, this); break;
    // Other kinds have no detail. detail_ stays null, and the later code tests for that.
    default: return;
    }
    detail_->setGeometry(static_cast<int>(padding), static_cast<int>(top), static_cast<int>(detailWidth),
                         detailHeight);
    layOut(detail_);
    if (openCodex_ && standIn) {
        // Beside the steps the pill starts right under the status words: lowered a little, its focus ring
        // clears them.
        const double drop = row_.waitingStatus.kind == Kind::needsOK ? stepsPillDrop : 0;
        openCodex_->placeControl(QPointF(standIn->mapTo(this, QPoint(0, 0))) + QPointF(0, drop));
        // The pill and the detail are siblings, so it is raised to keep the detail from covering
        // it.
        openCodex_->raise();
        openCodex_->show();
    }
}

// Full until the prompt is received, then down to 0 over 0.2 s: 0.05 s after receipt a quarter of
// the time is gone, and the ease turns that into the share faded. Drawn still, with reduced motion
// or without a time of receipt, the detail is gone at once.
double OnboardingTryOneRow::detailOpacity() const {
    if (!detail_ || row_.status.kind != Kind::received) return 1;
    const ViewContext ctx = ViewContext::of(this);
    const auto at = model_.receivedAt();
    if (ctx.still || ctx.desktop.reduceMotion || !at) return 0;
    return 1 - Motion::progress(now().secondsSinceReference, at->secondsSinceReference, detailFade, OnboardingMotion::plainEaseOut);
}

void OnboardingTryOneRow::setRow(const TryOneState::Row& row) {
    // Worked out before row_ is overwritten, as it needs the old kind. An unchanged kind keeps its
    // mark, so a pulse or a pop under way does not start over.
    const bool kindChanged = row.status.kind != row_.status.kind || (!glyph_ && !tick_);
    row_ = row;
    status_->setRow(row);
    if (kindChanged) {
        delete glyph_;
        glyph_ = nullptr;
        delete tick_;
        tick_ = nullptr;
        const double wordsLeft = status_->wordsLeft();
        const double middle = statusHeight / 2;
        switch (row.status.kind) {
        case Kind::waitingForPrompt:
        case Kind::waitingForCodexPrompt:
        case Kind::waitingForNewSession:
            glyph_ = new OnboardingKeyGlyph(glyphSize, !row.dimmed, status_);
            // With the words at 400 the glyph starts at 400 − 6 − 14 = 380, and half its size is
            // taken from the line's middle to centre it.
            glyph_->move(static_cast<int>(std::lround(wordsLeft - markGap - glyphSize)),
                         static_cast<int>(std::lround(middle - glyphSize / 2)));
            glyph_->show();
            break;
        case Kind::received: {
            tick_ = new OnboardingCheckPop(model_.receivedAt(), tickSize, status_);
            const QRectF check = tick_->checkRect();
            // Placed by the check inside the widget, not by the widget's edge. If the check ends
            // at 24 within it and the words start at 400, the widget goes to 400 − 6 − 24 = 370
            // and the check ends at 394, the same gap as the glyph's.
            tick_->move(static_cast<int>(std::lround(wordsLeft - markGap - check.right())),
                        static_cast<int>(std::lround(middle - check.center().y())));
            tick_->show();
            break;
        }
        default: break;
        }
    }
    if (glyph_) {
        glyph_->setPulsing(!row.dimmed);
        glyph_->setOpacity(row.dimmed ? dimmedGlyph : 1);
    }
    if (tick_) tick_->setAt(model_.receivedAt());
    // Hidden from the screen reader as soon as the prompt is received, while the fade may still be
    // on screen. Another status brings it back.
    if (detail_) Accessible::conceal(detail_, row.status.kind == Kind::received);
    if (openCodex_) openCodex_->setConcealed(row.status.kind == Kind::received);
    refresh();
}

void OnboardingTryOneRow::refresh() {
    if (!detail_) return;
    const double opacity = detailOpacity();
    // The pill sits on the row, outside the detail, so the detail's effect does not reach it and
    // it takes the same opacity by itself.
    if (openCodex_) openCodex_->setOpacity(opacity);
    if (opacity >= 1) {
        // Also clears the effect left by an earlier fade when the row goes back to waiting.
        detail_->setGraphicsEffect(nullptr);
    } else {
        auto* effect = dynamic_cast<OnboardingMotionEffect*>(detail_->graphicsEffect());
        if (!effect) {
            effect = new OnboardingMotionEffect(detail_);
            detail_->setGraphicsEffect(effect);
        }
        // No shift and a scale of 1: the detail fades in place.
        effect->setMotion({}, 1, opacity);
    }
    const ViewContext ctx = ViewContext::of(this);
    const auto at = model_.receivedAt();
    // Frames are wanted just while the opacity is on its way. A row that starts out long received,
    // or is drawn still, settles in this one call.
    const bool fading = row_.status.kind == Kind::received && at && !ctx.still && !ctx.desktop.reduceMotion &&
                        now() < *at + detailFade;
    if (fading && ctx.frameClock) {
        const auto& clock = ctx.frameClock;
        frames_.want(clock);
        // The frame calls this same method, so the connection is made unique to keep one call per
        // frame.
        connect(clock.get(), &FrameClock::frame, this, &OnboardingTryOneRow::refresh, Qt::UniqueConnection);
    } else {
        frames_.release();
    }
}

} // namespace brevora
