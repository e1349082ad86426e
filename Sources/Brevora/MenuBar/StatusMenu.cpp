#include "Brevora/MenuBar/StatusMenu.hpp"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "Brevora/Widgets/NamedIcon.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

namespace brevora {

namespace {

QString typeset(const std::string& text) { return QString::fromStdString(ScreenTypography::set(text)); }

} // namespace

StatusMenu::StatusMenu(Choose choose, QObject* parent)
    : QObject(parent), choose_(std::move(choose)), menu_(std::make_unique<QMenu>()) {
    menu_->setTitle(QStringLiteral("Brevora"));
}

StatusMenu::~StatusMenu() = default;

void StatusMenu::build(const MenuModel& model, bool quitRefused) {
    // The menu may be rebuilt from inside a choice of one of its own items: the items leave the menu at once but
    // are freed only after the event that is still using them.
    for (QAction* old : menu_->actions()) {
        menu_->removeAction(old);
        old->deleteLater();
    }
    actions_.clear();
    for (const MenuModel::Entry& entry : model.entries) {
        switch (entry.kind) {
        case MenuModel::Entry::Kind::status: {
            auto* line = new QAction(typeset(entry.text), menu_.get());
            line->setEnabled(false);
            menu_->addAction(line);
            break;
        }
        case MenuModel::Entry::Kind::separator: menu_->addSeparator(); break;
        case MenuModel::Entry::Kind::item: {
            const MenuModel::Item& item = *entry.item;
            auto* action = new QAction(typeset(item.title), menu_.get());
            const int tag = int(actions_.size());
            action->setData(tag);
            if (item.keyEquivalent)
                action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") +
                                                 QString::fromStdString(*item.keyEquivalent).toUpper()));
            // Shown as a hint only: the tray menu has no window to take the keys.
            action->setShortcutContext(Qt::WidgetShortcut);
            if (item.symbol) action->setIcon(namedIcon(*item.symbol));
            if (quitRefused && item.action.kind == MenuModel::Action::Kind::quit) action->setEnabled(false);
            connect(action, &QAction::triggered, this, [this, tag] { choose(tag); });
            menu_->addAction(action);
            actions_.push_back(item.action);
            break;
        }
        }
    }
}

void StatusMenu::choose(int tag) {
    if (tag < 0 || std::size_t(tag) >= actions_.size()) return;
    // A copy: the choice may rebuild the menu and its table.
    const MenuModel::Action action = actions_[std::size_t(tag)];
    if (choose_) choose_(action);
}

} // namespace brevora
