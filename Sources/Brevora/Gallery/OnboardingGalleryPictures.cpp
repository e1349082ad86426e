/*
 * Draws the onboarding window and the hand-off callout into images in memory and encodes them as
 * PNG. Both render overloads paint from back to front on one canvas: the desktop, a shadow, the
 * content's ground, then what lies on it. The widgets are not shown on screen; they render into
 * images of their own, which are then placed on the canvas. Each widget gets a dark, still view
 * context first, so the result does not follow the desktop's appearance.
 */
#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/Tint.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/MenuBar/MenuBarIcon.hpp"
#include "Brevora/MenuBar/HandOffCalloutView.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

namespace brevora {

namespace {

constexpr QSize windowCanvas(780, 720);
constexpr QSize window(OnboardingWindowController::width, OnboardingWindowController::height);
constexpr double windowRadius = 16;

constexpr QSize calloutCanvas(560, 160);
constexpr double barHeight = 26;
constexpr double barPadding = 14;
constexpr double barSpacing = 18;
constexpr double barGlyph = 16;
constexpr double bubbleRadius = 10;
constexpr double bubbleGap = 10;
constexpr double bubbleTrailing = 60;
// The clock of the drawn bar never moves, whatever moment the callout speaks of.
constexpr const char* barClock = "Wed 21 Oct  14:30";

// A new QImage holds undefined pixels, so it is cleared before anything translucent is painted on
// it.
QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A border stroked inside the shape, so that it stays within whatever the shape clips.
void strokeInside(QPainter& painter, const RoundedShape& shape, const QColor& colour, double width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width. For the 0.5 border
    // that is 0.25, which puts the stroke's outer edge on the shape's own edge.
    painter.drawPath(shape.outset(-width / 2).path());
    painter.restore();
}

// The window's content as the application shows it: the onboarding view with the window's own close control
// at its place over it, over the backdrop standing in for the window's material, cut to the window's rounded
// shape.
QImage windowLayer(OnboardingModel& model, const Gallery::Desktop& desktop, bool grid) {
    QImage layer = blank(window);
    {
        // The inner block ends this painter before the holder renders into the same image, since
        // an image can have only one active painter at a time.
        QPainter painter(&layer);
        desktop.paint(painter, QRectF(QPointF(), QSizeF(window)));
    }
    {
        // A stand-in for the window, never shown: its context is the one the gallery asks for, whatever the
        // desktop's own appearance and settings.
        QWidget holder;
        holder.resize(window);
        // Set before the children are created, so that they can find it from their construction
        // on.
        ViewContext::set(&holder, {.appearance = Appearance::dark, .still = true, .grid = grid});
        // The holder owns the view and the close button and deletes both at the end of this block,
        // so the view stops observing the model before the function returns.
        auto* view = new OnboardingView(model, &holder);
        view->setGeometry(QRect(QPoint(), window));
        auto* close = new OnboardingCloseButton(&holder);
        close->move(OnboardingWindowController::closePlace());
        // The view covers the whole holder, so the button has to be above it.
        close->raise();
        // DrawChildren alone leaves out the holder's own background, which would otherwise cover
        // the desktop painted before.
        holder.render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillPath(RoundedShape{QRectF(QPointF(), QSizeF(window)), windowRadius}.path(), Qt::black);
    return layer;
}

} // namespace

std::optional<QByteArray> OnboardingGallery::render(OnboardingModel& model,
                                                  const Gallery::Desktop& desktop, bool grid) {
    QImage canvas = blank(windowCanvas);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    desktop.paintSharp(painter, QRectF(QPointF(), QSizeF(windowCanvas)));
    // Centres the window on the canvas. Dividing by 2.0 keeps the half pixel when the difference
    // is odd.
    const QRectF frame(QPointF((windowCanvas.width() - window.width()) / 2.0,
                               (windowCanvas.height() - window.height()) / 2.0),
                       QSizeF(window));
    const RoundedShape shape{frame, windowRadius};
    // Painted before the window layer, which covers its middle; the shift of 30 lets more of it
    // show below the window than above.
    SoftShadow::paint(painter, {frame.translated(0, 30), windowRadius}, QColor::fromRgbF(0, 0, 0, 0.55), 45);
    painter.drawImage(frame.topLeft(), windowLayer(model, desktop, grid));
    strokeInside(painter, shape, QColor::fromRgbF(1, 1, 1, 0.16), 0.5);
    // The painter has to be finished with the canvas before the image is encoded.
    painter.end();
    return GalleryFiles::png(canvas);
}

std::optional<QByteArray> OnboardingGallery::render(const OnboardingCopy::Callout& callout,
                                                  const Gallery::Desktop& desktop) {
    QImage canvas = blank(calloutCanvas);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    const double width = calloutCanvas.width();
    desktop.paintSharp(painter, QRectF(QPointF(), QSizeF(calloutCanvas)));

    // The drawn bar: the tray icon's glyph and the clock at its trailing end.
    painter.fillRect(QRectF(0, 0, width, barHeight), QColor::fromRgbF(0, 0, 0, 0.3));
    const QFont font = systemFont(13, QFont::Medium);
    const QString clock = QString::fromUtf8(barClock);
    const double clockWidth = QFontMetricsF(font).horizontalAdvance(clock);
    // The width is measured with the font used for drawing, so the text ends exactly barPadding
    // from the edge: 560 - 14 = 546. The icon is placed from this rectangle's left side and moves
    // with the text's width.
    const QRectF clockRect(width - barPadding - clockWidth, 0, clockWidth, barHeight);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(clockRect, Qt::AlignLeft | Qt::AlignVCenter, clock);
    // A glyph that could not be loaded is left out and the bar keeps its clock. When present, it
    // is 16 high in a bar of 26, so it starts at 5.
    if (const QImage glyph = MenuBarIcon::key(1, resourceDirectory()); !glyph.isNull())
        painter.drawImage(
            QRectF(clockRect.left() - barSpacing - barGlyph, (barHeight - barGlyph) / 2, barGlyph, barGlyph),
            Tint::tinted(glyph, Qt::white));

    // The bubble hangs under the icon.
    HandOffCalloutView view(callout.title, callout.line);
    ViewContext::set(&view, {.appearance = Appearance::dark, .still = true});
    const QSizeF size = view.size();
    // The right edge is fixed at 560 - 60 = 500 and the top at 26 + 10 = 36, so a wider callout
    // grows to the left.
    const QRectF bubble(QPointF(width - bubbleTrailing - size.width(), barHeight + bubbleGap), size);
    SoftShadow::paint(painter, {bubble.translated(0, 8), bubbleRadius}, QColor::fromRgbF(0, 0, 0, 0.4), 16);
    painter.fillPath(RoundedShape{bubble, bubbleRadius}.path(), QColor::fromRgbF(0.15, 0.15, 0.15, 0.94));
    strokeInside(painter, {bubble, bubbleRadius}, QColor::fromRgbF(1, 1, 1, 0.12), 0.5);
    // The callout's content is rendered on a transparent image without the widget's background, so
    // the bubble painted above stays visible behind the text.
    QImage content = blank(view.size());
    view.render(&content, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.drawImage(bubble.topLeft(), content);
    painter.end();
    return GalleryFiles::png(canvas);
}

} // namespace brevora
