/*
 * Puts a KitLabel and a switch in one row; the switch is reached through toggle(), where callers
 * connect to it, while setOn sets it from outside.
 */
#include "Brevora/Window/KitToggle.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Window/KitLabel.hpp"

namespace brevora {

KitToggle::KitToggle(const std::string& figure, const QString& title, const QString& caption, const QString& spoken,
                     QWidget* parent)
    : QWidget(parent), toggle_(FormRows::switchFor(spoken)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KitLabel(figure, title, caption), 1);
    layout->addWidget(toggle_, 0, Qt::AlignRight | Qt::AlignVCenter);
}

void KitToggle::setOn(bool on) {
    // Blocks the switch's signals until the function returns, so listeners are not told of a value
    // they did not get from the user.
    const QSignalBlocker quiet(toggle_);
    toggle_->setChecked(on);
}

} // namespace brevora
