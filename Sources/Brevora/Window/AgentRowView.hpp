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
// agent's error or else the row's caption, and its button trailing.
class AgentRowView final : public QWidget {
public:
    AgentRowView(const AgentRow& row, const std::optional<std::string>& error, std::function<void()> action,
                 QWidget* parent = nullptr);

    Agent agent() const { return agent_; }
    QLabel* status() const { return status_; }
    // Absent when there is neither an error nor a caption.
    Caption* caption() const { return caption_; }
    // Absent for a row without a button.
    QPushButton* button() const { return button_; }

private:
    Agent agent_;
    QLabel* status_ = nullptr;
    Caption* caption_ = nullptr;
    QPushButton* button_ = nullptr;
};

} // namespace brevora
