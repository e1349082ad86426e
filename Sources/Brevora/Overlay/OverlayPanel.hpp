#pragma once

#include <memory>

#include <QPointer>
#include <QRect>
#include <QWidget>

class QGraphicsOpacityEffect;
class QScreen;

namespace brevora {

class WindowBlur;

// One screen's cover while an exercise is on screen: a frameless top-level window above the others over the
// screen's whole geometry, kept out of the taskbar and the window switcher. The primary panel hosts the exercise
// view and is the only one that takes the keyboard; the others show the backdrop alone. A plain widget, never a
// dialog, which Esc would close; a key it leaves alone makes no sound.
//
// What it shows is painted at an opacity of its own: a window's opacity is the window system's to honour, and the
// offscreen platform ignores it. Without translucent windows the panel is opaque and stays at full opacity: under
// its painting lies the window's own background, not the desktop, so a fade would show an empty grey window.
//
// A translucent panel lets the desk through its ink only where the compositor blurs it: sharp, the windows beneath
// would read through the exercise. Elsewhere its ink is opaque, and the desk shows only while it fades.
class OverlayPanel final : public QWidget {
public:
    // Over the compositor's blur: the ink at this opacity.
    static constexpr double inkOpacity = 0.8;

    // `blur`, on a translucent panel: the compositor's, asked for behind the panel whenever it is shown.
    OverlayPanel(bool isPrimary, QRect geometry, QScreen* screen, bool translucent,
                 std::shared_ptr<WindowBlur> blur = nullptr);

    bool isPrimary() const { return isPrimary_; }
    // Whether the desktop shows through where the panel paints nothing, so that it can fade.
    bool isTranslucent() const { return translucent_; }
    // Whether the blurred desk shows through the ink; otherwise the ink is opaque.
    bool isBlurred() const { return blur_ != nullptr; }
    void setVisible(bool visible) override;
    // The widget that fills the panel above the ink: the exercise view on the primary. The panel owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    double opacity() const { return opacity_; }
    // Ignored on an opaque panel.
    void setOpacity(double opacity);
    // Clicks fall through to the windows beneath, on a panel already shown.
    void passInputThrough();
    bool passesInputThrough() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const bool isPrimary_;
    const bool translucent_;
    const std::shared_ptr<WindowBlur> blur_;
    QWidget* surface_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QPointer<QWidget> content_;
    double opacity_ = 1;
};

} // namespace brevora
