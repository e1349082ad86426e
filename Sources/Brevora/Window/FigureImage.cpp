#include "Brevora/Window/FigureImage.hpp"

#include <QImage>
#include <QPainter>

#include "Brevora/Window/FigureCache.hpp"
#include "Brevora/Kit/WindowLook.hpp"

namespace brevora {

FigureImage::FigureImage(std::optional<std::string> figure, int size, QWidget* parent)
    : QWidget(parent), figure_(std::move(figure)) {
    setFixedSize(size, size);
    Accessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FigureImage::paintEvent(QPaintEvent*) {
    if (!figure_) return;
    const QImage* mask = FigureCache::templateStill(*figure_);
    if (!mask) return;
    QImage tinted(mask->size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tint(&tinted);
        tint.drawImage(0, 0, *mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), WindowLook::of(this).primary);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fitted, aspect kept, centred.
    const QSizeF fitted = QSizeF(tinted.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter.drawImage(target, tinted);
}

} // namespace brevora
