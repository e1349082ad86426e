#pragma once

#include <optional>

#include "BrevoraCore/Onboarding/TryOneState.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

class OnboardingCheckPop;
class OnboardingKeyGlyph;
class OnboardingModel;
class OnboardingQuietPill;

// One agent on the try-one page, 524 wide and as high as what it waits for (43, 65 or 77): a 43 pt status line
// (its name, and on the right what it waits for or "Received" with a popping tick), and under it the reason
// Claude Code's hooks are off, the Codex trust steps or the line asking for a Codex prompt. When the prompt
// arrives the detail fades out and leaves the tree while the row keeps its height; another agent's row stops
// pulsing and dims its glyph.
class OnboardingTryOneRow final : public QWidget, public AccessibleItem {
public:
    static constexpr double width = 524;
    static constexpr double statusHeight = 43;

    OnboardingTryOneRow(OnboardingModel& model, const TryOneState::Row& row, QWidget* parent = nullptr);

    void setRow(const TryOneState::Row& row);
    const TryOneState::Row& row() const { return row_; }
    // Parts as shown now; absent where the row has none.
    QWidget* statusLine() const;
    QWidget* detail() const { return detail_; }
    OnboardingKeyGlyph* glyph() const { return glyph_; }
    OnboardingCheckPop* tick() const { return tick_; }
    OnboardingQuietPill* openCodex() const { return openCodex_; }
    double detailOpacity() const;

    static double heightOf(const TryOneState::Row& row);

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    class StatusLine;

    void buildDetail();
    void refresh();
    Date now() const;

    OnboardingModel& model_;
    TryOneState::Row row_;
    StatusLine* status_ = nullptr;
    QWidget* detail_ = nullptr;
    OnboardingKeyGlyph* glyph_ = nullptr;
    OnboardingCheckPop* tick_ = nullptr;
    OnboardingQuietPill* openCodex_ = nullptr;
    FrameDemand frames_;
};

} // namespace brevora
