#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAccessible>
#include <QImage>

#include "BrevoraCore/Support/Date.hpp"
#include "Brevora/Overlay/ExerciseAccessible.hpp"
#include "Brevora/Overlay/ExerciseFrame.hpp"
#include "Brevora/Overlay/OverlayHost.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"

namespace brevora {

class ExerciseSession;
class FrameClock;
class OverlayAnnouncer;
class OverlayHover;

// The primary panel's exercise screen: one `ExerciseFrame` at a time, built for the moment the frame clock gives.
// The clock runs while something moves and rests otherwise; a wait of 0.9 s after each change of the session's
// moments asks again, and so does the moment the snooze wording changes. A frozen view draws one moment and never
// moves. Main thread only; the session is shared, never owned.
class ExerciseView final : public OverlayHost {
public:
    struct Options {
        // Present: the one moment every frame shows.
        std::optional<Date> frozenAt{};
        // The still figure even when live.
        bool stillFigure = false;
        std::string stopMessage{};
        // Absent: from the desktop settings of the view's context.
        std::optional<OverlayLook> look{};
        // Absent: the one of the view's context.
        std::shared_ptr<FrameClock> clock{};
        // The overlay's announcer; focus changes are told through its view while that lives.
        std::shared_ptr<OverlayAnnouncer> announcer{};
        // Whether a screen reader listens, and how assistive technology is told of a change: the toolkit's own
        // accessibility unless replaced.
        std::function<bool()> screenReaderActive = [] { return QAccessible::isActive(); };
        std::function<void(QAccessibleEvent&)> tell = [](QAccessibleEvent& event) {
            QAccessible::updateAccessibility(&event);
        };
    };

    // While only the countdown runs, a frame is drawn once the bar's end has moved this far, in pixels, or the
    // glyph has turned. The bar's fade changes no pixel by more than about one level of 255 over such a step, too
    // little to see.
    static constexpr double barStep = 0.5;

    ExerciseView(std::shared_ptr<ExerciseSession> session, Options options, QSize size, QWidget* parent = nullptr);
    ~ExerciseView() override;

    const ExerciseFrame& frame() const { return static_cast<const ExerciseFrame&>(view()); }
    OverlayHover& hover();
    // The name of the view's snooze action: until when a snooze now would last.
    QString snoozeActionName() const;
    // The library's stop message, read once; empty when there is no library.
    static const std::string& libraryStopMessage();

    // Assistive technology's view of the present frame, and what it does there.
    std::vector<ExerciseAccessibleItem> accessibleItems() const;
    std::optional<FocusStop> focusedStop() const;
    // Assistive technology moved its focus onto an item: the session follows while a screen reader is on.
    void accessibleFocusMoved(const ExerciseAccessibleItem& item);
    void snooze();
    ExerciseAccessibleElements& accessibleElements() const;

    // The view frozen at a moment with still figures, drawn into an image at the image's own size and pixel ratio;
    // the backdrop covers what the image holds translucently. `hover` is the creator's, so a stop can be hovered.
    static void drawStill(QImage& image, const std::shared_ptr<ExerciseSession>& session, Date frozenAt,
                          OverlayLook look, OverlayHover& hover, const std::string& stopMessage);
    // The same onto any painter, for a screen of `size` points.
    static void drawStill(QPainter& painter, QSizeF size, const std::shared_ptr<ExerciseSession>& session,
                          Date frozenAt, OverlayLook look, OverlayHover& hover, const std::string& stopMessage);

protected:
    // Assistive technology is told what the new frame changed.
    void rebuilt() override;
    void resizeEvent(QResizeEvent* event) override;
    // The backdrop comes from a cache; a moving frame repaints only what it moves.
    void paintEvent(QPaintEvent* event) override;

private:
    struct State;
    ExerciseView(std::shared_ptr<State> state, QWidget* parent);
    // Decides again whether the clock runs, restarts the waits whose keys changed and draws the present moment.
    // `changed` false: only time has passed, which the frames draw while the clock keeps running.
    void evaluate(bool changed = true);
    void onFrame();
    // Starts the status line's change when its content differs from the one last drawn.
    void noteStatus(Date now);
    void armGlyph();
    void syncFigures();
    // Tells assistive technology that its focus is on an item, when an announcer's view is there to tell.
    void postFocus(const std::function<bool(const ExerciseAccessibleItem&)>& matches);

    std::shared_ptr<State> state_;
};

} // namespace brevora
