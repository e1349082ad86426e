/*
 * The constructor builds the whole page once, stacking the pieces from top to bottom along a
 * running y, and later updates only change the pieces already there. Model changes reach refresh()
 * through the observer, which pushes the settings, the keyboard stop and the refusal flag into the
 * chips, the segments and the note. Clicks travel the other way, through guarded actions into the
 * model. When the refusal flag flips, the note fades on frame ticks, which are released once the
 * fade has settled.
 */
#include "Brevora/Onboarding/Pages/OnboardingYouPage.hpp"
#include "Brevora/Onboarding/Controls/OnboardingClock.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGuardedAction.hpp"

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

#include <QPainter>
#include <cmath>

namespace brevora {

namespace {

using Kind = OnboardingStop::Kind;
namespace Text = Strings::Onboarding::You;
constexpr double centreX = OnboardingLayout::windowWidth / 2;

// A line of text centred on the column: the group titles, the note and the question.
class CentredText final : public OnboardingPiece {
public:
    enum class Tone { secondary, tertiary };

    CentredText(std::string text, double size, QFont::Weight weight, Tone tone, double height, bool spoken,
                QWidget* parent)
        : OnboardingPiece(parent), text_(std::move(text)), size_(size), weight_(weight), tone_(tone),
          spoken_(spoken), lineHeight_(height) {
        resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(height));
    }

    // Changes only what accessibleFacts() reports, so it needs no repaint.
    void setSpoken(bool spoken) { spoken_ = spoken; }
    // Room above the line, and how far the line is drawn up from its place at the bottom of that room.
    void setRoom(double room) {
        room_ = room;
        // Rounded up, so that a fractional height never cuts the foot of the line.
        resize(width(), static_cast<int>(std::ceil(room_ + lineHeight_)));
    }
    void setLift(double lift) {
        // Frame ticks and refreshes both end here, so an unchanged lift must not cost a repaint.
        if (lift_ == lift) return;
        lift_ = lift;
        update();
    }

    AccessibleFacts accessibleFacts() const override {
        if (!spoken_) return {};
        return {.role = QAccessible::StaticText, .name = QString::fromStdString(text_)};
    }

protected:
    void paintPiece(QPainter& painter) override {
        const DesktopSettings desktop = context().desktop;
        painter.setPen(tone_ == Tone::secondary ? OnboardingStyle::secondary(desktop)
                                                : OnboardingStyle::tertiary(desktop));
        // With a room of 3, a lift of 3 draws the line at the widget's top and a lift of 0 at 3
        // below it. A lift greater than the room would push the line out of the widget.
        OnboardingText{QString::fromStdString(text_), size_, weight_}.draw(
            painter, QRectF(0, room_ - lift_, width(), lineHeight_));
    }

private:
    std::string text_;
    double size_;
    QFont::Weight weight_;
    Tone tone_;
    bool spoken_;
    double lineHeight_;
    double room_ = 0;
    double lift_ = 0;
};

// One group of chips under its title, read as one element named by the title that holds the chips.
class ChipGroup final : public QWidget, public AccessibleItem {
public:
    ChipGroup(std::string title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
        // Not spoken, because the group already carries the title as its own name and it would be
        // read twice.
        new CentredText(title_, 12, QFont::Medium, CentredText::Tone::tertiary,
                        OnboardingYouPage::groupTitleHeight, false, this);
    }
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::Grouping, .name = QString::fromStdString(title_)};
    }

private:
    std::string title_;
};

bool focusedOn(const OnboardingModel& model, Kind kind) {
    const auto& stop = model.focus().stop;
    return stop && stop->kind == kind;
}

} // namespace

OnboardingYouPage::OnboardingYouPage(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model),
      observer_(model.observe([this](OnboardingModel::Field) { refresh(); })) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    auto* content = new QWidget;
    content->resize(static_cast<int>(OnboardingLayout::windowWidth),
                    static_cast<int>(OnboardingLayout::youContentHeight));
    const auto areas = allCases<FocusArea>();
    double y = 0;
    // Ease comes first. Each group takes 15 + 7 + 32 = 54, so the first runs from 0 to 54, the
    // second from 68 to 122, and the note's line rests at 130.
    for (const bool ease : {true, false}) {
        if (!ease) y += groupGap;
        auto* group =
            new ChipGroup(ease ? Text::ease() : Text::strengthen(), content);
        const double chipsTop = groupTitleHeight + chipGap;
        std::vector<OnboardingChip*> row;
        for (const FocusArea area : areas) {
            if (isEase(area) != ease) continue;
            auto* chip = new OnboardingChip(label(area), {.height = chipHeight}, group);
            chip->setAction(guardedAction(*this, model_, [this, area] { model_.tapFocus(area); }));
            // The enum's value is the index, so the values of FocusArea must stay within 0 to 7.
            // Every area falls into one of the two groups, so each gets the chip that refresh()
            // uses without a null check.
            chips_[static_cast<std::size_t>(area)] = chip;
            row.push_back(chip);
        }
        // Starts one gap short, because n chips have n - 1 gaps between them: widths of 80 and 90
        // give -7 + 87 + 97 = 177. The row has to be measured whole before its first chip can be
        // placed.
        double width = -chipGap;
        for (OnboardingChip* chip : row)
            width += chip->controlSize().width() + chipGap;
        double x = centreX - width / 2;
        for (OnboardingChip* chip : row) {
            chip->placeControl({x, chipsTop});
            x += chip->controlSize().width() + chipGap;
        }
        // The group spans the window, so that the chips' rings and a row wider than the column are never cut.
        group->setGeometry(0, static_cast<int>(y), static_cast<int>(OnboardingLayout::windowWidth),
                           static_cast<int>(chipsTop + chipHeight + OnboardingButton::ringMargin));
        // Counts only as far as the chips' bottom; the ring margin enlarges the group without
        // pushing down what follows.
        y += chipsTop + chipHeight;
    }

    y += noteGap;
    noteTop_ = y;
    auto* note = new CentredText(Text::twoAtMost(), 12.5, QFont::Normal,
                                 CentredText::Tone::secondary, noteHeight, false, content);
    // The widget begins 3 above the note's resting place and gets 3 of room, so the line can move
    // without moving the widget. The note keeps its space while hidden, and nothing below it
    // shifts when it appears.
    note->setRoom(noteRise);
    note->move(0, static_cast<int>(noteTop_ - noteRise));
    note_ = note;
    y += noteHeight + hairlineGap;
    auto* hairline = new OnboardingHairline(OnboardingLayout::columnWidth, content);
    hairline->move(static_cast<int>(OnboardingLayout::margin), static_cast<int>(y));
    y += OnboardingLayout::hairline + questionGap;
    (new CentredText(Text::howActive(), 13, QFont::Medium, CentredText::Tone::secondary,
                     questionHeight, true, content))
        ->move(0, static_cast<int>(y));
    y += questionHeight + segmentsGap;

    std::vector<std::pair<Fitness, std::string>> options;
    for (const Fitness f : allCases<Fitness>())
        options.emplace_back(f, label(f));
    // The chosen value is known only at the click, so the guarded action is built there and called
    // at once.
    fitness_ = new OnboardingSegmentsOf<Fitness>(
        std::move(options), Text::howActive(),
        [this](Fitness f) { guardedAction(*this, model_, [this, f] { model_.setFitness(f); })(); }, content);
    fitness_->placeControl({centreX - fitness_->controlSize().width() / 2, y});

    frame_ = new OnboardingPageFrame(OnboardingPage::you, Text::title(),
                                     Text::lede(), false, content, this);
    // The note starts where the model is, without a fade.
    noteShown_ = OnboardingShownLevel(model_.twoAtMost());
    // Comes last because refresh() uses all the chips, the segments and the note.
    refresh();
}

OnboardingYouPage::~OnboardingYouPage() {
    // The callback holds a bare `this`, so it must be withdrawn before the page is gone. The model
    // has to outlive the page.
    model_.stopObserving(observer_);
}

OnboardingChip* OnboardingYouPage::chip(FocusArea area) const {
    return chips_[static_cast<std::size_t>(area)];
}

Date OnboardingYouPage::now() const {
    return onboardingNow(this, model_);
}

// Reads everything again whichever field changed, so it can be called at any time once the page is
// built.
void OnboardingYouPage::refresh() {
    const UserSettings settings = model_.host().settings();
    const auto& stop = model_.focus().stop;
    for (const FocusArea area : allCases<FocusArea>()) {
        OnboardingChip* c = chip(area);
        c->setOn(settings.focus().contains(area));
        // The kind is compared first, so that a stop on the fitness segments never puts a ring on
        // a chip.
        c->setFocused(stop && stop->kind == Kind::focus && stop->focus == area);
    }
    // `stop` is dereferenced only after focusedOn() has found the same stop set.
    fitness_->setChoice(settings.fitness,
                        focusedOn(model_, Kind::fitness) ? std::optional(stop->fitness) : std::nullopt);

    const bool shown = model_.twoAtMost();
    // Only a flip of the flag starts a fade; other model changes leave a running one alone.
    if (shown != noteShown_.shown()) {
        const ViewContext ctx = ViewContext::of(this);
        const bool animated = !ctx.still && ctx.frameClock;
        noteShown_.head(shown, now(), animated, noteFading());
        if (animated) {
            frames_.want(ctx.frameClock);
            // Each animated flip comes through here again; without the unique connection
            // frameTick() would run several times a frame.
            connect(ctx.frameClock.get(), &FrameClock::frame, this, &OnboardingYouPage::frameTick,
                    Qt::UniqueConnection);
        }
    }
    // Follows the flag at once rather than the fade, so a note that is fading out is no longer
    // spoken. The cast holds because the constructor sets note_ to a CentredText.
    static_cast<CentredText*>(note_)->setSpoken(shown);
    applyNote();
}

OnboardingShownLevel::Fade OnboardingYouPage::noteFading() const {
    // Reduced motion keeps a fade with its own length and curve; noteOffset() drops the movement.
    if (ViewContext::of(this).desktop.reduceMotion) return {reducedNoteFade, OnboardingMotion::plainEaseOut};
    return {noteFade, Motion::easeOut};
}

double OnboardingYouPage::noteLevel() const { return noteShown_.at(now(), noteFading()); }

double OnboardingYouPage::noteOffset() const {
    if (ViewContext::of(this).desktop.reduceMotion) return 0;
    // Negative is upwards: -3 while hidden, -1.5 at half level, 0 when fully shown.
    return -noteRise * (1 - noteLevel());
}

void OnboardingYouPage::frameTick() {
    if (noteShown_.settle(now(), noteFading())) frames_.release();
    // Also runs on the tick that settles the fade, so the end state gets drawn.
    applyNote();
}

void OnboardingYouPage::applyNote() {
    note_->setOpacity(noteLevel());
    // The offset counts downwards and the lift upwards, hence the sign.
    static_cast<CentredText*>(note_)->setLift(-noteOffset());
}

} // namespace brevora
