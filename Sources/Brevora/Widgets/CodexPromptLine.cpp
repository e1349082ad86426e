/*
 * Builds a row once, in the constructor: a CodexLine of one plain span takes all the spare width,
 * and the button follows when the caller passes a factory. With an empty factory openButton()
 * stays null and the line has the row to itself.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Widgets/CodexPromptLine.hpp"

#include <QHBoxLayout>

#include "Brevora/Widgets/CodexLine.hpp"

namespace brevora {

namespace {
constexpr int spacing = 8;
constexpr int onboardingHeight = 22;
} // namespace

CodexPromptLine::CodexPromptLine(CodexLineLook look, const OpenButton& openButton, QWidget* parent)
    : QWidget(parent),
      line_(new CodexLine(
          look,
          {{QString::fromStdString(ScreenTypography::set(Strings::Onboarding::TryOne::codexSendAPrompt())), false}},
          0)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(line_, 1, Qt::AlignVCenter);
    if (openButton) {
        button_ = openButton();
        // Comes on top of the row's own spacing, so the button stands 8 + 8 = 16 from the line.
        row->addSpacing(spacing);
        row->addWidget(button_, 0, Qt::AlignVCenter);
    }
    if (look == CodexLineLook::onboarding) setFixedHeight(onboardingHeight);
}

} // namespace brevora
