/*
 * Shows the painted view to assistive technology as a tree, with the view as parent and one child
 * for each item. ExerciseAccessible::items() derives the items from the frame and its regions;
 * ExerciseAccessibleElements keeps one registered interface per identity and, in sync(), compares
 * the present items with those last seen to tell what came, left or changed. The interfaces hold
 * no content of their own beyond a last reading: each query looks its item up again in the view.
 * An item that leaves is told first and its interface deleted later, from the event loop.
 */
#include "Brevora/Overlay/ExerciseAccessible.hpp"

#include <utility>

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "Brevora/Overlay/ExerciseFrame.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Brevora/Overlay/OverlayRegion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"

namespace brevora {

namespace {

// One item of the view, read afresh from the view's present frame whenever it is asked.
class ItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The view is held by a QPointer, which turns null when the view is destroyed; the cast is
    // there because actions change the view.
    ItemInterface(const ExerciseView& view, std::string identity, ExerciseAccessibleItem item)
        : view_(const_cast<ExerciseView*>(&view)), identity_(std::move(identity)), last_(std::move(item)) {}

    // Valid while the view lives: an element whose item has left reads as it last was until it is deleted, so that
    // its leaving can still be told.
    bool isValid() const override { return !view_.isNull(); }
    // An item is only a painted area with no QObject behind it, so its interface has to be
    // registered and deleted by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const auto it = item();
        if (!it) return {};
        if (t == QAccessible::Name) return it->name;
        if (t == QAccessible::Description) return it->hint;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto it = item();
        if (!it || !view_) return {};
        // Rounds outwards, so the reported box covers the whole item: from 10.4 to 20.2 becomes 10
        // to 21.
        const QRect local = it->rect.toAlignedRect();
        return {view_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override {
        const auto it = item();
        return it ? it->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const auto it = item();
        if (!it) return state;
        // The title has no focus stop, yet a screen reader must be able to land on it.
        state.focusable = it->stop.has_value() || it->isTitle;
        // The check for a stop comes first: without it, an item with none would read as focused
        // whenever nothing has the focus.
        state.focused = it->stop && view_->focusedStop() == it->stop;
        state.selectable = it->selected;
        state.selected = it->selected;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt reaches the actions only through this cast.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        QStringList names;
        const auto it = item();
        if (!it) return names;
        if (it->press) names << pressAction();
        if (it->stop || it->isTitle) names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        const auto it = item();
        if (!it || !view_) return;
        if (name == pressAction() && it->press) {
            const auto press = it->press;
            press();
        } else if (name == setFocusAction()) {
            // The view is told rather than the session, so it decides how its focus follows.
            view_->accessibleFocusMoved(*it);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The item as the present frame has it; once it has left, as it last was, with nothing to press.
    std::optional<ExerciseAccessibleItem> item() const {
        if (!view_) return std::nullopt;
        for (auto& present : view_->accessibleItems()) {
            // Matched by identity and not by position, since items shift as others come and go.
            if (ExerciseAccessibleElements::identity(present) == identity_) {
                last_ = present;
                return present;
            }
        }
        last_.press = nullptr;
        last_.stop.reset();
        return last_;
    }

    QPointer<ExerciseView> view_;
    std::string identity_;
    // Mutable because const queries refresh it, so that a departed item reads as it was at its
    // last query.
    mutable ExerciseAccessibleItem last_;
};

// The view: its items as children, and one named action that snoozes.
class ViewInterface final : public QAccessibleWidget {
public:
    explicit ViewInterface(ExerciseView* view) : QAccessibleWidget(view, QAccessible::Client) {}

    // The cast holds because factory() makes this interface for an ExerciseView only.
    ExerciseView* view() const { return static_cast<ExerciseView*>(widget()); }

    int childCount() const override { return int(view()->accessibleItems().size()); }
    // Repeated calls for the same item return the same interface, which is what lets
    // indexOfChild() compare pointers.
    QAccessibleInterface* child(int index) const override {
        const auto items = view()->accessibleItems();
        if (index < 0 || index >= int(items.size())) return nullptr;
        return view()->accessibleElements().element(*view(), items[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto items = view()->accessibleItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (view()->accessibleElements().element(*view(), items[i]) == child) return int(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = view()->mapFromGlobal(QPoint(x, y));
        const auto items = view()->accessibleItems();
        // Searched from the end because later items lie on top: over an answer pill, the pill is
        // found before the feedback area beneath it.
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            if (items[std::size_t(i)].rect.contains(local)) return child(i);
        }
        return nullptr;
    }
    QStringList actionNames() const override { return {view()->snoozeActionName()}; }
    void doAction(const QString& name) override {
        if (name == view()->snoozeActionName()) view()->snooze();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Null for any other object lets Qt go on to its other factories.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* view = dynamic_cast<ExerciseView*>(object)) return new ViewInterface(view);
    return nullptr;
}

} // namespace

void ExerciseAccessible::install() {
    // The static makes the factory go in once, however often install() is called.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

// Frees the interfaces still in use and those waiting for their deferred deletion; the pending
// timer finds its weak pointer empty and does nothing.
ExerciseAccessibleElements::~ExerciseAccessibleElements() {
    for (const auto& [identity, known] : known_) QAccessible::deleteAccessibleInterface(known.id);
    for (const QAccessible::Id id : retired_) QAccessible::deleteAccessibleInterface(id);
}

// The role is part of the identity, so an item that keeps its key but changes role is told as one
// element leaving and another arriving.
std::string ExerciseAccessibleElements::identity(const ExerciseAccessibleItem& item) {
    return item.key + '#' + std::to_string(int(item.role));
}

// Registering hands the interface to Qt, which keeps it until it is deleted by id. The item is
// stored beside the id as what listeners have been told so far.
QAccessibleInterface* ExerciseAccessibleElements::make(const ExerciseView& view, const ExerciseAccessibleItem& item) {
    const std::string id = identity(item);
    auto* element = new ItemInterface(view, id, item);
    known_.emplace(id, Known{QAccessible::registerAccessibleInterface(element), item});
    return element;
}

// The first call registers all present items, not just the one asked for, so that sync() can later
// tell the leaving of items nobody had read.
QAccessibleInterface* ExerciseAccessibleElements::element(const ExerciseView& view, const ExerciseAccessibleItem& item) {
    if (!started_) {
        // Assistive technology reads the tree as it stands now: every present item has its element from here on.
        started_ = true;
        for (const auto& present : view.accessibleItems()) {
            if (!known_.contains(identity(present))) make(view, present);
        }
    }
    if (const auto found = known_.find(identity(item)); found != known_.end()) {
        return QAccessible::accessibleInterface(found->second.id);
    }
    // Read before the change that brought it was told: it is known now, and nothing needs telling.
    return make(view, item);
}

// Does nothing until someone has read the tree or is listening. Departures are told before
// arrivals and changes. The pointers in `present` lead into `items`, and of two items with one
// identity only the first counts.
void ExerciseAccessibleElements::sync(const ExerciseView& view, const std::vector<ExerciseAccessibleItem>& items,
                                      bool listening, const Tell& tell) {
    if (!started_ && !listening) return;
    const bool first = !started_;
    started_ = true;
    std::map<std::string, const ExerciseAccessibleItem*> present;
    for (const auto& item : items) present.emplace(identity(item), &item);
    for (auto known = known_.begin(); known != known_.end();) {
        if (present.contains(known->first)) {
            ++known;
            continue;
        }
        // Told while the interface still exists, because a listener may read the departing element
        // during the event.
        QAccessibleEvent gone(QAccessible::accessibleInterface(known->second.id), QAccessible::ObjectDestroyed);
        tell(gone);
        retire(view, known->second.id);
        known = known_.erase(known);
    }
    for (const auto& [id, item] : present) {
        const auto known = known_.find(id);
        if (known == known_.end()) {
            QAccessibleInterface* element = make(view, *item);
            // On the first pass the tree is new to everyone, so its elements are registered
            // without an event for each.
            if (first) continue;
            QAccessibleEvent made(element, QAccessible::ObjectCreated);
            tell(made);
            continue;
        }
        // A reference into the stored entry: overwriting it after the comparisons makes each
        // change be told once.
        ExerciseAccessibleItem& seen = known->second.seen;
        QAccessibleInterface* element = QAccessible::accessibleInterface(known->second.id);
        if (seen.name != item->name) {
            QAccessibleEvent renamed(element, QAccessible::NameChanged);
            tell(renamed);
        }
        if (seen.hint != item->hint) {
            QAccessibleEvent described(element, QAccessible::DescriptionChanged);
            tell(described);
        }
        if (seen.selected != item->selected) {
            // The flag says which state changed, not its new value; a listener reads that from the
            // element.
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent selection(element, changed);
            tell(selection);
        }
        seen = *item;
    }
}

// Puts deletion off to the event loop, so whoever handles the departure can finish with the
// interface. A list that is not empty already has a timer on its way: three items leaving in one
// sync share one.
void ExerciseAccessibleElements::retire(const ExerciseView& view, QAccessible::Id id) {
    const bool queued = !retired_.empty();
    retired_.push_back(id);
    if (queued) return;
    // The view as context cancels the timer if the view goes first. The weak pointer can only be
    // locked if this object is owned by a shared_ptr.
    QTimer::singleShot(0, const_cast<ExerciseView*>(&view), [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        // The list is emptied before anything is deleted, so an item retired meanwhile starts a
        // timer of its own.
        for (const QAccessible::Id retired : std::exchange(self->retired_, {})) {
            QAccessible::deleteAccessibleInterface(retired);
        }
    });
}

// The order of the list is the order of the children: title, cue, regions as they are drawn, then
// the status. Empty cue and status texts add no item, and an over label replaces everything else.
std::vector<ExerciseAccessibleItem> ExerciseAccessible::items(const ExerciseFrame& frame,
                                                             const std::vector<OverlayRegion>& regions,
                                                             const std::weak_ptr<ExerciseSession>& session) {
    std::vector<ExerciseAccessibleItem> items;
    // The column has left: what stood in it, the words of the hold included, is no longer there to read.
    if (const auto over = frame.overLabel()) {
        items.push_back({.key = "over", .name = *over});
        return items;
    }
    items.push_back({.key = "title", .role = QAccessible::Heading, .name = frame.titleLabel(), .isTitle = true,
                     .rect = frame.titleRect()});
    if (const QString cue = frame.cueLabel(); !cue.isEmpty())
        items.push_back({.key = "cue", .name = cue, .rect = frame.cueRect()});
    for (const OverlayRegion& region : regions) {
        const auto& a11y = region.accessibility;
        // Fading copies and controls out of use are marked hidden, and so never become items.
        if (a11y.hidden || a11y.role == OverlayAccessibility::Role::none) continue;
        ExerciseAccessibleItem item{.key = region.key, .name = a11y.label, .hint = a11y.hint, .selected = a11y.selected,
                                    .stop = region.stop, .rect = region.shape.boundingRect()};
        item.role = a11y.role == OverlayAccessibility::Role::group ? QAccessible::Grouping : QAccessible::Button;
        // The cap's press snoozes at once, whatever the hold.
        item.press = region.key == "escKey" ? std::function<void()>([session] {
            if (auto held = session.lock()) held->snoozeNow();
        })
                                            : region.action;
        items.push_back(std::move(item));
    }
    if (const QString spoken = frame.statusSpoken(); !spoken.isEmpty())
        items.push_back({.key = "status", .name = spoken, .isStatus = true});
    return items;
}

// Carries a screen reader's focus over to the session. Comparing first avoids setting a focus
// already in place. The title has no stop, so landing on it clears the session's focus; other
// items without a stop leave it alone.
void ExerciseAccessible::followFocus(ExerciseSession& session, const ExerciseAccessibleItem& item) {
    if (item.stop) {
        if (session.focus() != item.stop) session.setFocus(item.stop);
    } else if (item.isTitle && session.focus()) {
        session.setFocus(std::nullopt);
    }
}

// Tells the focus of the first matching item only, and nothing if none matches. Going through
// element() makes sure the item has an interface to name in the event.
void ExerciseAccessibleElements::tellFocus(const ExerciseView& view, const std::vector<ExerciseAccessibleItem>& items,
                                           const std::function<bool(const ExerciseAccessibleItem&)>& matches,
                                           const Tell& tell) {
    for (const ExerciseAccessibleItem& item : items) {
        if (!matches(item)) continue;
        QAccessibleEvent event(element(view, item), QAccessible::Focus);
        tell(event);
        return;
    }
}

} // namespace brevora
