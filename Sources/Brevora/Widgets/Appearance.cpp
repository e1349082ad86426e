/*
 * Turns a light or dark appearance into the colours widgets draw with: a window grey, and a
 * toolkit palette built on it. Nothing is kept between calls, so a window or alert that changes
 * appearance has to ask for a new palette and set it again.
 */
#include "Brevora/Widgets/Appearance.hpp"

namespace brevora {

QColor windowColorOf(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(50, 50, 50) : QColor(236, 236, 236);
}

QPalette paletteOf(Appearance appearance) {
    const bool dark = appearance == Appearance::dark;
    const QColor window = windowColorOf(appearance);
    // Text is translucent, so it blends with what lies under it: alpha 217 of 255 is about 85%
    // ink.
    const QColor text = dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
    const QColor secondary = dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
    const QColor base = dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
    const QColor accent = dark ? QColor(10, 132, 255) : QColor(0, 122, 255);

    // The toolkit derives every group from this one colour; roles not set below, such as the
    // disabled backgrounds, keep those derived shades.
    QPalette palette(window);
    // Both groups get the same colours, so a window looks alike with or without focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, dark ? QColor(40, 40, 40) : QColor(244, 245, 245));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::Button, dark ? QColor(85, 85, 85) : QColor(255, 255, 255));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Link, accent);
    }
    // Disabled text drops to about 25% ink (64 of 255).
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64));
    }
    return palette;
}

} // namespace brevora
