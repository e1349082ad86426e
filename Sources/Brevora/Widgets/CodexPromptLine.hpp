#pragma once

#include <functional>

#include <QWidget>

#include "Brevora/Widgets/CodexLineLook.hpp"

namespace brevora {

class CodexLine;

// The one instruction left once Codex trusts our hooks: open it and send a prompt, with the caller's open button.
class CodexPromptLine final : public QWidget {
public:
    using OpenButton = std::function<QWidget*()>;

    CodexPromptLine(CodexLineLook look, const OpenButton& openButton, QWidget* parent = nullptr);

    CodexLine* line() const { return line_; }
    QWidget* openButton() const { return button_; }

private:
    CodexLine* line_;
    QWidget* button_ = nullptr;
};

} // namespace brevora
