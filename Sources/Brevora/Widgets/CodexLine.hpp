#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "Brevora/Widgets/CodexLineLook.hpp"
#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// One line of the Codex instructions in either look: plain spans and commands side by side on their first
// baseline, never wrapped, the end elided when the width runs out. A command is monospaced, and in the
// onboarding look set on a faint chip. Read as one element in the pane look; hidden in the onboarding look.
class CodexLine final : public QWidget, public AccessibleItem {
public:
    struct Span {
        QString text;
        bool command = false;
    };

    CodexLine(CodexLineLook look, std::vector<Span> spans, double spacing, QWidget* parent = nullptr);

    QString plainText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CodexLineLook look_;
    std::vector<Span> spans_;
    double spacing_;
};

} // namespace brevora
