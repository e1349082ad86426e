#pragma once

#include <QRectF>

#include "BrevoraCore/Glossary/WindowPane.hpp"

class QPainter;

namespace brevora {

struct MainWindowStyle;

// One pane's row of the sidebar, as both sidebars draw it: the pane's glyph in the accent, 20 wide, and its title
// in the look's primary text; the selected row on a rounded highlight. Every colour is the look's, so a dark
// window's rows read on its dark sidebar whatever the toolkit's palette says.
struct SidebarRow {
    static constexpr double inset = 8;
    static constexpr double symbolWidth = 20;
    static constexpr double symbolSide = 15;
    static constexpr double gap = 7;
    static constexpr double radius = 6;

    WindowPane pane = WindowPane::exercises;
    bool selected = false;

    void paint(QPainter& painter, const QRectF& row, const MainWindowStyle& look) const;
};

} // namespace brevora
