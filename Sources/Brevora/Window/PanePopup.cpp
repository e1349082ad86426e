#include "Brevora/Window/PanePopup.hpp"

#include <QPointer>

namespace brevora {

PanePopup::PanePopup(const QString& spokenName, QWidget* parent) : QComboBox(parent) {
    Accessible::install();
    setAccessibleName(spokenName);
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

} // namespace brevora
