#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

#include "BrevoraCore/Menu/MenuModel.hpp"

class QMenu;

namespace brevora {

// The status menu drawn from a `MenuModel`: status lines as disabled items, separators, and the items, each
// tagged with the index of its action so that a choice reaches the action of the menu it was made in. Main thread
// only.
class StatusMenu final : public QObject {
    Q_OBJECT
public:
    using Choose = std::function<void(const MenuModel::Action&)>;

    explicit StatusMenu(Choose choose, QObject* parent = nullptr);
    ~StatusMenu() override;

    QMenu* menu() const { return menu_.get(); }
    // Replaces every item; the old ones go once the event that replaced them has finished. While `quitRefused`
    // (an exercise is on screen, when quitting is refused) the Quit item is there but cannot be chosen, so that
    // the menu shows the refusal rather than a choice that does nothing.
    void build(const MenuModel& model, bool quitRefused = false);
    // The action of the item tagged `tag`; a tag outside the table does nothing.
    void choose(int tag);
    const std::vector<MenuModel::Action>& actions() const { return actions_; }

private:
    Choose choose_;
    std::unique_ptr<QMenu> menu_;
    std::vector<MenuModel::Action> actions_;
};

} // namespace brevora
