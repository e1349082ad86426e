/*
 * Builds the kit page and keeps it in step with the settings. Clicks pass through guardedAction()
 * into the model, and the model's change notice runs refresh(), which copies the settings and the
 * focus stop back onto the tiles and segments. When the dumbbell choice appears or goes, refresh()
 * starts a fade in segmentsShown_, and frameTick() follows it until it settles. Both end in
 * applySegments(), the one place that turns the level into visibility and opacity.
 */
#include "Brevora/Onboarding/Pages/OnboardingDeskPage.hpp"
#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGuardedAction.hpp"

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingKitTile.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/NearYourDeskCopy.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

#include <QGraphicsOpacityEffect>

namespace brevora {

namespace {

using Kind = OnboardingStop::Kind;
namespace Text = Strings::Onboarding::NearYourDesk;
// Starting, reading and settling the fade each take this same value, so they agree on its length
// and curve.
constexpr OnboardingShownLevel::Fade segmentsFading{OnboardingDeskPage::segmentsFade, OnboardingMotion::plainEaseOut};

} // namespace

OnboardingDeskPage::OnboardingDeskPage(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model),
      observer_(model.observe([this](OnboardingModel::Field) { refresh(); })) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    auto* content = new QWidget;
    content->resize(static_cast<int>(OnboardingLayout::windowWidth),
                    static_cast<int>(OnboardingLayout::nearContentHeight));
    double x = OnboardingLayout::margin;
    // A tile's enum value is its index in tiles_, which has three slots; a new kind needs a larger
    // array.
    for (const KitTile kind : allCases<KitTile>()) {
        auto* tile = new OnboardingKitTile(kind, content);
        tile->placeControl({x, 0});
        tile->setAction(guardedAction(*this, model_, [this, kind] { model_.toggleTile(kind); }));
        tiles_[static_cast<std::size_t>(kind)] = tile;
        x += OnboardingLayout::kitTileWidth + OnboardingLayout::kitTileGap;
    }

    dumbbells_ = new OnboardingSegmentsOf<Kit::Dumbbells>(
        {{Kit::Dumbbells::one, Text::one()}, {Kit::Dumbbells::pair, Text::pair()}}, name(KitTile::dumbbells),
        [this](Kit::Dumbbells count) {
            // guardedAction() returns a callable and the trailing () runs it at once, so the guard
            // is asked at each choice and not once at construction.
            guardedAction(*this, model_, [this, count] {
                if (count != Kit::Dumbbells::none) model_.setDumbbells(count);
            })();
        },
        content);
    // Needs the tiles placed by the loop above; before it, tiles_ holds only null pointers.
    const QRectF middle = tile(KitTile::dumbbells)->controlGeometry();
    dumbbells_->placeControl({middle.center().x() - dumbbells_->controlSize().width() / 2,
                              middle.bottom() + OnboardingLayout::kitSegmentGap});
    fade_ = new QGraphicsOpacityEffect(dumbbells_);
    dumbbells_->setGraphicsEffect(fade_);

    frame_ = new OnboardingPageFrame(OnboardingPage::nearYourDesk, Text::title(),
                                     OnboardingCopy::NearYourDesk::lede(), false, content, this);
    // The segments start where the settings are, without a fade.
    segmentsShown_ = OnboardingShownLevel(model_.host().settings().kit.dumbbells != Kit::Dumbbells::none);
    // Comes after segmentsShown_ is seeded: with dumbbells already chosen, the comparison in
    // refresh() would otherwise see a change and could start a fade.
    refresh();
}

OnboardingDeskPage::~OnboardingDeskPage() {
    // The observer's lambda captures this, so it must be gone before the page is.
    model_.stopObserving(observer_);
}

OnboardingKitTile* OnboardingDeskPage::tile(KitTile tile) const {
    return tiles_[static_cast<std::size_t>(tile)];
}

Date OnboardingDeskPage::now() const {
    return onboardingNow(this, model_);
}

void OnboardingDeskPage::refresh() {
    const Kit kit = model_.host().settings().kit;
    const auto& stop = model_.focus().stop;
    for (const KitTile kind : allCases<KitTile>()) {
        tile(kind)->setOn(isOn(kind, kit));
        tile(kind)->setFocused(stop && stop->kind == Kind::tile && stop->tile == kind);
    }
    const bool shown = kit.dumbbells != Kit::Dumbbells::none;
    // Fading out, the segments keep the count they showed.
    if (shown) {
        const bool focused = stop && stop->kind == Kind::dumbbells;
        dumbbells_->setChoice(kit.dumbbells, focused ? std::optional(stop->dumbbells) : std::nullopt);
    } else {
        dumbbells_->setFocusedIndex(std::nullopt);
    }
    // Going from one dumbbell to a pair leaves shown true and starts nothing; only a step from
    // none to a count, or back, gets in here.
    if (shown != segmentsShown_.shown()) {
        const ViewContext ctx = ViewContext::of(this);
        const bool animated = !ctx.still && ctx.frameClock;
        segmentsShown_.head(shown, now(), animated, segmentsFading);
        if (animated) {
            frames_.want(ctx.frameClock);
            // The connection is not undone when a fade settles, so a later fade arrives here with
            // it still in place; the unique flag keeps frameTick() from running twice a frame.
            connect(ctx.frameClock.get(), &FrameClock::frame, this, &OnboardingDeskPage::frameTick,
                    Qt::UniqueConnection);
        }
    }
    // Follows the setting and not the opacity, so the segments leave the tree as soon as the fade
    // out begins.
    Accessible::conceal(dumbbells_, !shown);
    applySegments();
}

double OnboardingDeskPage::segmentsLevel() const { return segmentsShown_.at(now(), segmentsFading); }

void OnboardingDeskPage::frameTick() {
    // The frame demand is given back once the fade has settled, but the level is still applied
    // afterwards so that its end value gets drawn.
    if (segmentsShown_.settle(now(), segmentsFading)) frames_.release();
    applySegments();
}

void OnboardingDeskPage::applySegments() {
    const double level = segmentsLevel();
    dumbbells_->setVisible(level > 0);
    fade_->setOpacity(level);
    // Drawn without the effect's buffer while at rest.
    fade_->setEnabled(level < 1);
}

} // namespace brevora
