#include "Brevora/Overlay/OverlayPanel.hpp"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "Brevora/Services/WindowBlur.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

namespace {

// Everything the panel shows, so that one opacity fades all of it: the ink, and on a secondary panel the backdrop.
class PanelSurface final : public QWidget {
public:
    PanelSurface(QWidget* parent, bool paintsBackdrop, bool blurred)
        : QWidget(parent), paintsBackdrop_(paintsBackdrop), blurred_(blurred) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        QColor ink = OverlayStyle::ink;
        if (blurred_) ink.setAlphaF(float(OverlayPanel::inkOpacity));
        painter.fillRect(rect(), ink);
        if (paintsBackdrop_) Backdrop{}.paint(painter, QRectF(rect()), ViewContext::of(this).desktop);
    }

private:
    const bool paintsBackdrop_;
    const bool blurred_;
};

Qt::WindowFlags panelFlags(bool isPrimary) {
    // A tool window stays out of the taskbar and the window switcher.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!isPrimary) flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

} // namespace

OverlayPanel::OverlayPanel(bool isPrimary, QRect geometry, QScreen* screen, bool translucent,
                           std::shared_ptr<WindowBlur> blur)
    : QWidget(nullptr, panelFlags(isPrimary)), isPrimary_(isPrimary), translucent_(translucent),
      blur_(translucent ? std::move(blur) : nullptr), surface_(new PanelSurface(this, !isPrimary, blur_ != nullptr)) {
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_ShowWithoutActivating, !isPrimary);
    if (isPrimary) setFocusPolicy(Qt::StrongFocus);
    if (screen) {
        create();
        windowHandle()->setScreen(screen);
    }
    setGeometry(geometry);
    // A Wayland compositor places windows itself: only a full-screen window lands on the screen it names, over all
    // of it and above the windows there.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) setWindowState(Qt::WindowFullScreen);
    surface_->setGeometry(rect());
}

void OverlayPanel::setVisible(bool visible) {
    const bool wasVisible = isVisible();
    QWidget::setVisible(visible);
    // A Wayland window has its surface only while it is shown, and gets a new one each time it comes back.
    if (!visible || wasVisible || !blur_ || !windowHandle()) return;
    blur_->blurBehind(*windowHandle());
    // The blur takes effect with the next frame the window hands the compositor.
    update();
}

void OverlayPanel::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (!content) return;
    content->setParent(surface_);
    content->setGeometry(surface_->rect());
    content->show();
}

void OverlayPanel::setOpacity(double opacity) {
    if (!translucent_) return;
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_ && (fade_ != nullptr) == (opacity < 1)) return;
    opacity_ = opacity;
    // At full opacity the effect goes: it draws the surface through an offscreen image on every repaint.
    if (opacity >= 1) {
        surface_->setGraphicsEffect(nullptr);
        fade_ = nullptr;
        return;
    }
    if (!fade_) {
        fade_ = new QGraphicsOpacityEffect(surface_);
        surface_->setGraphicsEffect(fade_);
    }
    fade_->setOpacity(opacity);
}

void OverlayPanel::passInputThrough() {
    // On the window itself: changing a shown widget's window flags would hide it.
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowTransparentForInput, true);
    surface_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

bool OverlayPanel::passesInputThrough() const {
    const QWindow* window = windowHandle();
    return window && window->flags().testFlag(Qt::WindowTransparentForInput);
}

void OverlayPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    surface_->setGeometry(rect());
    if (content_) content_->setGeometry(surface_->rect());
}

} // namespace brevora
