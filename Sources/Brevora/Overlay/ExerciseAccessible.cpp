#include "Brevora/Overlay/ExerciseAccessible.hpp"

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "Brevora/Overlay/ExerciseView.hpp"

namespace brevora {

namespace {

// One item of the view, read afresh from the view's present frame whenever it is asked.
class ItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemInterface(const ExerciseView* view, int index) : view_(const_cast<ExerciseView*>(view)), index_(index) {}

    bool isValid() const override { return item().has_value(); }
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
        state.focusable = it->stop.has_value() || it->isTitle;
        state.focused = it->stop && view_->focusedStop() == it->stop;
        state.selectable = it->selected;
        state.selected = it->selected;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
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
            view_->accessibleFocusMoved(*it);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<ExerciseAccessibleItem> item() const {
        if (!view_) return std::nullopt;
        const auto items = view_->accessibleItems();
        if (index_ < 0 || index_ >= int(items.size())) return std::nullopt;
        return items[std::size_t(index_)];
    }

    QPointer<ExerciseView> view_;
    int index_;
};

// The view: its items as children, and one named action that snoozes.
class ViewInterface final : public QAccessibleWidget {
public:
    explicit ViewInterface(ExerciseView* view) : QAccessibleWidget(view, QAccessible::Client) {}

    ExerciseView* view() const { return static_cast<ExerciseView*>(widget()); }

    int childCount() const override { return int(view()->accessibleItems().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return ExerciseAccessible::child(*view(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0, n = childCount(); i < n; ++i) {
            if (ExerciseAccessible::child(*view(), i) == child) return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = view()->mapFromGlobal(QPoint(x, y));
        const auto items = view()->accessibleItems();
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

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* view = dynamic_cast<ExerciseView*>(object)) return new ViewInterface(view);
    return nullptr;
}

} // namespace

void ExerciseAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* ExerciseAccessible::child(const ExerciseView& view, int index) {
    auto& ids = view.accessibleIds();
    while (int(ids.size()) <= index) {
        ids.push_back(QAccessible::registerAccessibleInterface(new ItemInterface(&view, int(ids.size()))));
    }
    return QAccessible::accessibleInterface(ids[std::size_t(index)]);
}

} // namespace brevora
