/*
 * Plays an animated figure or shows its still one, and limits how often the SVG has to be
 * rendered. `load` picks the source, and the first paint starts the clock and arms the page timer.
 * Each `turnPage` raises the pose number, arms the timer again and asks for a repaint. `paint`
 * looks for the page among the kept pictures, then at the last picture drawn, and renders only
 * when neither fits. The clock, the timer and the pictures are mutable because painting is const
 * yet drives them.
 */
#include "Brevora/Overlay/ExerciseFigure.hpp"

#include <cmath>

#include <QPainter>
#include <QPaintDevice>
#include <QSvgRenderer>

#include "Brevora/Overlay/ExerciseAssets.hpp"

namespace brevora {

namespace {

// Seconds either side of a key time within which the renderer's clock and the figure's may disagree on the page.
constexpr double pageMargin = 0.004;

} // namespace

ExerciseFigure::ExerciseFigure(std::string figure, bool animated, std::optional<std::filesystem::path> folder,
                               QObject* parent)
    : QObject(parent), figure_(std::move(figure)), folder_(folder ? std::move(folder) : ExerciseAssets::directory()) {
    page_.setSingleShot(true);
    page_.setTimerType(Qt::PreciseTimer);
    connect(&page_, &QTimer::timeout, this, &ExerciseFigure::turnPage);
    load(animated);
}

// Defined here because the header only declares QSvgRenderer, and its owning pointer needs the
// whole type to delete it.
ExerciseFigure::~ExerciseFigure() = default;

ExerciseFigure::Shows ExerciseFigure::shows() const {
    if (renderer_) return Shows::animated;
    return still_ ? Shows::still : Shows::nothing;
}

void ExerciseFigure::load(bool animated) {
    animated_ = animated;
    const auto text = animated ? ExerciseAssets::animatedSVG(figure_, folder_) : std::nullopt;
    if (text && text == loaded_ && renderer_) return;
    // Everything derived from the old text goes together: a kept page or a running clock would
    // otherwise be matched with a new renderer whose animation starts afresh.
    loaded_ = text;
    renderer_.reset();
    timeline_.reset();
    page_.stop();
    playing_.invalidate();
    picture_.reset();
    pages_.clear();
    pagesBytes_ = 0;
    if (text) {
        auto renderer = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(ExerciseAssets::inWhite(*text)));
        if (renderer->isValid()) {
            timeline_ = FigureTimeline::read(*text);
            // Without a timeline nothing tells when the drawing changes, so each repaint request
            // of the renderer counts as a new pose; with one, the timer alone turns the pages.
            if (!timeline_) connect(renderer.get(), &QSvgRenderer::repaintNeeded, this, &ExerciseFigure::turnPage);
            renderer_ = std::move(renderer);
            still_.reset();
            return;
        }
        loaded_.reset();
    }
    // Reached when no animation is wanted or none could be made. A still image already held is not
    // read again.
    if (!still_) still_ = ExerciseAssets::still(figure_, folder_);
}

void ExerciseFigure::paint(QPainter& painter, const QRectF& square) const {
    if (renderer_) {
        QSizeF size = renderer_->defaultSize();
        if (size.isEmpty()) size = square.size();
        size.scale(square.size(), Qt::KeepAspectRatio);
        QRectF target({}, size);
        target.moveCenter(square.center());
        if (!playing_.isValid()) {
            playing_.start();
            awaitPage();
        }
        // Drawn at an opacity or scaled, strokes that overlap would blend otherwise than one picture of them does.
        const QTransform world = painter.worldTransform();
        const QPaintDevice* device = painter.device();
        if (painter.opacity() < 1 || world.type() > QTransform::TxTranslate || !device) {
            renderer_->render(&painter, target);
            return;
        }
        // The picture's pixels are the painter's: its corner on a whole pixel, what lies inside at the fraction of a
        // pixel the figure stands at.
        const double ratio = device->devicePixelRatioF();
        // At a ratio of 2 a left edge at 100.25 falls on pixel 200.5: the picture starts at pixel
        // 200 and the figure is drawn half a pixel into it.
        const QRectF onPixels = (world * QTransform::fromScale(ratio, ratio)).mapRect(target);
        const QRect covered = onPixels.toAlignedRect();
        const QTransform placed =
            world * QTransform::fromScale(ratio, ratio) * QTransform::fromTranslate(-covered.x(), -covered.y());
        const auto copy = [&](const QImage& image) {
            painter.save();
            // With the world transform cleared the corner is given in device-independent units,
            // hence the division by the ratio; the image carries the same ratio, so its pixels
            // land one to one.
            painter.setWorldTransform(QTransform());
            painter.drawImage(QPointF(covered.topLeft()) / ratio, image);
            painter.restore();
        };
        std::optional<std::vector<long>> page;
        if (timeline_) page = timeline_->pageAt(double(playing_.nsecsElapsed()) / 1e9, pageMargin);
        if (page) {
            if (pagesPlaced_ != placed || pagesTarget_ != target) {
                pages_.clear();
                pagesBytes_ = 0;
                pagesPlaced_ = placed;
                pagesTarget_ = target;
            }
            if (const auto kept = pages_.find(*page); kept != pages_.end()) {
                copy(kept->second);
                return;
            }
        }
        // Serves repaints between two turns, also when no page could be named; a new pose or
        // another placement makes the picture stale.
        if (!picture_ || picture_->pose != pose_ || picture_->transform != placed || picture_->target != target ||
            picture_->image.size() != covered.size()) {
            Picture picture{QImage(covered.size(), QImage::Format_ARGB32_Premultiplied), placed, target, pose_};
            picture.image.fill(Qt::transparent);
            QPainter onPicture(&picture.image);
            onPicture.setRenderHints(painter.renderHints());
            onPicture.setTransform(placed);
            renderer_->render(&onPicture, target);
            onPicture.end();
            picture.image.setDevicePixelRatio(ratio);
            picture_ = std::move(picture);
        }
        // A picture of 600 by 600 pixels takes 1,440,000 bytes, so five pages fit in the 8,388,608
        // allowed; the others are rendered when their turn comes. The kept image shares its pixels
        // with `picture_`.
        if (page && pagesBytes_ + picture_->image.sizeInBytes() <= pagesKept) {
            pages_.emplace(*page, picture_->image);
            pagesBytes_ += picture_->image.sizeInBytes();
        }
        copy(picture_->image);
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

void ExerciseFigure::turnPage() {
    ++pose_;
    // The timer fires once per start, so without this call a flipbook would stop after one page.
    awaitPage();
    Q_EMIT repaintNeeded();
}

// Does nothing before the first paint, without a timeline, or when no further change comes. With
// the next change at 1.5 s and 1.2005 s elapsed, 0.2995 + 0.008 s makes 307.5 ms, rounded up to
// 308.
void ExerciseFigure::awaitPage() const {
    if (!timeline_ || !playing_.isValid()) return;
    const double elapsed = double(playing_.nsecsElapsed()) / 1e9;
    const auto next = timeline_->nextChange(elapsed);
    if (!next) return;
    // A little past the key time: the renderer counts its clock in whole milliseconds, and a page is kept only
    // once both clocks are surely past it.
    page_.start(int(std::ceil((*next - elapsed + 2 * pageMargin) * 1000)));
}

} // namespace brevora
