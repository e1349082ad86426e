/*
 * Fills a form with a row for each agent and a privacy section, and keeps both in step with the
 * model. The timeline's callback, a model change, the pane coming on screen and a click on the
 * prompts switch all end in refresh, which reads the current state anew and writes it to the
 * controls. The agent rows are rebuilt only when the list of agents changes, and the wait row is
 * replaced only when its agent or kind changes or the agent rows are rebuilt.
 */
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Window/InstallLocation.hpp"

#include "Brevora/Window/AgentsPane.hpp"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "Brevora/Model/AppModelSignals.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/CodexPromptLine.hpp"
#include "Brevora/Widgets/CodexTrustSteps.hpp"
#include "Brevora/Window/AgentRowView.hpp"
#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Window/FormSection.hpp"
#include "Brevora/Window/GroupedForm.hpp"
#include "Brevora/Window/WindowPill.hpp"

namespace brevora {

namespace {

using FormRows::fromStd;

// Left inset that sets the wait row off from the agent's row above it.
constexpr int codexWaitIndent = 16;

} // namespace

AgentsPane::AgentsPane(std::shared_ptr<AppModel> model, Timeline::Clock clock, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), timeline_(std::move(clock), [this](Date date) {
          now_ = date;
          refresh();
      }) {
    // The rows are computed for now_, so it must hold a time before the refresh at the end of the
    // constructor.
    now_ = timeline_.now();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    layout->addWidget(form);

    agents_ = form->addSection();

    auto* privacy = form->addSection(fromStd(Strings::Window::Agents::privacy()));
    prompts_ = FormRows::switchFor(fromStd(Strings::Window::Agents::usePrompts()));
    // clicked comes from a click and not from setChecked, so the refresh that puts the model's
    // value into the switch cannot write it back to the model.
    connect(prompts_, &QCheckBox::clicked, this, [this](bool on) {
        model_->setUsePrompts(on);
        // Reads the model back at once: if it did not take the choice, the switch returns to the
        // model's value, and the detail line shows the error when there is one.
        refresh();
    });
    privacy->addRow(FormRows::labelled(FormRows::titleWithDetail(fromStd(Strings::Window::Agents::usePrompts()),
                                                                 promptsDetail_,
                                                                 fromStd(Strings::Window::Agents::usePromptsDetail())),
                                       prompts_));
    usage_ = FormRows::switchFor(fromStd(Strings::Window::Agents::shareUsageData()));
    connect(usage_, &QCheckBox::clicked, this, [this](bool on) { model_->panes().setShareUsageData(on); });
    // Only a place for the helper to put the detail label; unlike the prompts detail, this text is
    // not changed later, so the pointer is not kept.
    QLabel* usageDetail = nullptr;
    privacy->addRow(FormRows::labelled(FormRows::titleWithDetail(fromStd(Strings::Window::Agents::shareUsageData()),
                                                                 usageDetail,
                                                                 fromStd(Strings::Window::Agents::shareUsageDataDetail())),
                                       usage_));
    erase_ = new WindowPill(fromStd(Strings::Window::Agents::eraseHistory()));
    erase_->setAutoDefault(false);
    connect(erase_, &QPushButton::clicked, this, &AgentsPane::confirmErase);
    auto* eraseRow = new QWidget;
    auto* eraseLayout = new QHBoxLayout(eraseRow);
    eraseLayout->setContentsMargins(0, 0, 0, 0);
    eraseLayout->addWidget(erase_, 0, Qt::AlignLeft);
    eraseLayout->addStretch(1);
    privacy->addRow(eraseRow);
    whatLeaves_ = new Caption;
    privacy->setFooter(whatLeaves_);

    auto* changes = new AppModelSignals(*model_, this);
    // The field is ignored: whichever one changed, the whole pane is read again.
    connect(changes, &AppModelSignals::changed, this, [this](AppModel::Field) { refresh(); });
    refresh();
}

QMessageBox* AgentsPane::eraseConfirmation() const { return confirmation_; }

// confirmation_ is a QPointer, so this also turns false if the box is destroyed without having
// finished.
bool AgentsPane::confirmingErase() const { return !confirmation_.isNull(); }

void AgentsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Also with a fixture: the agents' files may have changed behind the application's back.
    model_->agents().refresh();
    refresh();
}

void AgentsPane::refresh() {
    rebuildRows();
    {
        // setChecked emits toggled when the value changes; with the signals blocked, a value from
        // the model cannot be taken for the user's choice.
        const QSignalBlocker quiet(prompts_);
        prompts_->setChecked(model_->usePrompts());
    }
    promptsDetail_->setText(fromStd(model_->promptsSwitchError().value_or(Strings::Window::Agents::usePromptsDetail())));
    // A build without an update feed never checks for updates.
    whatLeaves_->setCaption(model_->updatesConfigured() ? Strings::Window::Agents::whatLeaves()
                                                        : Strings::Window::Agents::whatLeavesWithoutUpdates());
    {
        const QSignalBlocker quiet(usage_);
        usage_->setChecked(model_->panes().shareUsageData());
    }
    // A copy on removable media writes nothing to the support folder, so there is nothing of it to erase.
    erase_->setEnabled(!isTemporary(model_->installLocation()));
}

void AgentsPane::rebuildRows() {
    // A fixture replaces the rows alone: the errors still come from the model, and a press still
    // goes to it.
    const auto fixture = ViewContext::of(this).agentRowsFixture;
    const std::vector<AgentRow> rows = fixture ? *fixture : model_->agents().rows(now_);
    const auto& errors = model_->agents().errors();
    const auto errorOf = [&](Agent agent) -> std::optional<std::string> {
        if (const auto found = errors.find(agent); found != errors.end()) return found->second;
        return std::nullopt;
    };

    // The same agents in the same order are shown again in place, so that the focus stays where it is.
    const bool sameAgents = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                       [](const AgentRow& row, const AgentRowView* view) { return row.agent == view->agent(); });
    // With A and B on screen, new rows for B and A, or for A alone, rebuild everything, as the
    // comparison covers both length and order. New rows for A and B in other states only update
    // the views.
    if (!sameAgents) {
        // The wait row stands in this section too and goes with the agent rows, so both records of
        // it are reset. If shownWait_ kept its value, an unchanged wait would compare equal below
        // and its row would not be put back.
        agents_->clearRows();
        rows_.clear();
        codexWait_ = nullptr;
        shownWait_.reset();
        for (const auto& row : rows) {
            // The agent is captured by value, since the row it comes from is gone by the time of a
            // click. The model is held weakly, so the handler does not prolong its life, and the
            // lock keeps it alive while the press runs.
            auto* view = new AgentRowView(row, errorOf(row.agent),
                                          [weak = std::weak_ptr<AppModel>(model_), agent = row.agent](AgentRow::Button button) {
                                              if (const auto model = weak.lock()) model->agents().press(button, agent);
                                          });
            rows_.push_back(view);
            agents_->addRow(view);
        }
    } else {
        // Views and rows pair up by index here, because the comparison has just found the same
        // agents in the same order.
        for (std::size_t i = 0; i < rows.size(); ++i) rows_[i]->display(rows[i], errorOf(rows[i].agent));
    }

    // Only the Codex row ever carries a wait; it stands directly under that row.
    std::optional<std::pair<Agent, AgentLedger::CodexWait>> wait;
    for (const auto& row : rows) {
        if (row.codexWait) wait = std::pair{row.agent, *row.codexWait};
    }
    // Agent and kind are compared together. An unchanged wait keeps its widgets, and with them a
    // focus inside; a change of kind replaces the row, and a wait that has ended only removes it.
    if (wait != shownWait_) {
        if (codexWait_) agents_->removeRow(codexWait_);
        codexWait_ = nullptr;
        shownWait_ = wait;
        if (wait) {
            codexWait_ = makeCodexWait(wait->second);
            const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const AgentRowView* view) { return view->agent() == wait->first; });
            // The old wait row is already out, so a position in rows_ is also the position in the
            // section. For the second agent the distance is 1 and the wait goes in at 2, right
            // after it.
            agents_->insertRow(static_cast<int>(at - rows_.begin()) + 1, codexWait_);
        }
    }
    orderTabs();
}

QWidget* AgentsPane::makeCodexWait(AgentLedger::CodexWait kind) {
    auto* wait = new QWidget;
    auto* waitLayout = new QVBoxLayout(wait);
    waitLayout->setContentsMargins(codexWaitIndent, 0, 0, 0);
    const auto openButton = [this]() -> QWidget* {
        auto* open = new WindowPill(fromStd(Strings::Onboarding::TryOne::openCodex()));
        open->setAutoDefault(false);
        connect(open, &QPushButton::clicked, this, [this] { model_->openCodex(); });
        return open;
    };
    if (kind == AgentLedger::CodexWait::trust)
        waitLayout->addWidget(new CodexTrustSteps(CodexLineLook::pane, openButton));
    else
        waitLayout->addWidget(new CodexPromptLine(CodexLineLook::pane, openButton));
    return wait;
}

// Rows made after the Privacy section, and a wait row put in later, would otherwise come last on Tab.
void AgentsPane::orderTabs() {
    std::vector<QWidget*> chain;
    for (AgentRowView* row : rows_) {
        // Takes the button even when it is hidden, so that it already has its place in the order
        // when a later display shows it.
        chain.push_back(row->buttonPlace());
        // shownWait_ holds a value whenever codexWait_ is set, since rebuildRows sets and resets
        // the two together.
        if (!codexWait_ || row->agent() != shownWait_->first) continue;
        for (auto* widget : codexWait_->findChildren<QWidget*>()) {
            if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
        }
    }
    chain.insert(chain.end(), {prompts_, usage_, erase_});
    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back. Two agent buttons and the three privacy controls make a chain of five and take four
    // calls.
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void AgentsPane::confirmErase() {
    // One confirmation at a time: another request while the box is open does nothing.
    if (confirmation_) return;
    auto* box = new QMessageBox(this);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(fromStd(Strings::Window::Agents::eraseTitle()));
    box->setText(fromStd(Strings::Window::Agents::eraseTitle()));
    box->setInformativeText(fromStd(Strings::Window::Agents::eraseMessage()));
    auto* erase = box->addButton(fromStd(Strings::Window::Agents::erase()), QMessageBox::DestructiveRole);
    auto* cancel = box->addButton(fromStd(Strings::Window::Agents::cancel()), QMessageBox::RejectRole);
    // Return chooses Cancel.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // finished comes however the box is closed, so Cancel, Escape and the erase button all clear
    // the pointer here. The box is still emitting its signal, hence deleteLater and not delete.
    connect(box, &QMessageBox::finished, this, [this, box] {
        confirmation_ = nullptr;
        box->deleteLater();
    });
    connect(box, &QMessageBox::buttonClicked, this, [this, erase](QAbstractButton* clicked) {
        if (clicked != erase) return;
        // The confirmation closes at once; the erase runs after it.
        QTimer::singleShot(0, this, [weak = std::weak_ptr<AppModel>(model_)] {
            // Nothing is erased if the model is gone by then, or if the pane, which is the timer's
            // context, is destroyed first.
            if (const auto model = weak.lock()) model->eraseHistory();
        });
    });
    confirmation_ = box;
    // open returns at once, unlike exec, so the answer arrives through the connections made above.
    box->open();
}

} // namespace brevora
