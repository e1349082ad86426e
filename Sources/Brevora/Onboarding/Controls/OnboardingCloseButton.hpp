#pragma once

#include <functional>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// The onboarding window's own close control, at the trailing end of its title band: a cross in a faint circle,
// drawn like the change sheet's, a button named "Close" for the screen reader, which can press it. It takes no
// keyboard focus: the window's keys belong to the onboarding model.
class OnboardingCloseButton final : public QWidget, public AccessibleItem {
    Q_OBJECT
public:
    static constexpr int side = 26;
    static constexpr double glyph = 8;

    explicit OnboardingCloseButton(QWidget* parent = nullptr);

    std::function<void()> onClick;

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace brevora
