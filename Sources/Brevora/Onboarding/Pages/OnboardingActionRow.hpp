#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/OnboardingFlow/OnboardingActionSpec.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

class OnboardingButton;
class OnboardingModel;

// The bottom bar of every page, over the whole 620 × 560 window: a fine line bottom-aligned in a 524 × 34 box
// ending at 476, and a row of pills centred on y 510 (chrome pills 22 from the sides, the centre slot between).
// It draws only what the model's action spec says and calls one model operation per control, each dropped while
// a page change settles. A new action spec fades in after 0.08 s over 0.2 s (at once with Reduce Motion, no fade when
// still); the centre is keyed by its identity, so enabling a pill changes it in place. Only the row's own
// controls take clicks; the rest of the window shows through.
class OnboardingActionRow final : public QWidget, public AccessibleItem {
public:
    static constexpr double fade = 0.2;
    static constexpr double fadeDelay = 0.08;

    OnboardingActionRow(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingActionRow() override;

    // Reads the model again; the row does so on every change of it.
    void refresh();
    const OnboardingActionSpec& spec() const { return spec_; }

    // The controls shown now, entering or resting (not those fading out); empty where the action spec has none.
    OnboardingButton* leftPill() const;
    OnboardingButton* rightPill() const;
    std::vector<OnboardingButton*> centrePills() const;
    QWidget* fineLine() const;
    OnboardingButton* seeTheChange() const;

    // A filler, not a group: the row covers the whole window as the page beside it does, and the screen reader
    // takes two unnamed elements of one role and one place for the same one, losing its place and saying the
    // window's name on every move between them.
    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Client}; }

private:
    enum class Band { left, centre, right, fine };
    // What one band shows, and the key that decides whether a new action spec replaces it or updates it in place.
    struct Slot {
        Band band;
        std::string key;
        std::vector<QWidget*> widgets;
        Date since{};
        bool leaving = false;
    };

    std::string keyOf(Band band, const OnboardingActionSpec& spec) const;
    std::vector<QWidget*> build(Band band, const OnboardingActionSpec& spec);
    void updateInPlace(Slot& slot);
    void guarded(const std::function<void()>& action) const;
    void frame();
    void applyOpacities();
    void updateMask();
    Date now() const;
    bool animates() const;

    OnboardingModel& model_;
    std::size_t observer_;
    OnboardingActionSpec spec_{};
    bool built_ = false;
    std::vector<Slot> slots_;
    // When the pills last started to hide or show, and which way.
    Date hiddenSince_{};
    FrameDemand frames_;
};

} // namespace brevora
