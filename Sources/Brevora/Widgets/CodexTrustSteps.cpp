/*
 * Turns a list of steps into a column of rows, all built in the constructor; the shorter
 * constructor hands the standard steps to the longer one. Each row is a CodexLine of number,
 * lead-in, command and ending, and an empty part takes no room there. The lines are also listed in
 * the order of the steps. Qt parents own the lines and the button, so the pointers kept here own
 * nothing.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Widgets/CodexTrustSteps.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Brevora/Widgets/CodexLine.hpp"

namespace brevora {

namespace {

constexpr int rowSpacing = 8;
constexpr int minimumGap = 8;
constexpr double spanSpacing = 4;
constexpr int onboardingRowHeight = 20;
constexpr int paneStepSpacing = 6;

QString text(const std::string& value) { return QString::fromStdString(value); }

} // namespace

CodexTrustSteps::CodexTrustSteps(CodexLineLook look, OpenButton openButton, QWidget* parent)
    : CodexTrustSteps(look, std::move(openButton), OnboardingCopy::TryOne::codexSteps(), parent) {}

CodexTrustSteps::CodexTrustSteps(CodexLineLook look, OpenButton openButton,
                                 const std::vector<OnboardingCopy::TryOne::CodexStep>& steps, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Onboarding rows have a fixed height of 20 and no gap, so three steps stand 60 high; in the
    // pane the rows keep their natural height, 6 apart.
    column->setSpacing(look == CodexLineLook::pane ? paneStepSpacing : 0);
    for (const auto& step : steps) {
        auto* row = new QHBoxLayout;
        row->setSpacing(rowSpacing);
        // `before` stays as written; the words after the command get typographic quotes.
        auto* line = new CodexLine(look,
                                   {{text(std::to_string(step.number) + "."), false},
                                    {text(step.before), false},
                                    {text(step.command), true},
                                    {text(ScreenTypography::set(step.after)), false}},
                                   spanSpacing);
        lines_.push_back(line);
        row->addWidget(line, 1, Qt::AlignVCenter);
        // Checking button_ keeps the factory to one call even if two steps carry the number 1.
        if (step.number == 1 && openButton && !button_) {
            button_ = openButton();
            row->addSpacing(minimumGap);
            row->addWidget(button_, 0, Qt::AlignVCenter);
        }
        auto* holder = new QWidget(this);
        // The row has no parent until now; setting it on the holder gives the holder the line and
        // the button as children.
        holder->setLayout(row);
        row->setContentsMargins(0, 0, 0, 0);
        if (look == CodexLineLook::onboarding) holder->setFixedHeight(onboardingRowHeight);
        column->addWidget(holder);
    }
}

} // namespace brevora
