#pragma once

#include "Brevora/Onboarding/Controls/OnboardingPopupHold.hpp"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace brevora {

// Turns a list of entries into a pop-up menu of the desktop's own, placed as a pop-up button places it: the
// chosen item over the anchor's top-left corner, so the value shown opens right over the button. Without an
// anchor (it went away, or the caller drew still) the menu opens at the pointer. A menu opened from a popup (the
// hours popover) closes alone: the popup is held through the moment after (`OnboardingPopupHold`). Main thread only.
class OnboardingPopUpMenu final : public QObject {
public:
    struct Entry {
        enum class Kind { item, header, separator };

        Kind kind = Kind::separator;
        std::string title{};
        // Items only: checked in the menu, and the item placed over the anchor.
        bool chosen = false;
        std::function<void()> action{};

        static Entry item(std::string title, bool chosen, std::function<void()> action) {
            return {
                .kind = Kind::item, .title = std::move(title), .chosen = chosen, .action = std::move(action)};
        }
        // A disabled line that names the items below it.
        static Entry header(std::string title) { return {.kind = Kind::header, .title = std::move(title)}; }
        static Entry separator() { return {}; }
    };

    explicit OnboardingPopUpMenu(QObject* parent = nullptr);
    ~OnboardingPopUpMenu() override;

    // Held weakly: a later show falls back to the pointer once the widget is gone.
    void setAnchor(QWidget* anchor) { anchor_ = anchor; }
    QWidget* anchor() const { return anchor_; }

    // Builds a new menu from the entries and pops it up; the items' actions replace those of the last menu.
    void show(const std::vector<Entry>& entries);
    // What every item of the menu sends: runs the action of the item's place among the items (its data); a
    // place the current menu does not have does nothing.
    void choose(const QAction* item);

    // The menu last shown, while it lives.
    QMenu* menu() const { return menu_; }
    std::size_t actionCount() const { return actions_.size(); }

private:
    QPointer<QWidget> anchor_;
    QPointer<QMenu> menu_;
    std::vector<std::function<void()>> actions_;
    OnboardingPopupHold hold_;
};

} // namespace brevora
