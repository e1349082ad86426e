#pragma once

#include <vector>

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"
#include "BrevoraCore/Onboarding/TryOneState.hpp"

// The fixed geometry of the onboarding window in points, and the few computations that decide how much room a
// page's content has and whether it scrolls.
namespace brevora::OnboardingLayout {

inline constexpr double windowWidth = 620;
inline constexpr double windowHeight = 560;
inline constexpr double titlebarHeight = 38;
inline constexpr double barsTop = 18;
inline constexpr double titleTop = 64;
inline constexpr double titleHeight = 36;
inline constexpr double ledeTop = 110;
inline constexpr double ledeLineHeight = 21;
inline constexpr int ledeLines = 2;
inline constexpr double ledeHeight = ledeLines * ledeLineHeight;
inline constexpr double contentLine = 176;
inline constexpr double fineBottom = 476;
inline constexpr double fineLineHeight = 16;
inline constexpr double fineLineGap = 2;
inline constexpr int fineMaxLines = 2;
inline constexpr double buttonRowHeight = 44;
inline constexpr double buttonRowCentre = 510;
inline constexpr double buttonRowTop = buttonRowCentre - buttonRowHeight / 2;
inline constexpr double zoneGap = 24;
inline constexpr double margin = 48;
inline constexpr double columnWidth = windowWidth - 2 * margin;
inline constexpr double ledeWidth = 480;
inline constexpr double fineWidth = 524;
inline constexpr double pillWidth = 240;
inline constexpr double pillHeight = 44;
inline constexpr double pairGap = 12;
// The side slots of the action row.
inline constexpr double slotInset = 22;
inline constexpr double slotHeight = 30;
inline constexpr double opticalLift = 8;
inline constexpr double centredClearance = 16;
// The fade at the edge of content that scrolls.
inline constexpr double overflowFade = 24;
inline constexpr double hairline = 1;

inline constexpr double connectRowHeight = 50;
inline constexpr double connectListHeight = 5 * connectRowHeight + hairline;

inline constexpr double tryOneRowHeight = 44;
inline constexpr double tryOneDetailTop = 37;
inline constexpr double tryOneDetailHeight = 22;
inline constexpr double tryOneDetailRowHeight = 66;
inline constexpr double tryOneStepsTop = 34;
inline constexpr double tryOneStepHeight = 20;
inline constexpr double tryOneStepsRowHeight = 78;
inline constexpr double nothingYetGap = 20;
inline constexpr double nothingYetLineHeight = 18;

inline constexpr double youContentHeight = 232;
// The you page's fine print is the library's stop message, safety text that needs three lines; the page's fixed
// content keeps its whole height because the gap above those lines closes to 16.
inline constexpr int youFineLines = 3;
inline constexpr double youFineGap = 16;

inline constexpr double kitTileWidth = 168;
inline constexpr double kitTileHeight = 224;
inline constexpr double kitTileGap = 10;
// The figure on a kit tile.
inline constexpr double kitFigure = 120;
inline constexpr double kitSegmentGap = 10;
inline constexpr double kitSegmentHeight = 34;
inline constexpr double nearContentHeight = kitTileHeight + kitSegmentGap + kitSegmentHeight;

inline constexpr double readyRowHeight = 56;
inline constexpr double readyListHeight = 4 * readyRowHeight + hairline;

inline constexpr double diagramIcon = 64;
inline constexpr double diagramArrow = 96;
inline constexpr double diagramGap = 24;
inline constexpr double diagramLabelGap = 8;
inline constexpr double diagramLabelHeight = 15;
inline constexpr double diagramWidth = 2 * diagramIcon + 2 * diagramGap + diagramArrow;
inline constexpr double diagramHeight = diagramIcon + diagramLabelGap + diagramLabelHeight;

// The top of the fine print that has the given number of lines above the button row.
constexpr double fineTop(int lines) {
    if (lines <= 0) return fineBottom;
    return fineBottom - lines * fineLineHeight - (lines - 1) * fineLineGap;
}

// Without fine print the content zone reaches down to the button row.
constexpr double zoneEnd(int fineLines) {
    if (fineLines <= 0) return buttonRowTop - zoneGap;
    return fineTop(fineLines) - zoneGap;
}

// The fine-print lines a page keeps free whether or not it shows any; fine print longer than that is set smaller.
int reservedFineLines(OnboardingPage page);
double zoneEnd(OnboardingPage page);
double zoneHeight(OnboardingPage page);

// Centred between top and bottom, lifted a little, never closer to the top than the clearance.
double centredTop(double height, double top, double bottom);
// Half a point of tolerance, so that rounding never makes content scroll.
bool scrolls(double height, double zoneEnd);

// By the waiting status, so that a row keeps its height when it turns `received`.
double tryOneHeight(const TryOneState::Row& row);
double tryOneListHeight(const std::vector<TryOneState::Row>& rows);
// The heading line and one line per hint.
double nothingYetHeight(int hints);

} // namespace brevora::OnboardingLayout
