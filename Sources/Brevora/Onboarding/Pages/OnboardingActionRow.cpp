/*
 * Turns the model's action spec into the pills and fine line at the foot of the window, and
 * cross-fades them when the spec changes. A model notice runs a refresh, which compares a key per
 * band with the slot now showing: an equal key updates the widgets in place, a different one marks
 * the old slot as leaving and builds a new one beside it. Clicks go the other way, from a control
 * through a guard to the model. Opacities are worked out from stored start times, not accumulated,
 * and the mask is rebuilt after them from the slots that remain.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/Onboarding/TryOneCopy.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Pages/OnboardingActionRow.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChromePill.hpp"
#include "Brevora/Onboarding/Controls/OnboardingFinePrint.hpp"
#include "Brevora/Onboarding/Pages/OnboardingHeadsUp.hpp"
#include "Brevora/Onboarding/Controls/OnboardingLink.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPrimaryPill.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

using Spec = OnboardingActionSpec;
using Kind = OnboardingStop::Kind;

constexpr double fineLeft = 48;
constexpr double fineWidth = OnboardingLayout::fineWidth;
constexpr double fineBottom = OnboardingLayout::fineBottom;
constexpr double rowCentre = OnboardingLayout::buttonRowCentre;
constexpr double sideInset = OnboardingLayout::slotInset;
constexpr double pillWidth = OnboardingLayout::pillWidth;
constexpr double windowWidth = OnboardingLayout::windowWidth;
constexpr double changeSpacing = 5;

// The change line's words before its link.
class ChangeText final : public OnboardingPiece {
public:
    ChangeText(std::string text, QWidget* parent)
        : OnboardingPiece(parent), text_(std::move(text)),
          drawn_{QString::fromStdString(ScreenTypography::set(text_)), OnboardingLink::size} {
        // Rounded up to whole pixels so that the end of the text is not cut off; 200.4 wide gives
        // a widget of 201.
        resize(static_cast<int>(std::ceil(drawn_.width())), static_cast<int>(OnboardingLink::lineHeight));
    }
    // The unrounded width, so that the link can be placed by where the words end and not by the
    // widget's edge.
    double textWidth() const { return drawn_.width(); }
    AccessibleFacts accessibleFacts() const override {
        // The screen reader gets the plain text, without the typographic setting used for drawing.
        return {.role = QAccessible::StaticText, .name = QString::fromStdString(text_)};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(OnboardingStyle::tertiary(context().desktop));
        drawn_.draw(painter, QRectF(0, 0, drawn_.width(), OnboardingLink::lineHeight),
                    Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    // Declared before the drawn text because that is built from it, and members are initialised in
    // order of declaration.
    std::string text_;
    OnboardingText drawn_;
};

// Tries both bases because the slots hold plain widget pointers; a widget of neither kind keeps
// its opacity.
void setOpacity(QWidget* widget, double opacity) {
    if (auto* button = dynamic_cast<OnboardingButton*>(widget)) button->setOpacity(opacity);
    if (auto* piece = dynamic_cast<OnboardingPiece*>(widget)) piece->setOpacity(opacity);
}

// The widget must have its final size by now. One 401 wide lands at 48 + (524 - 401) / 2 = 109.5,
// rounded to 110; one 34 high gets its top at 476 - 34 = 442.
void placeBottomCentred(QWidget* widget) {
    widget->move(static_cast<int>(std::lround(fineLeft + (fineWidth - widget->width()) / 2)),
                 static_cast<int>(std::lround(fineBottom - widget->height())));
}

// Places the control itself, not the widget, which may reach further out for a glow. A control 36
// high on the centre line at 510 has its top at 492.
void placeOnRow(OnboardingButton* button, double left) {
    button->placeControl({left, rowCentre - button->controlSize().height() / 2});
}

} // namespace

OnboardingActionRow::OnboardingActionRow(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model), observer_(model.observe([this](OnboardingModel::Field) { refresh(); })) {
    Accessible::install();
    resize(static_cast<int>(windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    // The first refresh finds nothing built, so its controls appear at full strength without a
    // fade.
    refresh();
}

// The observer's closure holds this row, so it has to be withdrawn before the row goes.
OnboardingActionRow::~OnboardingActionRow() { model_.stopObserving(observer_); }

Date OnboardingActionRow::now() const {
    return onboardingNow(this, model_);
}

// Without a frame clock nothing would drive a fade to its end, so that case is treated like a
// still one and goes straight to the final state.
bool OnboardingActionRow::animates() const {
    const ViewContext ctx = ViewContext::of(this);
    return ctx.frameClock && !ctx.still;
}

// Whatever is left out of a key can change without a rebuild. The fine text is part of its key, so
// new wording cross-fades from the old, while focus is absent and only updates the pill. An empty
// key stands for an empty band.
std::string OnboardingActionRow::keyOf(Band band, const Spec& spec) const {
    switch (band) {
    case Band::left:
        if (spec.left == Spec::Left::back) return "back";
        return spec.left == Spec::Left::lookAgain ? "lookAgain" : "";
    case Band::right: return spec.right == Spec::Right::notNow ? "notNow" : "";
    case Band::centre: return spec.centre.identity();
    case Band::fine:
        switch (spec.fine.kind) {
        case Spec::Fine::Kind::none: return "";
        case Spec::Fine::Kind::text: return "text|" + spec.fine.text;
        case Spec::Fine::Kind::connectChange: return "connectChange";
        case Spec::Fine::Kind::headsUp: return "headsUp";
        }
    }
    return "";
}

// Asked at the moment of the click, not when the control is built; an action refused here is
// dropped and not kept for later.
void OnboardingActionRow::guarded(const std::function<void()>& action) const {
    if (model_.acceptsInput()) action();
}

// The order of the returned widgets matters: the quiet pill comes before the primary, and the
// change line's words before its link. In-place updates and the accessors find them by these
// positions.
std::vector<QWidget*> OnboardingActionRow::build(Band band, const Spec& spec) {
    std::vector<QWidget*> widgets;
    const auto chrome = [&](const std::string& title, std::function<void()> action, bool right) {
        auto* pill = new OnboardingChromePill(title, this);
        pill->setAction([this, action = std::move(action)] { guarded(action); });
        // On the right the pill's own width decides its left edge: one 80 wide starts at 620 - 22
        // - 80 = 518.
        placeOnRow(pill, right ? windowWidth - sideInset - pill->controlSize().width() : sideInset);
        widgets.push_back(pill);
    };
    switch (band) {
    case Band::left:
        if (spec.left == Spec::Left::back) {
            chrome(Strings::Onboarding::Chrome::back(), [this] {
                // The page to return to is looked up on the click, so the pill needs no rebuild
                // when the page changes under the same key; a page with none before it does
                // nothing.
                if (const auto to = back(model_.page())) model_.go(*to);
            }, false);
        } else if (spec.left == Spec::Left::lookAgain) {
            chrome(Strings::Onboarding::Connect::lookAgain(), [this] { model_.startScan(); }, false);
        }
        break;
    case Band::right:
        if (spec.right == Spec::Right::notNow) {
            chrome(Strings::Onboarding::Chrome::notNow(), [this] { model_.notNow(); }, true);
        }
        break;
    case Band::centre:
        if (spec.centre.kind == Spec::Centre::Kind::primary) {
            auto* pill = new OnboardingPrimaryPill(spec.centre.title, pillWidth, this);
            pill->setAction([this] {
                guarded([this] {
                    // The page is read on the click as well, since the same pill stands for a
                    // different stop on the try-one page.
                    model_.activate(model_.page() == OnboardingPage::tryOne ? OnboardingStop::withoutAPrompt()
                                                                            : OnboardingStop::primary());
                });
            });
            placeOnRow(pill, (windowWidth - pillWidth) / 2);
            widgets.push_back(pill);
        } else if (spec.centre.kind == Spec::Centre::Kind::pair) {
            double left = (windowWidth - pillWidth) / 2;
            if (spec.centre.quiet) {
                // Centres the two pills and their gap as one group. With pills of 200 and a gap of
                // 12, say, the first would start at (620 - 400 - 12) / 2 = 104 and the second at
                // 316, leaving 104 on the right.
                left = (windowWidth - 2 * pillWidth - OnboardingLayout::pairGap) / 2;
                auto* quiet = new OnboardingQuietPill(*spec.centre.quiet, OnboardingQuietPill::Size::regular,
                                                      std::nullopt, this);
                quiet->setAction([this] {
                    guarded([this] {
                        // Checked again on the click, because the offer may have lapsed since the
                        // pill was built.
                        if (model_.offersMenuBarSettings()) model_.activate(OnboardingStop::openMenuBarSettings());
                    });
                });
                placeOnRow(quiet, left);
                widgets.push_back(quiet);
                left += pillWidth + OnboardingLayout::pairGap;
            }
            auto* pill = new OnboardingPrimaryPill(spec.centre.title, pillWidth, this);
            pill->setAction([this] { guarded([this] { model_.pressPrimary(); }); });
            placeOnRow(pill, left);
            widgets.push_back(pill);
            // The quiet pill lies under the primary's glow margin: it stays on top for its clicks.
            if (spec.centre.quiet) widgets.front()->raise();
        }
        break;
    case Band::fine:
        switch (spec.fine.kind) {
        case Spec::Fine::Kind::none: break;
        case Spec::Fine::Kind::text: {
            auto* fine = new OnboardingFinePrint(
                spec.fine.text, OnboardingLayout::reservedFineLines(model_.page()), this);
            placeBottomCentred(fine);
            widgets.push_back(fine);
            break;
        }
        case Spec::Fine::Kind::headsUp: {
            auto* headsUp = new OnboardingHeadsUp(
                OnboardingCopy::TryOne::headsUpBeforeKey(), Strings::Onboarding::TryOne::headsUpKey(),
                OnboardingCopy::TryOne::headsUpAfterKey(), Strings::Onboarding::TryOne::headsUpSpoken(),
                fineWidth, this);
            placeBottomCentred(headsUp);
            widgets.push_back(headsUp);
            break;
        }
        case Spec::Fine::Kind::connectChange: {
            auto* text = new ChangeText(Strings::Onboarding::Connect::changeLine(), this);
            auto* link = new OnboardingLink(Strings::Onboarding::Connect::seeTheChange(), this);
            link->setAction([this] { guarded([this] { model_.toggleChange(); }); });
            // Words, gap and link are centred as one line using exact widths. Words of 200.4 and a
            // link of 100 make 305.4, so the line starts at 157.3, the words' widget at 157 and
            // the link at 362.7.
            const double total = text->textWidth() + changeSpacing + link->controlSize().width();
            const double left = fineLeft + (fineWidth - total) / 2;
            const double top = fineBottom - OnboardingLink::lineHeight;
            text->move(static_cast<int>(std::lround(left)), static_cast<int>(top));
            link->placeControl({left + text->textWidth() + changeSpacing, top});
            widgets.push_back(text);
            widgets.push_back(link);
            break;
        }
        }
        break;
    }
    // Qt does not show children added to a parent that is already visible, so controls built by a
    // later refresh need this call.
    for (QWidget* widget : widgets) widget->show();
    return widgets;
}

// Takes its state from the stored spec and the model's focus, so the refresh must store the new
// spec before calling it. Only slots that are staying come here.
void OnboardingActionRow::updateInPlace(Slot& slot) {
    const auto& stop = model_.focus().stop;
    const auto focusedOn = [&](Kind kind) { return stop && stop->kind == kind; };
    // Gives null for a position the slot doesn't have, as in an empty band, and for a widget that
    // is not a button.
    const auto button = [&](std::size_t i) {
        return i < slot.widgets.size() ? dynamic_cast<OnboardingButton*>(slot.widgets[i]) : nullptr;
    };
    switch (slot.band) {
    case Band::left:
        if (auto* pill = button(0)) {
            pill->setFocused(focusedOn(spec_.left == Spec::Left::back ? Kind::back : Kind::lookAgain));
        }
        break;
    case Band::right:
        if (auto* pill = button(0)) pill->setFocused(focusedOn(Kind::notNow));
        break;
    case Band::centre:
        if (spec_.centre.kind == Spec::Centre::Kind::primary) {
            if (auto* pill = button(0)) {
                pill->setEnabled(spec_.centre.enabled);
                // On the try-one page the pill answers to two stops, so either one lights it.
                pill->setFocused(focusedOn(Kind::primary) ||
                                 (model_.page() == OnboardingPage::tryOne && focusedOn(Kind::withoutAPrompt)));
            }
        } else if (spec_.centre.kind == Spec::Centre::Kind::pair) {
            // The primary pill is second when a quiet one stands before it, otherwise first.
            const std::size_t primary = spec_.centre.quiet ? 1 : 0;
            if (spec_.centre.quiet && button(0)) button(0)->setFocused(focusedOn(Kind::openMenuBarSettings));
            if (auto* pill = button(primary)) pill->setFocused(focusedOn(Kind::primary));
        }
        break;
    case Band::fine:
        if (spec_.fine.kind == Spec::Fine::Kind::connectChange) {
            if (auto* link = button(1)) link->setFocused(focusedOn(Kind::seeTheChange));
        }
        break;
    }
}

// Each band has at most one slot that is not leaving, but may have several leaving ones when specs
// change faster than the fades run.
void OnboardingActionRow::refresh() {
    const Spec spec = model_.actionSpec();
    const Date at = now();
    const bool first = !built_;
    built_ = true;
    // Restarts the shared pill fade only when the hidden state flips. On the first pass the
    // distant past makes it count as long finished.
    if (first || spec.hidden != spec_.hidden) hiddenSince_ = first ? Date::distantPast() : at;
    spec_ = spec;
    for (const Band band : {Band::centre, Band::left, Band::right, Band::fine}) {
        const std::string key = keyOf(band, spec);
        auto current = std::find_if(slots_.begin(), slots_.end(),
                                    [&](const Slot& s) { return s.band == band && !s.leaving; });
        // An equal key keeps the widgets and their start time, so a fade in progress carries on
        // undisturbed.
        if (!first && current != slots_.end() && current->key == key) {
            updateInPlace(*current);
            continue;
        }
        if (current != slots_.end()) {
            // The old widgets stay in the list to fade out, but leave the screen reader at once,
            // so it never meets the old and new control together.
            current->leaving = true;
            current->since = at;
            for (QWidget* widget : current->widgets) Accessible::conceal(widget, true);
        }
        // An empty band gets a slot too, with no widgets; the next refresh then matches its key
        // and builds nothing.
        Slot slot{.band = band, .key = key, .widgets = build(band, spec), .since = first ? Date::distantPast() : at};
        updateInPlace(slot);
        // May reallocate the list, so the iterator found above must not be used after this.
        slots_.push_back(std::move(slot));
    }
    // The side layer stays above the centre layer.
    for (Slot& slot : slots_)
        if (slot.band == Band::left || slot.band == Band::right)
            for (QWidget* widget : slot.widgets) widget->raise();
    for (Slot& slot : slots_) {
        // Leaving slots are skipped because they must stay concealed even when the pills are shown
        // again. The fine line doesn't follow the hidden state.
        if (slot.leaving || slot.band == Band::fine) continue;
        for (QWidget* widget : slot.widgets) Accessible::conceal(widget, spec_.hidden);
    }
    // Comes before the mask because it can drop finished slots, whose widgets must no longer count
    // towards the mask.
    applyOpacities();
    updateMask();
}

void OnboardingActionRow::frame() {
    applyOpacities();
    updateMask();
}

void OnboardingActionRow::applyOpacities() {
    const ViewContext ctx = ViewContext::of(this);
    const bool moving = animates();
    // Reduce Motion takes away only the wait; the fade itself still runs.
    const double delay = ctx.desktop.reduceMotion ? 0 : fadeDelay;
    const Date at = now();
    // A slot starting at 10.00 s holds until 10.08 s and is done at 10.28 s; with Reduce Motion it
    // runs from 10.00 s to 10.20 s.
    const auto progress = [&](Date since) {
        if (!moving) return 1.0;
        return Motion::progress(at.secondsSinceReference, since.secondsSinceReference + delay, fade, OnboardingMotion::plainEaseOut);
    };
    const double shown = progress(hiddenSince_);
    const double pillLevel = spec_.hidden ? 1 - shown : shown;
    bool settled = shown >= 1;
    for (auto it = slots_.begin(); it != slots_.end();) {
        const double p = progress(it->since);
        // When nothing moves, progress is 1 from the start, so replaced slots go in the same
        // refresh that replaced them.
        if (it->leaving && p >= 1) {
            // Later: the control that was clicked may be the one going.
            for (QWidget* widget : it->widgets) {
                widget->hide();
                widget->deleteLater();
            }
            it = slots_.erase(it);
            continue;
        }
        settled = settled && p >= 1;
        // The slot's own fade is multiplied by the fade shared by the pills: a pill half in while
        // the pills are half shown stands at 0.25. The fine line takes only its own.
        const double level = (it->leaving ? 1 - p : p) * (it->band == Band::fine ? 1 : pillLevel);
        for (QWidget* widget : it->widgets) setOpacity(widget, level);
        ++it;
    }
    if (settled || !moving) {
        frames_.release();
    } else {
        frames_.want(ctx.frameClock);
        // This runs on every frame of a fade; the unique connection keeps repeated calls from
        // stacking up more than one.
        connect(ctx.frameClock.get(), &FrameClock::frame, this, &OnboardingActionRow::frame, Qt::UniqueConnection);
    }
}

void OnboardingActionRow::updateMask() {
    QRegion region;
    // Leaving widgets count too, since a mask also clips painting and they would otherwise vanish
    // before their fade ends.
    for (const Slot& slot : slots_)
        for (const QWidget* widget : slot.widgets) region += widget->geometry();
    // An empty mask would mean none at all: a point in the corner under the title bar keeps the rest open.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

OnboardingButton* OnboardingActionRow::leftPill() const {
    for (const Slot& slot : slots_)
        if (slot.band == Band::left && !slot.leaving && !slot.widgets.empty())
            return dynamic_cast<OnboardingButton*>(slot.widgets.front());
    return nullptr;
}

OnboardingButton* OnboardingActionRow::rightPill() const {
    for (const Slot& slot : slots_)
        if (slot.band == Band::right && !slot.leaving && !slot.widgets.empty())
            return dynamic_cast<OnboardingButton*>(slot.widgets.front());
    return nullptr;
}

// The centre band is built from buttons only, so the cast cannot give null and the sort can read
// each position.
std::vector<OnboardingButton*> OnboardingActionRow::centrePills() const {
    std::vector<OnboardingButton*> pills;
    for (const Slot& slot : slots_)
        if (slot.band == Band::centre && !slot.leaving)
            for (QWidget* widget : slot.widgets) pills.push_back(dynamic_cast<OnboardingButton*>(widget));
    // Left to right.
    std::sort(pills.begin(), pills.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return pills;
}

// For the change line this is the words; the link has its own accessor below.
QWidget* OnboardingActionRow::fineLine() const {
    for (const Slot& slot : slots_)
        if (slot.band == Band::fine && !slot.leaving && !slot.widgets.empty()) return slot.widgets.front();
    return nullptr;
}

OnboardingButton* OnboardingActionRow::seeTheChange() const {
    // Two widgets mark the change line: the other kinds of fine line build one or none.
    for (const Slot& slot : slots_)
        if (slot.band == Band::fine && !slot.leaving && slot.widgets.size() == 2)
            return dynamic_cast<OnboardingButton*>(slot.widgets[1]);
    return nullptr;
}

} // namespace brevora
