#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QObject>
#include <QRectF>

class QPainter;
class QSvgRenderer;

namespace brevora {

// One exercise's figure, kept while the figure's name stays on screen: the animated figure playing on the SVG
// renderer's own clock, else the still one tinted white, else nothing (an empty square). A missing file only falls
// back; nothing is reported. Main thread only.
class ExerciseFigure final : public QObject {
    Q_OBJECT
public:
    enum class Shows { animated, still, nothing };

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
    std::string figure_;
    std::optional<std::filesystem::path> folder_;
    bool animated_ = false;
    std::optional<std::string> loaded_;
    std::unique_ptr<QSvgRenderer> renderer_;
    std::optional<QImage> still_;
};

} // namespace brevora
