#pragma once

#include <functional>

#include <QWidget>

namespace brevora {

// The onboarding window's own close control, at the trailing end of its title band: a cross in a faint circle,
// drawn like the change sheet's, named "Close" for the screen reader. It takes no keyboard focus: the window's
// keys belong to the onboarding model.
class OnboardingCloseButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 26;
    static constexpr double glyph = 8;

    explicit OnboardingCloseButton(QWidget* parent = nullptr);

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace brevora
