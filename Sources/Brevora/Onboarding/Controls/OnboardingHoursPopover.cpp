/*
 * Shows the model's schedule as weekday chips and two time menus, and writes each choice straight
 * back to the model. Every choice runs through one helper, which changes the model, rebuilds the
 * controls from its settings and then tells the listener, so this widget holds no schedule of its
 * own. Each rebuild ends in a layout that resizes the widget to its content. Painting adds the
 * card, its arrow and the section labels, at heights that must agree with that layout.
 */
#include "Brevora/Onboarding/Controls/OnboardingHoursPopover.hpp"

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"
#include "Brevora/Onboarding/Controls/OnboardingTimeMenu.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/WeekdayName.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Window/ScheduleChoices.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace brevora {

namespace {

using Entry = OnboardingPopUpMenu::Entry;
namespace Text = Strings::Onboarding::Ready;

OnboardingText sectionLabel(const std::string& text) {
    return {QString::fromStdString(text), 12, QFont::Medium};
}

} // namespace

OnboardingHoursPopover::OnboardingHoursPopover(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    Accessible::install();
    // The week's order is read once, here. Days and chips are added in pairs, so one index serves
    // both lists wherever they are searched or refreshed.
    for (const Weekday day : ScheduleChoices::days(model_.host().calendar())) {
        week_.push_back(day);
        auto* chip = new OnboardingChip(
            shortName(day), {.height = chipHeight, .accessibilityLabel = fullName(day), .systemFocus = true},
            this);
        chip->setAction([this, day] { after([this, day] { model_.toggleDay(day); }); });
        chips_.push_back(chip);
    }
    // Both menus start empty; the refresh below gives them titles and entries, so they must exist
    // before it runs.
    from_ = new OnboardingTimeMenu("", Text::from(), {}, this);
    until_ = new OnboardingTimeMenu("", Text::until(), {}, this);
    // In the popover's own window the toolkit's focus walks the chips and the menus.
    from_->setFocusPolicy(Qt::StrongFocus);
    until_->setFocusPolicy(Qt::StrongFocus);
    refresh();
}

OnboardingChip* OnboardingHoursPopover::chip(Weekday day) const {
    // Null for a day that the calendar's week did not supply.
    for (std::size_t i = 0; i < week_.size(); ++i)
        if (week_[i] == day) return chips_[i];
    return nullptr;
}

void OnboardingHoursPopover::after(const std::function<void()>& change) {
    // The listener comes last, when the controls show the new settings and the widget already has
    // its new size.
    change();
    refresh();
    if (changed) changed();
}

void OnboardingHoursPopover::refresh() {
    const Schedule schedule = model_.host().settings().schedule;
    const ClockStyle clock = model_.host().clockStyle();
    for (std::size_t i = 0; i < week_.size(); ++i) {
        chips_[i]->setOn(schedule.workDays.contains(week_[i]));
        chips_[i]->setEnabled(ScheduleChoices::canToggle(week_[i], schedule.workDays));
    }

    std::vector<Entry> from;
    // No start time at all is a choice of its own, checked when the optional is empty; an empty
    // optional equals none of the times below, so no time is checked beside it.
    from.push_back(Entry::item(Text::anyTime(), !schedule.from,
                               [this] { after([this] { model_.setFrom(std::nullopt); }); }));
    from.push_back(Entry::separator());
    for (const std::int64_t t : ScheduleChoices::fromChoices(schedule.until, schedule.from))
        from.push_back(Entry::item(clockString(clock, t), schedule.from == t,
                                   [this, t] { after([this, t] { model_.setFrom(t); }); }));
    from_->setTitle(schedule.from ? clockString(clock, *schedule.from) : Text::anyTime());
    from_->setEntries(std::move(from));

    const auto choices = ScheduleChoices::untilChoices(schedule.from, schedule.until);
    std::vector<Entry> until;
    // Shared by both groups, so a time after midnight is checked and set just as a same-day one.
    const auto addTimes = [&](const std::vector<std::int64_t>& times) {
        for (const std::int64_t t : times)
            until.push_back(Entry::item(clockString(clock, t), schedule.until == t,
                                        [this, t] { after([this, t] { model_.setUntil(t); }); }));
    };
    addTimes(choices.sameDay);
    if (!choices.afterMidnight.empty()) {
        until.push_back(Entry::header(Text::afterMidnight()));
        addTimes(choices.afterMidnight);
    }
    until_->setTitle(clockString(clock, schedule.until));
    until_->setEntries(std::move(until));
    // Last, because the layout reads the controls' sizes after their new titles are in.
    layOut();
}

AccessibleFacts OnboardingHoursPopover::accessibleFacts() const {
    return {.role = QAccessible::Grouping, .name = QString::fromStdString(Text::hoursSpoken())};
}

void OnboardingHoursPopover::setArrowX(double x) {
    arrowX_ = x;
    update();
}

QRectF OnboardingHoursPopover::card() const {
    return QRectF(rect()).adjusted(0, arrowHeight, 0, 0);
}

QPainterPath OnboardingHoursPopover::shape() const {
    const QRectF plate = card();
    const double tip = arrowX();
    QPainterPath arrow;
    // Its foot reaches a point into the card, so that the two join without a seam.
    arrow.moveTo(tip - arrowWidth / 2, plate.top() + 1);
    arrow.lineTo(tip, 0);
    arrow.lineTo(tip + arrowWidth / 2, plate.top() + 1);
    arrow.closeSubpath();
    return RoundedShape{plate, cornerRadius}.path().united(arrow);
}

void OnboardingHoursPopover::layOut() {
    double x = padding;
    // 10 + 18 + 15 + 8 puts the chips at 51; the menus then start at 51 + 28 + 16 + 15 + 8 = 118.
    const double chipsTop = arrowHeight + padding + labelHeight + labelGap;
    for (OnboardingChip* chip : chips_) {
        chip->placeControl({x, chipsTop});
        x += chip->controlSize().width() + chipGap;
    }
    // x has run one gap past the last chip. Two chips 40 wide leave it at 18 + 44 + 44 = 106, and
    // 106 − 4 − 18 = 84, their true span.
    const double chipsWidth = chips_.empty() ? 0 : x - chipGap - padding;
    const double menusTop = chipsTop + chipHeight + sectionGap + labelHeight + labelGap;
    from_->placeControl({padding, menusTop});
    // Kept for painting, which sets the Until label above this menu.
    untilLeft_ = padding + from_->controlSize().width() + columnGap;
    until_->placeControl({untilLeft_, menusTop});
    const double menusWidth = untilLeft_ + until_->controlSize().width() - padding;
    resize(static_cast<int>(std::ceil(2 * padding + std::max(chipsWidth, menusWidth))),
           static_cast<int>(std::ceil(menusTop + OnboardingTimeMenu::menuHeight + padding)));
    update();
}

void OnboardingHoursPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingStyle::plate());
    painter.drawPath(shape());
    if (outlined) {
        // Inside the shape, which may be all of the window the desktop shows.
        painter.save();
        painter.setClipPath(shape());
        // Half of the 2 pt stroke falls outside the clip, which leaves a 1 pt edge within the
        // shape.
        painter.setPen(QPen(OnboardingStyle::white(0.18), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape());
        painter.restore();
    }

    painter.setPen(OnboardingStyle::tertiary(ViewContext::of(this).desktop));
    const auto label = [&](const std::string& text, double left, double top) {
        sectionLabel(text).draw(painter, QRectF(left, top, width() - left, labelHeight),
                                Qt::AlignLeft | Qt::AlignVCenter);
    };
    label(Text::days(), padding, arrowHeight + padding);
    // The layout's menu top less one label and its gap: 95 here, with the menus at 118.
    const double timesTop = arrowHeight + padding + labelHeight + labelGap + chipHeight + sectionGap;
    label(Text::from(), padding, timesTop);
    label(Text::until(), untilLeft_, timesTop);
}

} // namespace brevora
