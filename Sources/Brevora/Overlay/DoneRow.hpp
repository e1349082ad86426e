#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointF>
#include <QSizeF>

#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Overlay/ClosedRow.hpp"
#include "BrevoraCore/Support/Date.hpp"
#include "Brevora/Overlay/ChoicePill.hpp"
#include "Brevora/Overlay/DonePill.hpp"
#include "Brevora/Overlay/MoreButton.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"
#include "Brevora/Overlay/OverlayLook.hpp"
#include "Brevora/Overlay/OverlayView.hpp"

namespace brevora {

class ExerciseSession;

// The strip under the exercise: the done pill with the More button beside it, the More row of swap reasons that
// opens from it and closes again, and after Done the feedback row. It keeps nothing between frames: what it shows,
// where and how opaque, follows from the session, the hover and `now`; what the user does goes to the session.
class DoneRow final : public OverlayView {
public:
    static constexpr double width = 640;
    static constexpr double height = 52;

    // One thing the row draws, placed by its centre.
    struct Element {
        enum class Kind { donePill, moreButton, reasonPill, answerPill, feedbackArea };
        Kind kind = Kind::donePill;
        std::string key{};
        QPointF center{};
        double opacity = 1;
        bool takesClicks = false;
        std::optional<FocusStop> stop{};
        std::optional<OverlayPointerTracking> tracking{};
        OverlayAccessibility accessibility{};
        // The control drawn: the one that matches the kind.
        std::optional<DonePill> done{};
        std::optional<MoreButton> more{};
        std::optional<ChoicePill> pill{};
        // The feedback row's pointer area.
        QSizeF area{};
    };

    // `picked`: the reasons on offer when one was chosen, for a row that leaves with its exercise.
    DoneRow(std::shared_ptr<ExerciseSession> session, Date now, OverlayLook look, bool live, OverlayHover& hover,
            std::optional<std::vector<SwapReason>> picked = std::nullopt);

    const std::vector<Element>& elements() const { return elements_; }
    // The first element with that key, or none.
    const Element* element(const std::string& key) const;

    QSizeF size() const override { return {width, height}; }
    void paint(QPainter& painter, const std::string& pressed) const override;
    std::vector<OverlayRegion> regions() const override;

    // The reasons the More button stood for, whatever the phase.
    std::vector<SwapReason> offeredReasons() const;

private:
    // The row that last closed and the time its closing has left, while it is closing.
    std::optional<std::pair<ClosedRow, double>> closingRow() const;
    void resting();
    void reasonsRow(const std::vector<SwapReason>& reasons, double t, std::optional<SwapReason> chosen, bool open);
    void doneTurn();
    void answers(double t);
    void more(double glyph, double at, bool interactive);
    DonePill donePill(bool focused, bool interactive) const;
    void hideAll();

    std::shared_ptr<ExerciseSession> session_{};
    Date now_;
    OverlayLook look_;
    bool live_;
    OverlayHover& hover_;
    std::vector<Element> elements_{};
};

} // namespace brevora
