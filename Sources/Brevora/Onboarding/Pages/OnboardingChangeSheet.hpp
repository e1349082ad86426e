#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

class QScrollArea;

namespace brevora {

class OnboardingButton;
class OnboardingChangePreview;
class OnboardingModel;

// "See the change": over the whole window a dark backdrop and a card (x 28–592, y 46–532) listing, per agent that
// connecting would touch, its hook file and the entries it would add, read from the model when the sheet is made.
// It only shows. The backdrop and the close button close it, the card does not. The keyboard moves the model's
// `changeScroll`; each new value brings its line to the top of the list over 0.2 s (at once with Reduce Motion),
// held at the list's end. A focused entry keeps its caret keys, and the line of its caret in view. Drawn still, the
// list shows from its top, clipped, without a scroll view.
class OnboardingChangeSheet final : public QWidget, public AccessibleItem {
public:
    static constexpr double scrollDuration = 0.2;

    explicit OnboardingChangeSheet(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingChangeSheet() override;

    QRect card() const;
    QWidget* backdrop() const;
    OnboardingButton* closeButton() const { return close_; }
    // Absent when drawn still.
    QScrollArea* scrollArea() const { return scroll_; }
    const std::vector<OnboardingChangePreview*>& previews() const { return previews_; }
    // The list's offset now, and where the element with the identifier lies in the list (0: the top marker).
    double scrollOffset() const;
    double elementTop(int identifier) const;
    double elementBottom(int identifier) const;

    // A filler: it covers the whole window as the page under it does, and the screen reader takes two unnamed
    // elements of one role and one place for the same one.
    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Client}; }

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class Backdrop;
    class Card;

    void scrollTo(int identifier);
    void keepInView(int identifier);
    void frame();
    Date now() const;

    OnboardingModel& model_;
    std::size_t observer_;
    Backdrop* backdrop_;
    Card* card_;
    OnboardingButton* close_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    std::vector<OnboardingChangePreview*> previews_;
    double from_ = 0;
    double to_ = 0;
    std::optional<Date> since_;
    FrameDemand frames_;
};

} // namespace brevora
