#include "Brevora/Onboarding/Controls/OnboardingPopUpMenu.hpp"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMenuStyle.hpp"
#include "Brevora/Services/DesktopCompositing.hpp"

namespace brevora {

OnboardingPopUpMenu::OnboardingPopUpMenu(QObject* parent) : QObject(parent) {}

OnboardingPopUpMenu::~OnboardingPopUpMenu() {
    delete menu_.data();
}

void OnboardingPopUpMenu::show(const std::vector<Entry>& entries) {
    // Later: the old menu may be the one whose item is being chosen.
    if (menu_) menu_->deleteLater();
    // A child of the anchor's window (the hours popover, itself a popup): on Wayland a popup opened from a popup
    // must name it as its parent, or the compositor's chain of grabbing popups breaks.
    menu_ = new QMenu(anchor_);
    if (QWidget* opener = anchor_ ? anchor_->window() : nullptr; opener && opener->windowType() == Qt::Popup)
        connect(menu_, &QMenu::aboutToHide, &hold_, [this, popup = QPointer<QWidget>(opener)] {
            if (popup) hold_.menuClosed(popup);
        });
    // Drawn in the onboarding's look, not the desktop's: its clear corners only where the desktop composites.
    const bool rounded = DesktopCompositing::translucentWindows();
    auto* style = new OnboardingMenuStyle(rounded);
    style->setParent(menu_);
    menu_->setStyle(style);
    if (rounded) menu_->setAttribute(Qt::WA_TranslucentBackground);
    if (anchor_) ViewContext::set(menu_, ViewContext::of(anchor_));
    menu_->setFont(systemFont(OnboardingMenuStyle::textSize));
    actions_.clear();
    QAction* placed = nullptr;
    for (const Entry& entry : entries) {
        // An ampersand is a mnemonic to QMenu; the titles mean it as written.
        const QString title =
            QString::fromStdString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
        switch (entry.kind) {
        case Entry::Kind::item: {
            QAction* item = menu_->addAction(title);
            item->setCheckable(true);
            item->setChecked(entry.chosen);
            item->setData(static_cast<int>(actions_.size()));
            connect(item, &QAction::triggered, this, [this, item] { choose(item); });
            actions_.push_back(entry.action);
            if (entry.chosen) placed = item;
            break;
        }
        case Entry::Kind::header:
            menu_->addAction(title)->setEnabled(false);
            break;
        case Entry::Kind::separator:
            menu_->addSeparator();
            break;
        }
    }
    // The menu puts the item's place among the items at the point, not counting the list's own margin above
    // them: the point is raised by it. With nothing chosen the first item is the one over the corner.
    if (!placed && !menu_->actions().isEmpty()) placed = menu_->actions().front();
    const int inset = style->pixelMetric(QStyle::PM_MenuVMargin) + style->pixelMetric(QStyle::PM_MenuPanelWidth);
    menu_->popup((anchor_ ? anchor_->mapToGlobal(QPoint(0, 0)) : QCursor::pos()) - QPoint(0, inset), placed);
    if (placed) menu_->setActiveAction(placed);
}

void OnboardingPopUpMenu::choose(const QAction* item) {
    if (!item) return;
    bool ok = false;
    const int tag = item->data().toInt(&ok);
    if (!ok || tag < 0 || static_cast<std::size_t>(tag) >= actions_.size()) return;
    // A copy: the action may show the menu again, which replaces the list.
    const auto action = actions_[static_cast<std::size_t>(tag)];
    if (action) action();
}

} // namespace brevora
