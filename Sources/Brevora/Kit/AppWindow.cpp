/*
 * Sets up a top-level window's appearance and menu actions, and reports hiding from setVisible(),
 * which show() and hide() both pass through.
 */
#include "Brevora/Kit/AppWindow.hpp"

#include <QApplication>
#include <QPalette>

#include "Brevora/Kit/MainMenuActions.hpp"
#include "Brevora/Kit/ViewContext.hpp"

namespace brevora {

AppWindow::AppWindow(Appearance appearance) : QWidget(nullptr, Qt::Window) {
    ViewContext::set(this, {.appearance = appearance});
    setPalette(paletteOf(appearance));
    MainMenuActions::addInstalled(this);
}

void AppWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // Comes after the base call, so that the owner is told once the hiding is done.
    if (!visible && onOrderOut) onOrderOut();
}

Appearance AppWindow::desktopAppearance() {
    const QPalette palette = QApplication::palette();
    // Text of lightness 230 on a window of 40 gives dark; equal values give light.
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness()
               ? Appearance::dark
               : Appearance::light;
}

} // namespace brevora
