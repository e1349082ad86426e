#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"

#include "Brevora/Widgets/Accessible.hpp"

#include "Brevora/Widgets/LineEditInterface.hpp"
#include "Brevora/Widgets/TextBoundaries.hpp"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace brevora {

namespace {

constexpr const char* concealedProperty = "brevoraConcealed";
constexpr const char* passedThroughProperty = "brevoraPassedThrough";
constexpr const char* popupProperty = "brevoraPopup";
constexpr const char* openerProperty = "brevoraOpener";

const AccessibleItem* itemOf(const QWidget* widget) {
    return dynamic_cast<const AccessibleItem*>(widget);
}

bool pressable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ComboBox: return true;
    default: return false;
    }
}

// Out of the tree: hidden by its owner, or an onboarding piece without a role.
bool leftOut(const QWidget* widget) {
    if (widget->isHidden() || widget->isWindow() || Accessible::isConcealed(widget)) return true;
    const auto* item = itemOf(widget);
    return item && item->accessibleFacts().role == QAccessible::NoRole;
}

class OnboardingInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit OnboardingInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && facts().readOnlyText)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text of a read-only block, with a caret of its own that the screen reader may move.
    QString readOnly() const { return facts().readOnlyText.value_or(QString()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override {
        const auto f = facts();
        return std::clamp(f.caret.value_or(caret_), 0, int(f.readOnlyText.value_or(QString()).size()));
    }
    void setCursorPosition(int position) override {
        const auto f = facts();
        position = std::clamp(position, 0, int(f.readOnlyText.value_or(QString()).size()));
        // The widget's own caret tells its move itself.
        if (f.moveCaret) {
            f.moveCaret(position);
            return;
        }
        caret_ = position;
        QAccessibleTextCursorEvent event(this, caret_);
        Accessible::tell(event);
    }
    QString text(int start, int end) const override {
        const QString all = readOnly();
        start = std::clamp(start, 0, int(all.size()));
        end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(readOnly().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Answered here for every boundary: the toolkit's own lookups never return for some texts (a word asked for at
    // a text's end, or in one with no word at all), and lines here end at line feeds, not where a line could wrap.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        const QString all = readOnly();
        return TextBoundaries::answer(all, TextBoundaries::at(all, offset, boundary), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        const QString all = readOnly();
        return TextBoundaries::answer(all, TextBoundaries::before(all, offset, boundary), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        const QString all = readOnly();
        return TextBoundaries::answer(all, TextBoundaries::after(all, offset, boundary), start, end);
    }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    AccessibleFacts facts() const {
        AccessibleFacts f = itemOf(widget())->accessibleFacts();
        // A control made on the toolkit's button presses as a click does.
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button && !f.press && pressable(f.role))
            f.press = [held = QPointer<QAbstractButton>(button)] {
                if (held) held->click();
            };
        // Telling starts from what the first to ask learnt, who may ask before the widget first paints (a row
        // entering unseen).
        if (!told_) told_ = f;
        return f;
    }

    QStringList actionNames() const override {
        const auto f = facts();
        if (usable(f)) return {f.toggle ? toggleAction() : pressAction()};
        return {};
    }
    void doAction(const QString& name) override {
        const auto f = facts();
        if (usable(f) && (name == pressAction() || name == toggleAction())) f.press();
    }

    QAccessible::Role role() const override { return facts().role; }

    QString text(QAccessible::Text t) const override {
        const auto f = facts();
        if (t == QAccessible::Name) return f.name;
        if (t == QAccessible::Value) return f.value;
        // A hint set on the widget: what switching it would do.
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        return {};
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto f = facts();
        // Only a control the keyboard can reach: a row that only reads out is no stop.
        const bool stop = !f.unavailable && (f.toggle || pressable(f.role));
        if (const auto focus = itemOf(widget())->ownFocus(); focus && stop) {
            state.focusable = true;
            state.focused = state.focused || *focus;
        }
        // A popup reads its choice as text; only a block of text is many lines.
        if (f.readOnlyText && f.role != QAccessible::ComboBox) {
            state.readOnly = true;
            state.multiLine = true;
            state.selectableText = true;
        }
        state.disabled = state.disabled || f.unavailable;
        state.checkable = f.toggle;
        state.checked = f.toggle && f.on;
        state.selectable = f.selected;
        state.selected = f.selected;
        // Decoration: nothing to find, wherever it sits.
        if (f.role == QAccessible::NoRole) state.invisible = true;
        return state;
    }

    // Tells what changed since the last time: a toggle's state, whether it is for use, the chosen one, the name.
    // Each state goes in an event of its own, as the desktop's bridge passes on one state an event.
    void tellChanges() {
        // Read first, so that the first reading is where the telling starts.
        const AccessibleFacts now = facts();
        const std::optional<AccessibleFacts> before = std::exchange(told_, now);
        const auto tellState = [this](auto mark) {
            QAccessible::State changed;
            mark(changed);
            QAccessibleStateChangeEvent event(this, changed);
            Accessible::tell(event);
        };
        if (before->toggle && now.toggle && before->on != now.on)
            tellState([](QAccessible::State& s) { s.checked = true; });
        if (before->unavailable != now.unavailable) tellState([](QAccessible::State& s) { s.disabled = true; });
        if (before->selected != now.selected) tellState([](QAccessible::State& s) { s.selected = true; });
        if (before->name != now.name) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            Accessible::tell(event);
        }
        // A popup's new choice; a toggle's "on" or "off" goes with its state above.
        if (before->value != now.value && now.role == QAccessible::ComboBox) {
            QAccessibleValueChangeEvent event(this, now.value);
            Accessible::tell(event);
        }
    }

    QList<QWidget*> shown() const {
        QList<QWidget*> result;
        if (!facts().childrenIgnored) {
            for (QObject* child : widget()->children()) {
                auto* w = qobject_cast<QWidget*>(child);
                if (w && !leftOut(w)) result.append(w);
            }
        }
        // A combo box's open list stands under it, where the toolkit's list names its parent: the screen reader
        // takes a list its parent does not hold for a dead one, and reads none of its items.
        if (auto* combo = qobject_cast<QComboBox*>(widget()); combo && combo->view()->isVisible())
            result.append(combo->view());
        // A popup it opened stands in the tree under it, by what the popup holds.
        if (auto* popup = qobject_cast<QWidget*>(widget()->property(popupProperty).value<QObject*>());
            popup && popup->isVisible()) {
            for (QObject* child : popup->children()) {
                auto* w = qobject_cast<QWidget*>(child);
                if (w && !leftOut(w)) result.append(w);
            }
        }
        return result;
    }

    QAccessibleInterface* parent() const override {
        QWidget* above = widget()->parentWidget();
        if (above && above->windowType() == Qt::Popup) {
            if (auto* opener = above->property(openerProperty).value<QObject*>())
                return QAccessible::queryAccessibleInterface(opener);
        }
        return QAccessibleWidget::parent();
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
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : shown()) {
            if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        }
        return nullptr;
    }

private:
    bool usable(const AccessibleFacts& f) const { return f.press && !f.unavailable && widget()->isEnabled(); }

    mutable std::optional<AccessibleFacts> told_;
    int caret_ = 0;
};

// A widget that paints may have changed what it tells; only while assistive technology listens.
class ChangeWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !Accessible::listening()) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !itemOf(widget)) return false;
        if (auto* iface = dynamic_cast<OnboardingInterface*>(QAccessible::queryAccessibleInterface(widget)))
            iface->tellChanges();
        return false;
    }
};

// A window of ours: a frame, or a dialog, named by its title, else by the application's name.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* widget)
        : QAccessibleWidget(widget, widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Sheet
                                        ? QAccessible::Dialog
                                        : QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!widget()->windowTitle().isEmpty()) return widget()->windowTitle();
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return QString::fromUtf8(OnboardingCopy::windowTitle.data(), qsizetype(OnboardingCopy::windowTitle.size()));
    }
};

// The toolkit gives a plain widget made a window (ours: none of its own classes are made so here) a filler's role.
bool isPlainWindow(const QString& className, const QWidget* widget) {
    if (!widget->isWindow() || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip) return false;
    return className == QLatin1String("QWidget") || className == QLatin1String("brevora::AppWindow");
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && itemOf(widget)) return new OnboardingInterface(widget);
    // The toolkit's own dialogs hold line edits too (the file dialog's name).
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditInterface(edit);
    if (widget && isPlainWindow(className, widget)) return new WindowInterface(widget);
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
        QCoreApplication::instance()->installEventFilter(new ChangeWatch(QCoreApplication::instance()));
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

namespace {

Accessible::EventSink& eventSink() {
    static Accessible::EventSink sink;
    return sink;
}

} // namespace

void Accessible::setEventSink(EventSink sink) { eventSink() = std::move(sink); }

bool Accessible::listening() { return eventSink() || QAccessible::isActive(); }

void Accessible::tell(QAccessibleEvent& event) {
    if (const auto& sink = eventSink()) {
        sink(event);
        return;
    }
    QAccessible::updateAccessibility(&event);
}

void Accessible::moveFocus(QWidget* widget) {
    if (const auto& sink = focusSink()) {
        sink(widget);
        return;
    }
    QAccessibleEvent event(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void Accessible::conceal(QWidget* widget, bool concealed) {
    if (concealed == isConcealed(widget)) return;
    // Pieces that never take clicks keep it so when they come back.
    if (concealed) widget->setProperty(passedThroughProperty, widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    widget->setProperty(concealedProperty, concealed);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents,
                         concealed || widget->property(passedThroughProperty).toBool());
}

void Accessible::openedPopup(QWidget* opener, QWidget* popup) {
    opener->setProperty(popupProperty, QVariant::fromValue<QObject*>(popup));
    popup->setProperty(openerProperty, QVariant::fromValue<QObject*>(opener));
    // Neither keeps the other's address past its life.
    QObject::connect(popup, &QObject::destroyed, opener, [opener] { opener->setProperty(popupProperty, QVariant()); });
    QObject::connect(opener, &QObject::destroyed, popup, [popup] { popup->setProperty(openerProperty, QVariant()); });
    // The popup's own window is left out of the tree; the opener now holds what it shows.
    for (QObject* child : popup->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || leftOut(w)) continue;
        QAccessibleEvent event(w, QAccessible::ObjectCreated);
        tell(event);
    }
}

bool Accessible::isConcealed(const QWidget* widget) { return widget->property(concealedProperty).toBool(); }

void A11yFocus::follow(QWidget* control, bool focused, bool still) {
    const bool turnedOn = last_.has_value() && !*last_ && focused;
    last_ = focused;
    if (turnedOn && !still) Accessible::moveFocus(control);
}

} // namespace brevora
