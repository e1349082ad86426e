#pragma once

#include <memory>

#include <QWidget>

#include "Brevora/Window/Timeline.hpp"

class QLabel;
class QPushButton;

namespace brevora {

class AppModel;

// The status menu's footer under the sidebar: the day's count with the one-hour pause while running, the pause
// line with Resume while paused, the off line alone outside the schedule. Drawn afresh every 30 s, so the end of
// a pause shows without any other event, and at every change of the model.
class SidebarFooter final : public QWidget {
public:
    explicit SidebarFooter(std::shared_ptr<AppModel> model, Timeline::Clock clock = Timeline::system(),
                           QWidget* parent = nullptr);

    // Absent when the footer has none.
    QLabel* line() const;
    QPushButton* button() const;
    Timeline& timeline() { return timeline_; }

    void refresh(Date now);

private:
    std::shared_ptr<AppModel> model_;
    Timeline timeline_;
    QLabel* line_;
    QPushButton* button_;
    std::function<void()> action_;
};

} // namespace brevora
