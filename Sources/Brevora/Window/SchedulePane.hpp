#pragma once

#include <map>
#include <memory>

#include <QWidget>

#include "BrevoraCore/Day/Weekday.hpp"

class QCheckBox;
class QComboBox;

namespace brevora {

class AppModel;
class CaptionView;
class Chip;
class FormSection;

// When exercises may come: the work days, the hours, how many a day and how far apart, and the switches for
// opening at login and installing updates by themselves. The popups are built afresh from the settings at each
// change, so a new start changes which ends are offered at once. The login status is read again each time the
// pane comes on screen.
class SchedulePane final : public QWidget {
public:
    explicit SchedulePane(std::shared_ptr<AppModel> model, QWidget* parent = nullptr);

    Chip* dayChip(Weekday day) const { return dayChips_.at(day); }
    // The chips in the order shown.
    const std::vector<Weekday>& week() const { return week_; }
    QComboBox* fromPopup() const { return from_; }
    QComboBox* untilPopup() const { return until_; }
    QComboBox* countPopup() const { return count_; }
    QComboBox* minutesPopup() const { return minutes_; }
    QCheckBox* loginSwitch() const { return login_; }
    // Absent without a configured updater.
    QCheckBox* updateSwitch() const;
    // Absent unless the login item waits for approval.
    QWidget* approvalFooter() const;

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<AppModel> model_;
    std::vector<Weekday> week_;
    std::map<Weekday, Chip*> dayChips_;
    QComboBox* from_ = nullptr;
    QComboBox* until_ = nullptr;
    QComboBox* count_ = nullptr;
    QComboBox* minutes_ = nullptr;
    CaptionView* paceCaption_ = nullptr;
    QCheckBox* login_ = nullptr;
    QWidget* updateRow_ = nullptr;
    QCheckBox* update_ = nullptr;
    QWidget* approval_ = nullptr;
};

} // namespace brevora
