/*
 * Paints the figure through the cache, taking the primary colour at each paint rather than at
 * construction, and lets mouse events pass to whatever lies behind it.
 */
#include "Brevora/Window/FigureImage.hpp"

#include <QPainter>

#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Overlay/FigureCache.hpp"

namespace brevora {

FigureImage::FigureImage(std::optional<std::string> figure, int size, QWidget* parent)
    : QWidget(parent), figure_(std::move(figure)) {
    setFixedSize(size, size);
    Accessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FigureImage::paintEvent(QPaintEvent*) {
    if (!figure_) return;
    QPainter painter(this);
    FigureCache::paint(painter, *figure_, QRectF(rect()), MainWindowStyle::of(this).primary);
}

} // namespace brevora
