#include "Brevora/Overlay/ExerciseFigure.hpp"

#include <QPainter>
#include <QSvgRenderer>

#include "Brevora/Overlay/ExerciseAssets.hpp"

namespace brevora {

ExerciseFigure::ExerciseFigure(std::string figure, bool animated, std::optional<std::filesystem::path> folder,
                               QObject* parent)
    : QObject(parent), figure_(std::move(figure)), folder_(folder ? std::move(folder) : ExerciseAssets::directory()) {
    load(animated);
}

ExerciseFigure::~ExerciseFigure() = default;

ExerciseFigure::Shows ExerciseFigure::shows() const {
    if (renderer_) return Shows::animated;
    return still_ ? Shows::still : Shows::nothing;
}

void ExerciseFigure::load(bool animated) {
    animated_ = animated;
    const auto text = animated ? ExerciseAssets::animatedSVG(figure_, folder_) : std::nullopt;
    if (text && text == loaded_ && renderer_) return;
    loaded_ = text;
    renderer_.reset();
    if (text) {
        auto renderer = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(ExerciseAssets::inWhite(*text)));
        if (renderer->isValid()) {
            connect(renderer.get(), &QSvgRenderer::repaintNeeded, this, &ExerciseFigure::repaintNeeded);
            renderer_ = std::move(renderer);
            still_.reset();
            return;
        }
        loaded_.reset();
    }
    if (!still_) still_ = ExerciseAssets::still(figure_, folder_);
}

void ExerciseFigure::paint(QPainter& painter, const QRectF& square) const {
    if (renderer_) {
        QSizeF size = renderer_->defaultSize();
        if (size.isEmpty()) size = square.size();
        size.scale(square.size(), Qt::KeepAspectRatio);
        QRectF target({}, size);
        target.moveCenter(square.center());
        renderer_->render(&painter, target);
        return;
    }
    if (!still_) return;
    QSizeF size = still_->size();
    size.scale(square.size(), Qt::KeepAspectRatio);
    QRectF target({}, size);
    target.moveCenter(square.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *still_);
    painter.restore();
}

} // namespace brevora
