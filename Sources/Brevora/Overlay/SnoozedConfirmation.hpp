#pragma once

#include "BrevoraCore/Session/SnoozeCopy.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/TextBlock.hpp"

namespace brevora {

// The confirmation of a snooze, `t` seconds after it: a crescent moon, "Snoozed" or "Paused", and until when, fading
// in after 0.14 s. Takes no clicks; spoken as one sentence.
class SnoozedConfirmation {
public:
    static constexpr double moonSize = 34;

    SnoozedConfirmation(const SnoozeCopy& copy, double t, OverlayLook look);

    QSizeF size() const;
    // Drawn centred on a point.
    void paint(QPainter& painter, QPointF centre) const;
    const QString& accessibleLabel() const { return label_; }

private:
    TextBlock title_;
    TextBlock detail_;
    QColor detailColour_;
    QString label_;
    double opacity_;
    double scale_;
    double rise_;
};

} // namespace brevora
