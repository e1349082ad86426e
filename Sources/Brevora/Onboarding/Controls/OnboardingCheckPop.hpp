#pragma once

#include <optional>

#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

// A ticked round check that pops in from `at`: it grows from 0.4 past full size and settles over 0.42 s while it
// fades in (only the fade, over 0.2 s, with Reduce Motion). Without a moment, drawn still, or once the pop is over
// it is the plain check. It asks for frames only while it pops. The widget leaves room around the check for the
// overshoot; `checkRect` is where the check rests. The row that holds it speaks for it.
class OnboardingCheckPop final : public QWidget, public AccessibleItem {
public:
    OnboardingCheckPop(std::optional<Date> at, double size, QWidget* parent = nullptr);

    void setAt(std::optional<Date> at);
    std::optional<Date> at() const { return at_; }
    QRectF checkRect() const;
    // As drawn now.
    double scale() const;
    double opacity() const;
    bool pops() const;

    AccessibleFacts accessibleFacts() const override { return {}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double elapsed() const;
    void refresh();
    void frame();

    std::optional<Date> at_;
    double size_;
    double margin_;
    FrameDemand frames_;
};

} // namespace brevora
