#pragma once

#include <optional>

#include "BrevoraCore/Support/Date.hpp"

#include "Brevora/Widgets/FrameDemand.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// A piece that may pulse slowly: full at the start of each 1.2 s, 0.4 halfway, counted from when the piece was
// made. It asks for frames (at most 30 a second) only while it pulses: not when inactive, with Reduce Motion or
// drawn still.
class OnboardingPulsing : public OnboardingPiece {
public:
    explicit OnboardingPulsing(bool pulsing, QWidget* parent = nullptr);

    void setPulsing(bool pulsing);
    // The content's opacity now.
    double pulseOpacity() const;
    bool pulses() const;

protected:
    virtual void paintContent(QPainter& painter) = 0;
    void paintPiece(QPainter& painter) final;
    void showEvent(QShowEvent* event) override;

private:
    // Starts or stops the frames as the flags and the window's settings say.
    void refresh();
    void frame();

    bool pulsing_;
    std::optional<Date> start_;
    Date lastFrame_{};
    FrameDemand frames_;
};

} // namespace brevora
