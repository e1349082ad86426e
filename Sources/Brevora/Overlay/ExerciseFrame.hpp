#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QSizeF>

#include "BrevoraCore/Support/Date.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/OverlayView.hpp"

namespace brevora {

class ExerciseFigure;
class ExerciseSession;
class OverlayHover;
class StatusLine;

// The whole exercise screen for one moment: the backdrop, the column (the exercise block with figure, title, cue and
// done row, over the status line) 3 % of the height above the centre, and over it the snooze confirmation or the
// ending line. It moves the block while Esc is held, cross-fades a swap, and lets the column leave after a snooze or
// an ending; every move is a function of `now` and the session's dates.
class ExerciseFrame final : public OverlayView {
public:
    struct Input {
        std::shared_ptr<ExerciseSession> session;
        Date now{};
        OverlayLook look{};
        bool live = false;
        QSizeF size{};
        std::string stopMessage{};
        // The figures of the current and the previous card; either may be null.
        const ExerciseFigure* figure = nullptr;
        const ExerciseFigure* previousFigure = nullptr;
        OverlayHover* hover = nullptr;
        // How far the entrance has come: 1 once the view has appeared.
        double entrance = 1;
        // Off when the host draws the backdrop itself, from a cache.
        bool paintsBackdrop = true;
        // While the status line's content changes: the line that leaves, and how far the change has come (0 to 1,
        // on its curve). The new line fades in as the old one fades out.
        std::shared_ptr<const StatusLine> leavingStatus{};
        double statusChange = 1;
    };

    static constexpr double figureShare = 0.27;
    static constexpr double smallestFigure = 200;
    static constexpr double largestFigure = 320;
    static constexpr double raise = 0.03;
    static constexpr double sidePadding = 24;
    static constexpr double rowGap = 40;
    static constexpr double statusGap = 24;
    static constexpr double statusHeight = 46;
    static constexpr double entranceDrop = 10;

    static double figureSize(double height);

    explicit ExerciseFrame(Input input);
    ~ExerciseFrame() override;

    QSizeF size() const override { return input_.size; }
    void paint(QPainter& painter, const std::string& pressed) const override;
    std::vector<OverlayRegion> regions() const override;

    // In the frame's coordinates, as drawn at rest.
    QRectF columnRect() const;
    // Everything but the backdrop that this frame draws, with room for focus rings and sparks.
    QRectF movingRect() const;
    double entrance() const { return input_.entrance; }
    QRectF figureRect() const;
    // The current exercise's done row, with room for its focus ring.
    QRectF rowRect() const;
    // The current exercise's done pill, where the countdown's bar runs, with room for its antialiased edge.
    QRectF countdownRect() const;
    std::optional<QRectF> glyphRect() const;
    QRectF titleRect() const;
    QRectF cueRect() const;
    // What assistive technology reads of the frame beside its regions.
    QString titleLabel() const;
    // The cue as one sentence: the switch-sides cue while it shows.
    QString cueLabel() const;
    QString statusSpoken() const;
    QString keyLabel() const;
    // The snooze confirmation's or the ending line's sentence while one shows.
    std::optional<QString> overLabel() const;
    // The block's opacity and scale while Esc is held.
    double blockOpacity() const { return blockOpacity_; }
    double blockScale() const { return blockScale_; }
    const std::shared_ptr<const StatusLine>& statusLine() const;
    // How far a change of the status line has come: 1 when none runs.
    double statusChange() const;

private:
    struct Layout;
    // Maps a shape from the current unit's row to the frame.
    void paintUnit(QPainter& painter, bool current, const std::string& pressed) const;

    Input input_;
    std::unique_ptr<Layout> layout_;
    double blockOpacity_ = 1;
    double blockScale_ = 1;
};

} // namespace brevora
