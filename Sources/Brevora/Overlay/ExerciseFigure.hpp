#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <QTransform>

#include "Brevora/Overlay/FigureTimeline.hpp"

class QPainter;
class QSvgRenderer;

namespace brevora {

// One exercise's figure, kept while the figure's name stays on screen: the animated figure playing on the SVG
// renderer's own clock, else the still one tinted white, else nothing (an empty square). A missing file only falls
// back; nothing is reported. Main thread only.
//
// The animated figure is drawn once for each pose into a picture at the painter's pixels and copied from there:
// a flipbook asks for a repaint only when its timeline turns a page, any other figure at every tick of its renderer.
// A flipbook keeps the pictures of its pages, as many as fit in `pagesKept` bytes, until it is placed anew.
class ExerciseFigure final : public QObject {
    Q_OBJECT
public:
    enum class Shows { animated, still, nothing };

    static constexpr qsizetype pagesKept = 8 * 1024 * 1024;

    ExerciseFigure(std::string figure, bool animated,
                   std::optional<std::filesystem::path> folder = std::nullopt, QObject* parent = nullptr);
    ~ExerciseFigure() override;

    const std::string& figure() const { return figure_; }
    bool animated() const { return animated_; }
    Shows shows() const;
    // The animated figure's renderer while one plays.
    QSvgRenderer* renderer() const { return renderer_.get(); }

    // Reads the files again: an animated text equal to the one playing keeps its renderer, and so its phase.
    void load(bool animated);
    // Centred in `square`, scaled to fit.
    void paint(QPainter& painter, const QRectF& square) const;

Q_SIGNALS:
    // The animated figure moved on: only its square needs drawing again.
    void repaintNeeded();

private:
    // The animated figure as drawn for one pose, and how it was placed on the painter's pixels.
    struct Picture {
        QImage image;
        QTransform transform;
        QRectF target;
        std::uint64_t pose = 0;
    };

    void turnPage();
    void awaitPage() const;

    std::string figure_;
    std::optional<std::filesystem::path> folder_;
    bool animated_ = false;
    std::optional<std::string> loaded_;
    std::unique_ptr<QSvgRenderer> renderer_;
    std::optional<QImage> still_;
    std::optional<FigureTimeline> timeline_;
    // Counts the moments the animated picture may have changed at.
    std::uint64_t pose_ = 0;
    // Started with the renderer's own animation clock, which starts at its first drawing.
    mutable QElapsedTimer playing_;
    mutable QTimer page_;
    mutable std::optional<Picture> picture_;
    mutable std::map<std::vector<long>, QImage> pages_;
    mutable QTransform pagesPlaced_;
    mutable QRectF pagesTarget_;
    mutable qsizetype pagesBytes_ = 0;
};

} // namespace brevora
