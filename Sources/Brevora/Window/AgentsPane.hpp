#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "BrevoraCore/AgentLedger.hpp"

#include "Brevora/Window/Timeline.hpp"

class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;

namespace brevora {

class AgentRowView;
class AppModel;
class Caption;
class FormSection;

// Every coding agent with its state and button, Codex's remaining steps under its row while it waits, and the
// privacy switches with the erase of the history. It owns no data: rows come from the model, or from the view
// context's fixture in the gallery, and each control calls the model. The rows are shown afresh in place every 30 s so
// relative times move on, and the agents are read again each time the pane comes on screen.
class AgentsPane final : public QWidget {
public:
    explicit AgentsPane(std::shared_ptr<AppModel> model, Timeline::Clock clock = Timeline::system(),
                        QWidget* parent = nullptr);

    const std::vector<AgentRowView*>& rows() const { return rows_; }
    // The Codex wait row, absent when Codex waits for nothing.
    QWidget* codexWait() const { return codexWait_; }
    QCheckBox* promptsSwitch() const { return prompts_; }
    QLabel* promptsDetail() const { return promptsDetail_; }
    QCheckBox* usageSwitch() const { return usage_; }
    QPushButton* eraseButton() const { return erase_; }
    // The Privacy section's footer, which says what leaves the computer.
    Caption* whatLeaves() const { return whatLeaves_; }
    // While the confirmation is shown.
    QMessageBox* eraseConfirmation() const;
    bool confirmingErase() const;
    Timeline& timeline() { return timeline_; }

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();
    QWidget* makeCodexWait(AgentLedger::CodexWait kind);
    void orderTabs();
    void confirmErase();

    std::shared_ptr<AppModel> model_;
    Timeline timeline_;
    Date now_;
    FormSection* agents_ = nullptr;
    std::vector<AgentRowView*> rows_;
    QWidget* codexWait_ = nullptr;
    // The agent whose wait row shows, and what it waits for.
    std::optional<std::pair<Agent, AgentLedger::CodexWait>> shownWait_;
    QCheckBox* prompts_ = nullptr;
    QLabel* promptsDetail_ = nullptr;
    QCheckBox* usage_ = nullptr;
    QPushButton* erase_ = nullptr;
    Caption* whatLeaves_ = nullptr;
    QPointer<QMessageBox> confirmation_;
};

} // namespace brevora
