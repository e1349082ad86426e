#pragma once

#include <QCheckBox>

namespace brevora {

// The panes' on/off switch: the onboarding window's switch (a 42 by 25 capsule track, a knob that sits 17 further
// along when on) in the settings window's look, the track in the accent when on. It stays a check box to the
// toolkit, so it is clicked, toggled by Space and read by assistive technology as one; it draws no text.
class WindowSwitch final : public QCheckBox {
public:
    static constexpr double trackWidth = 42;
    static constexpr double trackHeight = 25;
    static constexpr double travel = 17;

    explicit WindowSwitch(const QString& spokenName, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace brevora
