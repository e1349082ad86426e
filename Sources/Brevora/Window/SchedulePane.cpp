/*
 * Lays out a form of day chips, popups and switches over the shared model and keeps the two in
 * step. The constructor builds the widgets once and ties each control to a write on the model;
 * refresh() goes the other way and fills them from the settings. It runs after a popup or switch
 * is used and at each change the model signals, so the pane shows what the model holds, not what
 * was clicked. The popups and switches listen to signals that only the user's action sends, so a
 * refresh never writes back through them.
 */
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Window/ScheduleChoices.hpp"
#include "BrevoraCore/Window/WeekdaySymbols.hpp"

#include "Brevora/Window/SchedulePane.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

#include "Brevora/Model/AppModelSignals.hpp"
#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/Chip.hpp"
#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Window/FormSection.hpp"
#include "Brevora/Window/GroupedForm.hpp"
#include "Brevora/Window/PanePopup.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowPill.hpp"

namespace brevora {

namespace {

using FormRows::fromStd;

constexpr double dayChipMinWidth = 28;
constexpr int dayChipSpacing = 4;

QComboBox* popup(const QString& spokenName) {
    auto* box = new PanePopup(spokenName);
    box->setFont(MainWindowStyle::body());
    // Lets the width follow the items, also when refresh() replaces those of the two hour popups.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// The row of a popup, whose label names the popup as its buddy.
QWidget* popupRow(const QString& title, QComboBox* box) {
    QLabel* label = FormRows::text(title);
    label->setBuddy(box);
    return FormRows::labelled(label, box);
}

// Selects the item holding the value; none when no item does.
void select(QComboBox* box, const QVariant& value) { box->setCurrentIndex(box->findData(value)); }

// Keeps "no limit" apart from a number by type: 540 becomes the number 540, none becomes the text
// "any", and 0 stays a number of its own. The handler of `from_` and the search in refresh() both
// rely on this form.
QVariant minutesValue(std::optional<std::int64_t> minutes) {
    return minutes ? QVariant(qlonglong(*minutes)) : QVariant(QStringLiteral("any"));
}

// The login items live in the user's autostart folder on this platform.
void openAutostartFolder() {
    const QString folder = QDir::homePath() + QStringLiteral("/.config/autostart");
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

SchedulePane::SchedulePane(std::shared_ptr<AppModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    layout->addWidget(form);

    // Days and hours.
    auto* hours = form->addSection();
    auto* days = new QWidget;
    auto* daysLayout = new QHBoxLayout(days);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->setSpacing(dayChipSpacing);
    const std::string locale = model_->calendar().locale();
    // The calendar gives the order of the days. `week_` keeps that order, since the map beside it
    // sorts by its keys and serves only to find a day's chip.
    for (const Weekday day : ScheduleChoices::days(model_->calendar())) {
        auto* chip = new Chip(fromStd(WeekdaySymbols::letter(locale, day)), dayChipMinWidth);
        chip->setAccessibleName(fromStd(WeekdaySymbols::name(locale, day)));
        // A write always toggles; the model keeps the last work day.
        connect(chip, &Chip::flipped, this, [this, day](bool) { model_->panes().toggleWorkDay(day); });
        dayChips_[day] = chip;
        week_.push_back(day);
        daysLayout->addWidget(chip);
    }
    hours->addRow(FormRows::labelled(FormRows::text(fromStd(Strings::Window::Schedule::days())), days));

    from_ = popup(fromStd(Strings::Window::Schedule::from()));
    connect(from_, &QComboBox::activated, this, [this](int index) {
        // The value is copied out before anything is written, as refresh() clears this popup's
        // items.
        const QVariant value = from_->itemData(index);
        // Text stands only for "any time"; the numbers are minutes.
        if (value.typeId() == QMetaType::QString)
            model_->panes().setScheduleFrom(std::nullopt);
        else
            model_->panes().setScheduleFrom(value.toLongLong());
        // Fills both hour popups again, since each one's choices are worked out from the start and
        // the end together.
        refresh();
    });
    hours->addRow(popupRow(fromStd(Strings::Window::Schedule::from()), from_));
    until_ = popup(fromStd(Strings::Window::Schedule::until()));
    connect(until_, &QComboBox::activated, this, [this](int index) {
        // The end has no "any" item, so the value is read as a number without a check of its type.
        model_->panes().setScheduleUntil(until_->itemData(index).toLongLong());
        refresh();
    });
    hours->addRow(popupRow(fromStd(Strings::Window::Schedule::until()), until_));

    // How often.
    auto* pace = form->addSection(fromStd(Strings::Window::Schedule::howOften()));
    count_ = popup(fromStd(Strings::Window::Schedule::exercisesADay()));
    // These choices don't depend on the settings, so they are filled once here and refresh() only
    // moves the selection.
    const auto counts = ScheduleChoices::countPopup();
    const auto addCount = [&](const ScheduleChoices::PopupItem<Pace::Count>& item) {
        count_->addItem(fromStd(item.title), fromStd(item.value.storedValue()));
    };
    addCount(counts.automatic);
    count_->insertSeparator(count_->count());
    for (const auto& item : counts.numbers) addCount(item);
    count_->insertSeparator(count_->count());
    addCount(counts.noLimit);
    connect(count_, &QComboBox::activated, this, [this](int index) {
        // Text that gives no count writes nothing, and the refresh below puts the selection back
        // on the model's count.
        if (const auto count = Pace::Count::fromStoredValue(count_->itemData(index).toString().toStdString()))
            model_->panes().setPaceCount(*count);
        refresh();
    });
    pace->addRow(popupRow(fromStd(Strings::Window::Schedule::exercisesADay()), count_));
    minutes_ = popup(fromStd(Strings::Window::Schedule::timeBetween()));
    // Stored as the same number type that refresh() searches for.
    for (const auto& item : ScheduleChoices::minutesPopup()) minutes_->addItem(fromStd(item.title), qlonglong(item.value));
    connect(minutes_, &QComboBox::activated, this, [this](int index) {
        model_->panes().setPaceMinutes(minutes_->itemData(index).toLongLong());
        refresh();
    });
    pace->addRow(popupRow(fromStd(Strings::Window::Schedule::timeBetween()), minutes_));
    paceCaption_ = new CaptionView(model_->panes().paceCaption());
    pace->setFooter(paceCaption_);

    // The application's own switches. A refused change comes back through the model's reset counter, at whose
    // change the switch shows the model's value again.
    auto* app = form->addSection();
    login_ = FormRows::switchFor(fromStd(Strings::Window::Schedule::openAtLogin()));
    // `clicked` comes from the user alone, where `toggled` would also come from setChecked().
    connect(login_, &QCheckBox::clicked, this, [this](bool on) {
        model_->setOpenAtLogin(on);
        refresh();
    });
    QLabel* detail = nullptr;
    // A build folder's copy says so: the entry would start that folder's program.
    app->addRow(FormRows::labelled(
        model_->runsFromBuildTree()
            ? FormRows::titleWithDetail(fromStd(Strings::Window::Schedule::openAtLogin()), detail,
                                        fromStd(Strings::Window::Schedule::openAtLoginBuildFolder()))
            : FormRows::text(fromStd(Strings::Window::Schedule::openAtLogin())),
        login_));
    update_ = FormRows::switchFor(fromStd(Strings::Window::Schedule::installUpdates()));
    connect(update_, &QCheckBox::clicked, this, [this](bool on) {
        model_->panes().setInstallUpdatesAutomatically(on);
        refresh();
    });
    // The row is kept as well as its switch, so that refresh() can hide the title, the detail and
    // the switch together.
    updateRow_ = FormRows::labelled(FormRows::titleWithDetail(fromStd(Strings::Window::Schedule::installUpdates()), detail,
                                                              fromStd(Strings::Window::Schedule::installUpdatesDetail())),
                                    update_);
    app->addRow(updateRow_);
    approval_ = new QWidget;
    auto* approvalLayout = new QHBoxLayout(approval_);
    approvalLayout->setContentsMargins(0, 0, 0, 0);
    approvalLayout->setSpacing(8);
    approvalLayout->addWidget(new Caption(Strings::Window::Schedule::loginNeedsApproval()), 0, Qt::AlignVCenter);
    auto* openItems = new WindowPill(fromStd(Strings::Window::Schedule::openLoginItems()), WindowPill::Size::small);
    connect(openItems, &QPushButton::clicked, this, [] { openAutostartFolder(); });
    approvalLayout->addWidget(openItems, 0, Qt::AlignVCenter);
    approvalLayout->addStretch(1);
    app->setFooter(approval_);

    auto* changes = new AppModelSignals(*model_, this);
    // Whichever field changed, the whole pane is read again, so a new setting needs only a line in
    // refresh().
    connect(changes, &AppModelSignals::changed, this, [this](AppModel::Field) { refresh(); });
    // The first fill: until it runs, the two hour popups are empty, and neither the update row nor
    // the approval footer has been shown or hidden to suit the model.
    refresh();
}

// Asks the row, as refresh() hides that and not the switch. isHidden() tells what was set on the
// row itself, so the answer also holds while the pane is off screen, when isVisible() would be
// false either way.
QCheckBox* SchedulePane::updateSwitch() const { return updateRow_->isHidden() ? nullptr : update_; }

QWidget* SchedulePane::approvalFooter() const { return approval_->isHidden() ? nullptr : approval_; }

void SchedulePane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // refresh() isn't called here, so a new status reaches the controls by way of the model's
    // change signal.
    model_->refreshLoginItem();
}

// Copies the model's state into every control and writes nothing to the model, so it may be called
// at any time and repeatedly. The blockers keep the popups and switches from reporting these
// changes as their own; each ends with its block.
void SchedulePane::refresh() {
    const UserSettings& settings = model_->settings();
    const Schedule& schedule = settings.schedule;
    const ClockStyle clock = clockStyle(model_->calendar().locale());

    for (const auto& [day, chip] : dayChips_) {
        chip->setOn(schedule.workDays.contains(day));
        // Whether one day can be toggled depends on the whole set of work days, so every chip is
        // judged again, not just the one pressed.
        chip->setEnabled(ScheduleChoices::canToggle(day, schedule.workDays));
    }

    {
        const QSignalBlocker quiet(from_);
        from_->clear();
        // The choices must be made anew before selecting, as a changed end can change the starts
        // on offer. Within this block the local name hides the popup() helper.
        const auto popup = ScheduleChoices::fromPopup(schedule.until, schedule.from, clock);
        from_->addItem(fromStd(popup.anyTime.title), minutesValue(std::nullopt));
        from_->insertSeparator(from_->count());
        for (const auto& item : popup.times) from_->addItem(fromStd(item.title), minutesValue(item.value));
        // An unset start searches for "any" and lands on index 0; a set one is found among the
        // times, which begin at index 2, after the separator.
        select(from_, minutesValue(schedule.from));
    }
    {
        const QSignalBlocker quiet(until_);
        until_->clear();
        const auto popup = ScheduleChoices::untilPopup(schedule.from, schedule.until, clock);
        for (const auto& item : popup.sameDay) until_->addItem(fromStd(item.title), qlonglong(item.value));
        // The group's header is always there, and never chosen.
        until_->addItem(fromStd(ScheduleChoices::afterMidnightHeader()));
        // The header must be the last item at this point, so it is disabled before the later times
        // are added: after three same-day times it sits at index 3 with a count of 4. It carries
        // no value, so the search below can't select it.
        if (auto* items = qobject_cast<QStandardItemModel*>(until_->model()))
            items->item(until_->count() - 1)->setEnabled(false);
        for (const auto& item : popup.afterMidnight) until_->addItem(fromStd(item.title), qlonglong(item.value));
        select(until_, qlonglong(schedule.until));
    }
    {
        const QSignalBlocker quiet(count_);
        select(count_, fromStd(settings.pace.count().storedValue()));
    }
    {
        const QSignalBlocker quiet(minutes_);
        select(minutes_, qlonglong(settings.pace.minutesBetween()));
    }
    // The caption is asked of the model again each time, so its words follow the settings just
    // shown.
    paceCaption_->display(model_->panes().paceCaption());

    {
        const QSignalBlocker quiet(login_);
        login_->setChecked(model_->openAtLogin());
    }
    updateRow_->setVisible(model_->updatesConfigured());
    {
        const QSignalBlocker quiet(update_);
        update_->setChecked(model_->panes().installUpdatesAutomatically());
    }
    // Approval is never needed for this platform's autostart entry, but a status that says so still shows it.
    approval_->setVisible(model_->loginItemStatus() == LoginItemStatus::requiresApproval);
}

} // namespace brevora
