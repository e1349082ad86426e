/*
 * Stores a context in a child object of its widget, and finds one by climbing the parents until a
 * widget has such a child, else returns a default.
 */
#include "Brevora/Widgets/ViewContext.hpp"

#include <QObject>
#include <QWidget>

namespace brevora {

namespace {

// Rides on the widget as a child object, so the context lives and dies with it.
class ViewContextHolder final : public QObject {
public:
    ViewContextHolder(QWidget* widget, const ViewContext& context) : QObject(widget), context(context) {}
    ViewContext context;
};

ViewContextHolder* holderOf(const QWidget* widget) {
    // The holder declares no Q_OBJECT, so it is recognised by dynamic_cast.
    for (QObject* child : widget->children()) {
        if (auto* holder = dynamic_cast<ViewContextHolder*>(child)) return holder;
    }
    return nullptr;
}

} // namespace

ViewContext ViewContext::of(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (const auto* holder = holderOf(widget)) return holder->context;
    }
    return {};
}

void ViewContext::set(QWidget* widget, const ViewContext& context) {
    if (auto* holder = holderOf(widget)) {
        // Overwritten in place: holderOf returns the first match, so a second holder would go
        // unread.
        holder->context = context;
    } else {
        new ViewContextHolder(widget, context);
    }
    widget->update();
}

} // namespace brevora
