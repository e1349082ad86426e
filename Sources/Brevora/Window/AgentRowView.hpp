#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "BrevoraCore/AgentRow.hpp"

class QLabel;
class QPushButton;

namespace brevora {

class Caption;

// One agent in the Agents pane: its name (and the beta tag), the status line drawn by the row's style, the
// agent's error or else the row's caption, and its button trailing. Shown afresh in place, so that the focus
// stays on its button while the agent's state moves on. The button is named with the agent it acts on and
// carries the status line as its description, so the screen reader reads the row with the button.
class AgentRowView final : public QWidget {
public:
    // `press` runs with the button the row shows when it is clicked.
    AgentRowView(const AgentRow& row, const std::optional<std::string>& error,
                 std::function<void(AgentRow::Button)> press, QWidget* parent = nullptr);

    // The same agent's row as it is now.
    void display(const AgentRow& row, const std::optional<std::string>& error);

    Agent agent() const { return agent_; }
    QLabel* status() const { return status_; }
    // Absent when there is neither an error nor a caption.
    Caption* caption() const;
    // Absent for a row without a button.
    QPushButton* button() const;
    // The button's place, whether the row shows one or not.
    QPushButton* buttonPlace() const { return button_; }

private:
    Agent agent_;
    std::optional<AgentRow::Button> shown_;
    QLabel* status_ = nullptr;
    QLabel* sign_ = nullptr;
    Caption* caption_ = nullptr;
    QPushButton* button_ = nullptr;
};

} // namespace brevora
