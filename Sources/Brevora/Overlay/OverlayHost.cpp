/*
 * Shows a view that `build_` makes afresh for every refresh, and turns mouse events into calls on
 * the regions that view lists. Regions are replaced each time, so whatever must outlast a refresh
 * is held by region key: the hover state in `trackers_` and the press in `pressed_`. Move, enter
 * and leave events all go through `pointerAt`.
 */
#include "Brevora/Overlay/OverlayHost.hpp"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace brevora {

OverlayHost::OverlayHost(Build build, QWidget* parent) : QWidget(parent), build_(std::move(build)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Makes the view whose size the next line reads.
    refresh();
    resize(view_->size().toSize());
}

void OverlayHost::refresh(std::optional<QRectF> dirty) {
    view_ = build_();
    regions_ = view_->regions();

    // Trackers whose key is still present move to `kept`; those left in `trackers_` after the loop
    // belong to regions that have gone.
    std::map<std::string, Tracker> kept;
    for (const auto& region : regions_) {
        if (!region.tracking) continue;
        auto old = trackers_.find(region.key);
        Tracker tracker;
        const bool moved = old == trackers_.end() || old->second.shape.boundingRect() != region.shape.boundingRect();
        if (old != trackers_.end()) {
            tracker = std::move(old->second);
            trackers_.erase(old);
        }
        // The kind of tracking is fixed when the region first appears; only its callback follows the frame.
        if (tracker.tracking.onChange) {
            tracker.tracking.onChange = region.tracking->onChange;
        } else {
            tracker.tracking = *region.tracking;
        }
        tracker.shape = region.shape;
        // Needs the new shape, so it comes after the assignment above.
        if (moved) checkArrival(tracker);
        kept.emplace(region.key, std::move(tracker));
    }
    for (auto& [key, gone] : trackers_) {
        if (!gone.inside || !gone.tracking.onChange) continue;
        // A region that vanishes while hovered still gets its `false`, but from the event loop,
        // once the new trackers are in place. The host as context drops the call if it is
        // destroyed first.
        QTimer::singleShot(0, this, [report = std::move(gone.tracking.onChange)] { report(false); });
    }
    trackers_ = std::move(kept);
    if (dirty) {
        update(dirty->toAlignedRect());
    } else {
        update();
    }
    rebuilt();
}

void OverlayHost::checkArrival(Tracker& tracker) const {
    // Once a mouse event has found the pointer in the region, the tracker is no longer judged
    // here. An empty shape is judged when a later refresh gives it another rectangle.
    if (!tracker.tracking.arrivalsOnly || tracker.tracked || tracker.shape.boundingRect().isEmpty()) return;
    tracker.waitsForExit = pointer_ && tracker.shape.contains(*pointer_);
}

void OverlayHost::pointerAt(std::optional<QPointF> position) {
    pointer_ = position;
    // Reports run after every region has seen the event: a report may change the state the frame shows.
    std::vector<std::function<void()>> reports;
    for (auto& entry : trackers_) {
        // A named reference, not a structured binding: clang 14 lets no lambda capture a binding.
        auto& tracker = entry.second;
        const bool in = position && tracker.shape.contains(*position);
        const auto report = [&](bool inside) {
            tracker.inside = inside;
            if (tracker.tracking.onChange) reports.push_back([f = tracker.tracking.onChange, inside] { f(inside); });
        };
        // For an arrivals-only region that appeared under a resting pointer, the first move is
        // silent because of `waitsForExit`, leaving clears that flag, also silently, and the next
        // entry reports `true`.
        if (!tracker.pointerIn && in) {
            tracker.tracked = true;
            if (!tracker.waitsForExit && !tracker.inside) report(true);
        } else if (tracker.pointerIn && in) {
            tracker.tracked = true;
            if (!tracker.tracking.arrivalsOnly && !tracker.inside) report(true);
        } else if (tracker.pointerIn && !in) {
            tracker.tracked = true;
            tracker.waitsForExit = false;
            if (tracker.inside) report(false);
        }
        tracker.pointerIn = in;
    }
    for (const auto& report : reports) report();
}

// Searched from the back, so the later region wins where two overlap. The pointer returned goes
// stale at the next refresh.
const OverlayRegion* OverlayHost::clickable(QPointF position) const {
    for (auto region = regions_.rbegin(); region != regions_.rend(); ++region) {
        if (region->takesClicks && region->shape.contains(position)) return &*region;
    }
    return nullptr;
}

void OverlayHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    view_->paint(painter, pressed_);
}

void OverlayHost::mousePressEvent(QMouseEvent* event) {
    const OverlayRegion* region = event->button() == Qt::LeftButton ? clickable(event->position()) : nullptr;
    if (!region) {
        event->ignore();
        return;
    }
    pressed_ = region->key;
    update();
    if (region->onPress) {
        // Copied first, because the callback may refresh the host, which replaces `regions_` and
        // the function stored there.
        const auto press = region->onPress;
        press();
    }
}

void OverlayHost::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_.empty()) {
        event->ignore();
        return;
    }
    // Cleared before any callback runs, so a refresh from one no longer finds the region pressed.
    const std::string pressed = std::exchange(pressed_, {});
    update();
    // A region with `onRelease` hears the release wherever the pointer has gone, and its `action`
    // is not run. Otherwise the action needs press and release on the same key: pressing one
    // region and releasing over another does nothing.
    for (const auto& held : regions_) {
        if (held.key != pressed || !held.onRelease) continue;
        const auto release = held.onRelease;
        release();
        return;
    }
    const OverlayRegion* region = clickable(event->position());
    if (region && region->key == pressed && region->action) {
        const auto action = region->action;
        action();
    }
}

void OverlayHost::mouseMoveEvent(QMouseEvent* event) { pointerAt(event->position()); }

void OverlayHost::enterEvent(QEnterEvent* event) { pointerAt(event->position()); }

// No position counts as outside every shape, so hovered regions report `false`.
void OverlayHost::leaveEvent(QEvent*) { pointerAt(std::nullopt); }

} // namespace brevora
