#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "Brevora/Window/Timeline.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"

class QLabel;
class QPushButton;

namespace brevora {

class AppModel;
class Announcer;

// The status menu's footer under the sidebar: the day's count with the one-hour pause while running, the pause
// line with Resume while paused, the off line alone outside the schedule. Drawn afresh every 30 s, so the end of
// a pause shows without any other event, and at every change of the model. Its button, pressed by a click, Space,
// Return or the keypad's Enter, says the state it leaves, as the tray's menu does.
class SidebarFooter final : public QWidget {
public:
    // Says what the button did; the desktop's assistive technology unless given.
    explicit SidebarFooter(std::shared_ptr<AppModel> model, Timeline::Clock clock = Timeline::system(),
                           std::shared_ptr<Announcer> announcer = nullptr, QWidget* parent = nullptr);

    // Absent when the footer has none.
    QLabel* line() const;
    QPushButton* button() const;
    Timeline& timeline() { return timeline_; }

    void refresh(Date now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press();

    std::shared_ptr<AppModel> model_;
    std::shared_ptr<Announcer> announcer_;
    Timeline timeline_;
    QLabel* line_;
    QPushButton* button_;
    // What the button shows and does now.
    std::optional<MenuModel::Item> item_;
};

} // namespace brevora
