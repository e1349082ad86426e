/*
 * Gives widgets that implement AccessibleItem their own accessibility interface and steers the
 * screen reader's focus. After install(), Qt asks the factory about a widget, and the
 * OnboardingInterface it returns calls accessibleFacts() at each query, so no facts are cached.
 * Concealment is kept in dynamic properties on the widget, which the listing of children reads.
 * Focus moves end in a sink if one is set, else in a Qt focus event.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

#include "Brevora/Kit/Accessible.hpp"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace brevora {

namespace {

constexpr const char* concealedProperty = "brevoraConcealed";
// Remembers whether the widget already let clicks through before it was concealed.
constexpr const char* passedThroughProperty = "brevoraPassedThrough";

const AccessibleItem* itemOf(const QWidget* widget) {
    return dynamic_cast<const AccessibleItem*>(widget);
}

// Out of the tree: hidden by its owner, or an onboarding piece without a role.
bool leftOut(const QWidget* widget) {
    // A child left out takes its subtree with it, since descendants are reached through it. Plain
    // widgets without facts stay in.
    if (widget->isHidden() || widget->isWindow() || Accessible::isConcealed(widget)) return true;
    const auto* item = itemOf(widget);
    return item && item->accessibleFacts().role == QAccessible::NoRole;
}

class OnboardingInterface final : public QAccessibleWidget {
public:
    explicit OnboardingInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    // The cast can't give null here: the factory creates this interface only for widgets that are
    // AccessibleItems.
    AccessibleFacts facts() const { return itemOf(widget())->accessibleFacts(); }

    QAccessible::Role role() const override { return facts().role; }

    QString text(QAccessible::Text t) const override {
        const auto f = facts();
        if (t == QAccessible::Name) return f.name;
        if (t == QAccessible::Value) return f.value;
        return {};
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto f = facts();
        state.checkable = f.toggle;
        // A piece with "on" set but "toggle" unset is not reported as checked.
        state.checked = f.toggle && f.on;
        state.selectable = f.selected;
        state.selected = f.selected;
        // Decoration: nothing to find, wherever it sits.
        if (f.role == QAccessible::NoRole) state.invisible = true;
        return state;
    }

    // The one list behind childCount(), child(), indexOfChild() and childAt(). They have to share
    // it, or an index from one would name a different widget in another.
    QList<QWidget*> shown() const {
        QList<QWidget*> result;
        if (facts().childrenIgnored) return result;
        for (QObject* child : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !leftOut(w)) result.append(w);
        }
        return result;
    }

    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto children = shown();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }
    // The point is in screen coordinates, hence the mapping of a child's rectangle to global ones
    // before the test.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : shown()) {
            if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        }
        return nullptr;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && itemOf(widget)) return new OnboardingInterface(widget);
    // Null leaves the object to Qt's other factories and default interfaces.
    return nullptr;
}

} // namespace

AccessibleFacts AccessibleFacts::forToggle(QString name, bool on) {
    return {
        .role = QAccessible::CheckBox,
        .name = std::move(name),
        .value = QString::fromStdString(on ? Strings::Onboarding::Toggle::on() : Strings::Onboarding::Toggle::off()),
        .toggle = true,
        .on = on,
        .childrenIgnored = true,
    };
}

void Accessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

namespace {

Accessible::FocusSink& focusSink() {
    static Accessible::FocusSink sink;
    return sink;
}

} // namespace

void Accessible::setFocusSink(FocusSink sink) { focusSink() = std::move(sink); }

void Accessible::moveFocus(QWidget* widget) {
    // An empty sink counts as none, so setting one brings the focus events back.
    if (const auto& sink = focusSink()) {
        sink(widget);
        return;
    }
    QAccessibleEvent event(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void Accessible::conceal(QWidget* widget, bool concealed) {
    // Without this return, a second conceal would record the click-through state set by the first,
    // and the widget would keep ignoring clicks after it came back.
    if (concealed == isConcealed(widget)) return;
    // Pieces that never take clicks keep it so when they come back.
    if (concealed) widget->setProperty(passedThroughProperty, widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    widget->setProperty(concealedProperty, concealed);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents,
                         concealed || widget->property(passedThroughProperty).toBool());
}

bool Accessible::isConcealed(const QWidget* widget) { return widget->property(concealedProperty).toBool(); }

void A11yFocus::follow(QWidget* control, bool focused, bool still) {
    // Needs a known earlier "off": a first call with true moves nothing, while false and then true
    // moves the focus.
    const bool turnedOn = last_.has_value() && !*last_ && focused;
    // Stored even when drawn still, so a later call with the same state does not pass for a
    // change.
    last_ = focused;
    if (turnedOn && !still) Accessible::moveFocus(control);
}

} // namespace brevora
