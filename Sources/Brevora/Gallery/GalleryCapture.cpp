/*
 * Turns a live widget into a picture. The look is set before the window is shown, the window is
 * then laid out and painted off screen, and the grab is flattened onto an opaque colour by
 * GalleryAll::overBackground.
 */
#include "Brevora/Gallery/GalleryCapture.hpp"

#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

#include <QEventLoop>
#include <QLayout>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace brevora {

std::optional<Appearance> GalleryCapture::appearanceNamed(std::string_view name) {
    if (name == "light") return Appearance::light;
    if (name == "dark") return Appearance::dark;
    return std::nullopt;
}

QImage GalleryCapture::capture(QWidget& window, Appearance appearance, std::chrono::milliseconds settle) {
    ViewContext context = ViewContext::of(&window);
    context.appearance = appearance;
    ViewContext::set(&window, context);
    window.setPalette(paletteOf(appearance));
    // Shown as far as Qt is concerned, so it lays out and paints, but no native window is made.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    // Layout, paint and timer events run only inside an event loop, so this local one gives them
    // the settle time before the grab.
    QEventLoop settling;
    QTimer::singleShot(settle, &settling, &QEventLoop::quit);
    settling.exec();
    if (window.layout()) window.layout()->activate();
    const QPixmap grabbed = window.grab();
    window.hide();
    if (grabbed.isNull()) return {};
    return GalleryAll::overBackground(grabbed.toImage(), QSizeF(window.size()), appearance);
}

} // namespace brevora
