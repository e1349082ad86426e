#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "Brevora/Widgets/CodexLineLook.hpp"
#include "BrevoraCore/Onboarding/TryOneCopy.hpp"

namespace brevora {

class CodexLine;

// The numbered steps that make Codex trust our hooks, one line each; the first step's row ends with the open
// button its caller makes. Holds no state.
class CodexTrustSteps final : public QWidget {
public:
    using OpenButton = std::function<QWidget*()>;

    CodexTrustSteps(CodexLineLook look, OpenButton openButton, QWidget* parent = nullptr);
    // The steps given: a list without a step 1 has no button.
    CodexTrustSteps(CodexLineLook look, OpenButton openButton,
                    const std::vector<OnboardingCopy::TryOne::CodexStep>& steps, QWidget* parent = nullptr);

    const std::vector<CodexLine*>& lines() const { return lines_; }
    QWidget* openButton() const { return button_; }

private:
    std::vector<CodexLine*> lines_;
    QWidget* button_ = nullptr;
};

} // namespace brevora
