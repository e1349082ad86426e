#include "Brevora/Window/PanePopup.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

namespace brevora {

PanePopup::PanePopup(const QString& spokenName, QWidget* parent) : QComboBox(parent) {
    Accessible::install();
    setAccessibleName(spokenName);
    // The toolkit's popup takes the focus from a wheel that passes over it, and the screen reader would announce
    // a control the user only scrolled past.
    setFocusPolicy(Qt::StrongFocus);
    // The choice shows as text; the screen reader hears of a new one as the text changes.
    connect(this, &QComboBox::currentTextChanged, this, [this] { update(); });
}

AccessibleFacts PanePopup::accessibleFacts() const {
    return {.role = QAccessible::ComboBox,
            .name = accessibleName(),
            .value = currentText(),
            .readOnlyText = currentText(),
            .press = [popup = QPointer<QComboBox>(const_cast<PanePopup*>(this))] {
                if (popup) popup->showPopup();
            }};
}

void PanePopup::showPopup() {
    QComboBox::showPopup();
    // The list takes the focus after its item has told of its own, and the screen reader would say the list alone;
    // told again, the choice the list opened on is what it says.
    const QModelIndex choice = view()->currentIndex();
    if (!view()->isVisible() || !choice.isValid() || !Accessible::listening()) return;
    QAccessibleEvent event(view(), QAccessible::Focus);
    event.setChild(choice.row());
    Accessible::tell(event);
}

void PanePopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        showPopup();
        return;
    case Qt::Key_Space:
        break;
    default:
        // The toolkit would choose the first item the text begins.
        if (!event->text().isEmpty()) {
            event->ignore();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void PanePopup::inputMethodEvent(QInputMethodEvent* event) {
    // Text an input method composed chooses as a typed letter would.
    event->ignore();
}

void PanePopup::wheelEvent(QWheelEvent* event) {
    // The toolkit's popup would step to the next item and store it at once, for a pointer that only rested here
    // while the user scrolled. Ignored, the wheel goes on to the pane's scroll area. The open list is a window of
    // its own and scrolls as lists do.
    event->ignore();
}

} // namespace brevora
