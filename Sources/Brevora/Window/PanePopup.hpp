#pragma once

#include <QComboBox>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// A pane's popup, read by the screen reader as the thing it sets and the choice it shows. The toolkit's own
// popup on this desktop names itself by its choice and shows it nowhere a screen reader reads a popup's value,
// which is its text; this one is named by what it sets, and its text is the choice.
class PanePopup final : public QComboBox, public AccessibleItem {
public:
    explicit PanePopup(const QString& spokenName, QWidget* parent = nullptr);

    AccessibleFacts accessibleFacts() const override;
};

} // namespace brevora
