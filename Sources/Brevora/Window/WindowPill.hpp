#pragma once

#include <QPushButton>

namespace brevora {

// The panes' push button as the onboarding window draws its buttons: a capsule with the title in the design's font,
// quiet by default and in the accent when it is the default button. Small pills (the sidebar's footer, notices)
// take the callout size. Still a push button to the toolkit: clicked, focused and read as one.
class WindowPill final : public QPushButton {
public:
    enum class Size { regular, small };

    static constexpr double regularHeight = 26;
    static constexpr double smallHeight = 22;
    static constexpr double padding = 14;

    explicit WindowPill(const QString& title, Size size = Size::regular, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Size size_;
};

} // namespace brevora
