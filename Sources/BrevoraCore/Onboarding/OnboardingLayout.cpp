/*
 * Computes where a page's content zone ends, how content is placed in it and how tall the try-one
 * lists are. The zone runs from `contentLine` down to an end set by the fine-print lines reserved
 * for the page, not by those it shows at the moment, so content does not shift when fine print
 * appears.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"

#include <algorithm>

namespace brevora::OnboardingLayout {

int reservedFineLines(OnboardingPage page) {
    switch (page) {
    case OnboardingPage::connect:
    case OnboardingPage::tryOne: return 1;
    case OnboardingPage::you: return youFineLines;
    case OnboardingPage::ready: return 2;
    case OnboardingPage::nearYourDesk:
    case OnboardingPage::hiddenIcon: return 0;
    }
    return 0;
}

double zoneEnd(OnboardingPage page) {
    // Three lines put the top of the fine print at 476 - 48 - 4 = 424, and the gap of 16 ends the
    // zone at 408. That leaves 408 - 176 = 232, exactly `youContentHeight`; the usual gap of 24
    // would leave only 224.
    if (page == OnboardingPage::you) return fineTop(youFineLines) - youFineGap;
    return zoneEnd(reservedFineLines(page));
}

double zoneHeight(OnboardingPage page) { return zoneEnd(page) - contentLine; }

double centredTop(double height, double top, double bottom) {
    // From 176 to 464, a height of 100 gives 176 + 94 - 8 = 262. A height of 260 would give 182,
    // so the clearance wins with 192, and the content sits below the centre.
    return std::max(top + centredClearance, top + (bottom - top - height) / 2 - opticalLift);
}

bool scrolls(double height, double zoneEnd) { return height > zoneEnd - contentLine + 0.5; }

double tryOneHeight(const TryOneState::Row& row) {
    using Kind = TryOneState::Status::Kind;
    switch (row.waitingStatus.kind) {
    case Kind::needsOK: return tryOneStepsRowHeight;
    case Kind::waitingForCodexPrompt:
    case Kind::hooksOff: return tryOneDetailRowHeight;
    case Kind::waitingForPrompt:
    case Kind::waitingForNewSession:
    case Kind::received: return tryOneRowHeight;
    }
    return tryOneRowHeight;
}

double tryOneListHeight(const std::vector<TryOneState::Row>& rows) {
    if (rows.empty()) return 0;
    // One hairline for the whole list, not one per row: two plain rows take 1 + 44 + 44 = 89.
    double height = hairline;
    for (const auto& row : rows) height += tryOneHeight(row);
    return height;
}

double nothingYetHeight(int hints) { return nothingYetGap + (hints + 1) * nothingYetLineHeight; }

} // namespace brevora::OnboardingLayout
