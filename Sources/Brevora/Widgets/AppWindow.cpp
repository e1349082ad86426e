#include "Brevora/Widgets/AppWindow.hpp"

#include "Brevora/Widgets/DesktopAppearance.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {

AppWindow::AppWindow() : AppWindow(desktopAppearance()) {
    connect(&DesktopAppearance::shared(), &DesktopAppearance::changed, this,
            [this] { setAppearance(desktopAppearance()); });
}

AppWindow::AppWindow(Appearance appearance) : QWidget(nullptr, Qt::Window) {
    ViewContext::set(this, {.appearance = appearance});
    setPalette(paletteOf(appearance));
    MainMenuActions::addInstalled(this);
}

void AppWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible && onOrderOut) onOrderOut();
}

void AppWindow::setAppearance(Appearance appearance) {
    ViewContext context = ViewContext::of(this);
    if (context.appearance == appearance) return;
    context.appearance = appearance;
    ViewContext::set(this, context);
    // The palette reaches every child widget, and each repaints itself.
    setPalette(paletteOf(appearance));
}

Appearance AppWindow::desktopAppearance() { return DesktopAppearance::shared().current(); }

} // namespace brevora
