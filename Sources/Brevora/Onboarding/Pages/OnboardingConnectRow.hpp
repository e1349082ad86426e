#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "BrevoraCore/Onboarding/ConnectRow.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

class OnboardingModel;

// One agent on the connect page, 524 × 49: its name (with "Beta" for Grok Build), a second line and a mark on
// the right; a failure's reason too long for one line wraps whole, and the row grows to hold it. After a scan the row shows "looking" until its turn, `index` × 80 ms after the result appeared, then
// cross-fades to its status and pops its tick. It enters 80 ms after the row above, fading in and rising 6 pt.
// Only a found row takes clicks, dropped while the page settles; it ticks or unticks its agent.
class OnboardingConnectRow final : public OnboardingButton {
public:
    static constexpr double rowHeight = 49;
    static constexpr double rowWidth = 524;
    // A row whose reason takes that many lines; every other row is `rowHeight` high.
    static double heightFor(int reasonLines);

    OnboardingConnectRow(OnboardingModel& model, int index, QWidget* parent = nullptr);

    // What the page read from the model: the row, its hook file as the host reads it now, the scan's moment.
    void setRow(const ConnectRow& row, std::string path, std::optional<Date> rowsShownAt);

    // As drawn now.
    ConnectRow::Status shown() const;
    std::optional<Date> resolvesAt() const;
    QWidget* mark() const { return mark_; }
    std::string secondLine() const;
    // A failure's reason as it is drawn, a line each; empty for every other status.
    const QStringList& reasonLines() const { return reasonLines_; }
    double entrance() const;

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;
    bool drawsRing() const override { return false; }

private:
    enum class MarkKind { none, glyph, checkOn, checkOff, connected };

    Date now() const;
    void refresh();
    void frame();
    void placeMark();
    double nameTop() const;
    bool wraps(const ConnectRow::Status& status) const;

    OnboardingModel& model_;
    int index_;
    ConnectRow row_{};
    std::string path_;
    QStringList reasonLines_;
    std::optional<Date> rowsShownAt_;
    std::optional<Date> appearedAt_;
    MarkKind markKind_ = MarkKind::none;
    QWidget* mark_ = nullptr;
    QWidget* tag_ = nullptr;
    FrameDemand frames_;
};

} // namespace brevora
