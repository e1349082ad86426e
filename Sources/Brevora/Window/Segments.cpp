#include "Brevora/Window/Segments.hpp"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "Brevora/Kit/WindowLook.hpp"

namespace brevora {

Segments::Segments(const std::vector<QString>& titles, const QString& spokenName, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    setAccessibleName(spokenName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    for (int i = 0; i < int(titles.size()); ++i) {
        auto* button = new QPushButton(titles[std::size_t(i)], this);
        button->setCheckable(true);
        button->setFont(WindowLook::body());
        button->setAutoDefault(false);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT chosen(id); });
}

void Segments::setSelected(int index) {
    if (auto* button = group_->button(index)) button->setChecked(true);
}

int Segments::selected() const { return group_->checkedId(); }

QPushButton* Segments::segment(int index) const { return qobject_cast<QPushButton*>(group_->button(index)); }

} // namespace brevora
