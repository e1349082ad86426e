#pragma once

#include <QComboBox>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// A pane's popup, read by the screen reader as the thing it sets and the choice it shows. The toolkit's own
// popup on this desktop names itself by its choice and shows it nowhere a screen reader reads a popup's value,
// which is its text; this one is named by what it sets, and its text is the choice.
//
// Its choice changes only in its open list, where the screen reader speaks each item the keys move to. Closed,
// the toolkit's popup takes Up, Down and the keys that jump through a list, and a typed letter, as a new choice,
// stored at once while the screen reader says nothing of it; here the moving keys open the list instead, on the
// choice, and a typed letter does nothing. A wheel turned over it, focused or not, scrolls the pane that holds it,
// as over any other row, rather than step the choice. Every popup of the settings window is one of these.
class PanePopup final : public QComboBox, public AccessibleItem {
public:
    explicit PanePopup(const QString& spokenName, QWidget* parent = nullptr);

    AccessibleFacts accessibleFacts() const override;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace brevora
