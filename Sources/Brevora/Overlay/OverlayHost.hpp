#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "Brevora/Overlay/OverlayView.hpp"

namespace brevora {

// Shows an overlay view: builds its frame, paints it, and routes the pointer to its regions. A press and a
// release inside the same clickable region run its action; the pointer's arrivals and leaves reach the regions
// that track it. Main thread only.
class OverlayHost : public QWidget {
public:
    using Build = std::function<std::unique_ptr<OverlayView>()>;

    explicit OverlayHost(Build build, QWidget* parent = nullptr);

    // Builds the frame again, because the state behind it changed or time moved on. A tracked region that
    // appears is checked against the resting pointer; one that went away while the pointer was on it reports its
    // leave one event-loop turn later.
    // `dirty`: the only part of the view that changed, when that is known.
    void refresh(std::optional<QRectF> dirty = std::nullopt);
    const OverlayView& view() const { return *view_; }
    const std::vector<OverlayRegion>& regions() const { return regions_; }

protected:
    // After each `refresh`, with the new frame in place.
    virtual void rebuilt() {}
    // The key of the region held down by the pointer, empty when none is.
    const std::string& pressedKey() const { return pressed_; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Tracker {
        OverlayPointerTracking tracking;
        QPainterPath shape;
        // Where the pointer was at the last event, by geometry alone.
        bool pointerIn = false;
        // An arrival was reported and no leave since.
        bool inside = false;
        // The pointer rested here when the region appeared: arrivals wait until it has left once.
        bool waitsForExit = false;
        // At least one pointer event has reached the region.
        bool tracked = false;
    };

    void pointerAt(std::optional<QPointF> position);
    void checkArrival(Tracker& tracker) const;
    const OverlayRegion* clickable(QPointF position) const;

    Build build_;
    std::unique_ptr<OverlayView> view_;
    std::vector<OverlayRegion> regions_;
    std::map<std::string, Tracker> trackers_;
    std::optional<QPointF> pointer_;
    std::string pressed_;
};

} // namespace brevora
