/*
 * Gives a top-level window its appearance, palette and main menu actions when it is built, and
 * tells its owner when it is hidden.
 */
#include "Brevora/Window/AppWindow.hpp"

#include <QApplication>
#include <QPalette>

#include "Brevora/App/MainMenuActions.hpp"
#include "Brevora/App/ViewContext.hpp"

namespace brevora {

AppWindow::AppWindow(Appearance appearance) : QWidget(nullptr, Qt::Window) {
    ViewContext::set(this, {.appearance = appearance});
    setPalette(paletteOf(appearance));
    MainMenuActions::addInstalled(this);
}

void AppWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // Runs after the base class has hidden the window, so the callback finds it already invisible.
    if (!visible && onOrderOut) onOrderOut();
}

Appearance AppWindow::desktopAppearance() {
    // Text lighter than its background means dark; equal lightness counts as light.
    const QPalette palette = QApplication::palette();
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness()
               ? Appearance::dark
               : Appearance::light;
}

} // namespace brevora
