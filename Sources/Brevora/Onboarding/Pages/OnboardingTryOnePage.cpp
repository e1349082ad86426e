/*
 * Keeps a list of agent rows and the help below it in step with the model. A change in the model
 * leads to refresh(), which rebuilds the row widgets if their shape differs, hands them their new
 * state and notes when the help starts to come or go. It ends in moveHelp(), which derives the
 * fade from that start time, sizes the content and asks for frames until the fade is over. The
 * frame clock then calls moveHelp() directly, without reading the rows again.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"

#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Pages/OnboardingTryOnePage.hpp"

#include <algorithm>
#include <cmath>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"
#include "Brevora/Onboarding/Controls/OnboardingNothingYet.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Onboarding/Pages/OnboardingTryOneRow.hpp"

namespace brevora {

namespace {

using Field = OnboardingModel::Field;

// How far the help is shifted, in points, at the unseen end of its fade.
constexpr double helpDrop = 6;
constexpr double pageWidth = OnboardingLayout::windowWidth;

// Compares just what a row widget fixes when it is built: its agent and the waiting status that
// decides its detail and height. A change of the current status alone is left to setRow(), which
// keeps the widget and its running fade.
bool sameShape(const std::vector<TryOneState::Row>& rows, const std::vector<OnboardingTryOneRow*>& shown) {
    if (rows.size() != shown.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].agent != shown[i]->row().agent || rows[i].waitingStatus != shown[i]->row().waitingStatus)
            return false;
    return true;
}

} // namespace

OnboardingTryOnePage::OnboardingTryOnePage(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    Accessible::install();
    resize(static_cast<int>(pageWidth), static_cast<int>(OnboardingLayout::windowHeight));
    content_ = new QWidget(this);
    content_->resize(static_cast<int>(pageWidth), 0);
    const TryOneState state = model_.tryOne();
    frame_ = new OnboardingPageFrame(OnboardingPage::tryOne, state.title(), state.lede(), false, content_, this);
    observer_ = model_.observe([this](Field field) {
        // These fields leave the list and the help as they are, so they cost no refresh. Any other
        // field, a newly added one included, refreshes the page.
        switch (field) {
        case Field::page:
        case Field::leaving:
        case Field::direction:
        case Field::changedAt:
        case Field::openedAt:
        case Field::showsChange:
        case Field::changeScroll: break;
        default: refresh();
        }
    });
    refresh();
}

OnboardingTryOnePage::~OnboardingTryOnePage() { model_.stopObserving(observer_); }

Date OnboardingTryOnePage::now() const {
    return onboardingNow(this, model_);
}

void OnboardingTryOnePage::rebuildList() {
    for (auto* row : rows_) delete row;
    for (auto* line : hairlines_) delete line;
    rows_.clear();
    hairlines_.clear();
    const auto rows = model_.tryOne().rows();
    if (rows.empty()) {
        listHeight_ = 0;
        return;
    }
    double y = 0;
    const auto hairline = [&] {
        auto* line = new OnboardingHairline(OnboardingTryOneRow::width, content_);
        line->move(static_cast<int>(listLeft), static_cast<int>(y));
        line->show();
        hairlines_.push_back(line);
        y += OnboardingLayout::hairline;
    };
    // One line above the first row and one after each row. Two rows 55 high with hairlines of 1
    // give 1 + 55 + 1 + 55 + 1 = 113. An empty list has no lines and no height.
    hairline();
    for (const auto& row : rows) {
        auto* widget = new OnboardingTryOneRow(model_, row, content_);
        widget->move(static_cast<int>(listLeft), static_cast<int>(y));
        widget->show();
        rows_.push_back(widget);
        y += OnboardingTryOneRow::heightOf(row);
        hairline();
    }
    listHeight_ = y;
}

void OnboardingTryOnePage::refresh() {
    const TryOneState state = model_.tryOne();
    frame_->setTitle(state.title(), state.lede());
    const auto rows = state.rows();
    // Has to come before the loop below, which uses one index for both the states and the widgets.
    if (!sameShape(rows, rows_)) rebuildList();
    const auto& stop = model_.focus().stop;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows_[i]->setRow(rows[i]);
        if (auto* pill = rows_[i]->openCodex()) pill->setFocused(stop && stop->kind == OnboardingStop::Kind::openCodex);
    }

    const ViewContext ctx = ViewContext::of(this);
    const bool shows = state.showsNothingYet();
    if (shows != helpShown_) {
        helpShown_ = shows;
        // The fade starts at the moment of the change. Drawn still there is no start time, and
        // moveHelp() then takes the fade as finished.
        helpSince_ = ctx.still ? std::nullopt : std::optional(now());
        if (shows) {
            // Help that is still fading out is replaced, so that it shows the current hints. When
            // the help is to go, the widget stays until moveHelp() has faded it out.
            delete help_;
            help_ = new OnboardingNothingYet(state.nothingYetHints(), content_);
            help_->show();
        }
    }
    moveHelp();
}

void OnboardingTryOnePage::moveHelp() {
    const ViewContext ctx = ViewContext::of(this);
    const bool reduce = ctx.desktop.reduceMotion;
    double p = 1;
    if (helpSince_ && !ctx.still) {
        // Reduced motion keeps a short fade of 0.2 s but, as `drop` below shows, no movement.
        p = reduce ? Motion::progress(now().secondsSinceReference, helpSince_->secondsSinceReference, 0.2,
                                      OnboardingMotion::plainEaseOut)
                   : Motion::progress(now().secondsSinceReference, helpSince_->secondsSinceReference,
                                      OnboardingMotion::rowDuration, Motion::easeOut);
    }
    if (help_ && !helpShown_ && p >= 1) {
        delete help_;
        help_ = nullptr;
    }
    double height = listHeight_;
    if (help_) {
        help_->move(static_cast<int>(listLeft),
                    static_cast<int>(listHeight_ + OnboardingLayout::nothingYetGap));
        height += OnboardingLayout::nothingYetGap + help_->height();
        // How visible the help is. On the way out at p = 0.25 the level is 0.75 and the drop 6 ×
        // 0.25 = 1.5; on the way in at the same p the level is 0.25 and the drop 4.5.
        const double level = helpShown_ ? p : 1 - p;
        const double drop = reduce ? 0 : helpDrop * (1 - level);
        if (level >= 1) {
            // Qt deletes the effect with this call, so help at rest is painted without one.
            help_->setGraphicsEffect(nullptr);
        } else {
            auto* effect = dynamic_cast<OnboardingMotionEffect*>(help_->graphicsEffect());
            if (!effect) {
                effect = new OnboardingMotionEffect(help_);
                help_->setGraphicsEffect(effect);
            }
            effect->setMotion({0, drop}, 1, level);
        }
    }
    const bool scrolls = OnboardingLayout::scrolls(height, OnboardingLayout::zoneEnd(OnboardingPage::tryOne));
    // The height starts at −1, so the first call lays the page out even when the list is empty.
    // During a fade the help counts at its full height, so the frames in between do not lay out
    // again.
    if (height != contentHeight_ || scrolls != scrolls_) {
        contentHeight_ = height;
        scrolls_ = scrolls;
        content_->resize(static_cast<int>(pageWidth), static_cast<int>(std::ceil(height)));
        frame_->relayout(scrolls);
    }
    if (p < 1 && ctx.frameClock) {
        frames_.want(ctx.frameClock);
        // This runs again on each frame of the fade; the unique connection keeps those calls from
        // piling up.
        connect(ctx.frameClock.get(), &FrameClock::frame, this, &OnboardingTryOnePage::moveHelp,
                Qt::UniqueConnection);
    } else {
        frames_.release();
    }
}

} // namespace brevora
