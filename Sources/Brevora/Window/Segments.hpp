#pragma once

#include <vector>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

class QButtonGroup;
class QPushButton;

namespace brevora {

// A segmented picker: one button per choice side by side on a capsule track, exactly one of them selected and
// raised, as the onboarding window draws its segments. A click asks for a choice
// through `chosen`; the owner sets the selection from its model. Holds its natural width.
class Segments final : public QWidget, public AccessibleItem {
    Q_OBJECT
public:
    Segments(const std::vector<QString>& titles, const QString& spokenName, QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const;
    QPushButton* segment(int index) const;

    // A group named as the picker, holding its segments.
    AccessibleFacts accessibleFacts() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* group_;
    QString spokenName_;
};

} // namespace brevora
