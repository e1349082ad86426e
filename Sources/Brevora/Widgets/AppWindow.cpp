#include "Brevora/Widgets/AppWindow.hpp"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

#include "Brevora/Widgets/DesktopAppearance.hpp"
#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {

namespace {

// Marks a popup whose palette is the window's, set here, so that a palette its owner chose is left alone.
constexpr const char* popupProperty = "brevoraWindowPalette";

// The application window a popup or dialog belongs to when it follows the desktop's appearance.
AppWindow* owningWindow(const QWidget* popup) {
    for (QWidget* parent = popup->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* window = qobject_cast<AppWindow*>(parent)) return window->followsDesktop() ? window : nullptr;
    return nullptr;
}

bool takesWindowPalette(const QWidget* widget) {
    if (!widget->isWindow() || qobject_cast<const AppWindow*>(widget)) return false;
    // A style sheet or a palette of the owner's own says how it looks.
    if (widget->testAttribute(Qt::WA_StyleSheet)) return false;
    // A combo box gives its list the palette of a plain menu, the application's light one, where the style draws
    // the list as a menu.
    if (qobject_cast<const QComboBox*>(widget->parentWidget())) return true;
    return !widget->testAttribute(Qt::WA_SetPalette) || widget->property(popupProperty).toBool();
}

void givePalette(QWidget& popup, const QPalette& palette) {
    popup.setProperty(popupProperty, true);
    popup.setPalette(palette);
    // A combo box's list draws its items as a menu's, with the application's menu palette wherever its own palette
    // sets no colour; an inherited palette sets none, so the list is given the colours itself.
    if (auto* combo = qobject_cast<QComboBox*>(popup.parentWidget())) combo->view()->setPalette(palette);
}

// Menus, combo lists and dialogs are windows of their own, which a window's palette does not reach: each takes
// its window's as it shows, so that a dark window's popups are dark too.
class PopupPalette final : public QObject {
public:
    static void install() {
        static PopupPalette* const filter = [] {
            auto* made = new PopupPalette;
            qApp->installEventFilter(made);
            return made;
        }();
        (void)filter;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (takesWindowPalette(widget))
                if (const AppWindow* window = owningWindow(widget)) givePalette(*widget, window->palette());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PopupPalette() : QObject(qApp) {}
};

} // namespace

AppWindow::AppWindow() : AppWindow(desktopAppearance()) {
    followsDesktop_ = true;
    PopupPalette::install();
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
    // The palette reaches every child widget, and each repaints itself; popups open now turn with the window.
    setPalette(paletteOf(appearance));
    if (!followsDesktop_) return;
    for (QWidget* popup : findChildren<QWidget*>())
        if (popup->isVisible() && takesWindowPalette(popup) && owningWindow(popup) == this)
            givePalette(*popup, palette());
}

Appearance AppWindow::desktopAppearance() { return DesktopAppearance::shared().current(); }

} // namespace brevora
