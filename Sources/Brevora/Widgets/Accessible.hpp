#pragma once

#include <functional>
#include <optional>

#include <QAccessible>
#include <QString>

class QWidget;

namespace brevora {

// What assistive technology learns of one onboarding piece. The drawn text may be typographic; the name is
// the plain text.
struct AccessibleFacts {
    // NoRole keeps the piece and everything in it out of the tree (decoration, hidden pills).
    QAccessible::Role role = QAccessible::NoRole;
    QString name{};
    // "on" or "off" for toggles.
    QString value{};
    bool toggle = false;
    bool on = false;
    // Shown but not for use now: read as greyed, with nothing to press.
    bool unavailable = false;
    bool selected = false;
    bool header = false;
    // One element: what it holds is not announced apart.
    bool childrenIgnored = false;
    // Present for a block of text read, not edited: the screen reader reads it line by line through its text
    // rather than as one name. A popup's choice too: the screen reader of this desktop reads a popup's value
    // from its text alone.
    std::optional<QString> readOnlyText{};
    // Where the caret of such a text stands, for a text whose caret the keyboard moves, and how assistive technology
    // moves it; absent, the text keeps a caret of its own that only assistive technology moves.
    std::optional<int> caret{};
    std::function<void(int)> moveCaret{};
    // What assistive technology's press (or toggle) does; a button's click when absent.
    std::function<void()> press{};

    // A toggle: one element that says "on" or "off".
    static AccessibleFacts forToggle(QString name, bool on);
};

// Implemented by every onboarding widget; its interface asks afresh each time, and tells assistive technology
// what changed since it last told whenever the widget paints. A widget keeps one role through its life: a screen
// reader keeps the role it first saw, and nothing tells it of a new one.
class AccessibleItem {
public:
    virtual ~AccessibleItem() = default;
    virtual AccessibleFacts accessibleFacts() const = 0;
    // Present for a control that a keyboard model of its window focuses in place of the toolkit: whether it has
    // that focus now.
    virtual std::optional<bool> ownFocus() const { return std::nullopt; }
};

namespace Accessible {
// Gives every onboarding widget its interface, and has each one tell its changes as it paints; safe to call any
// number of times.
void install();
// Moves the screen reader to the widget without moving the keyboard focus.
void moveFocus(QWidget* widget);
// Where focus moves go: a focus event for the screen reader unless a test listens instead. Main thread only.
using FocusSink = std::function<void(QWidget*)>;
void setFocusSink(FocusSink sink);
// Where other events for assistive technology go: the toolkit's accessibility unless a test listens instead.
using EventSink = std::function<void(QAccessibleEvent&)>;
void setEventSink(EventSink sink);
// Whether anyone listens: a screen reader on the desktop, or a test.
bool listening();
void tell(QAccessibleEvent& event);
// A concealed widget takes no clicks and leaves the tree, with everything in it, while it may still be drawn
// (fading out).
void conceal(QWidget* widget, bool concealed);
bool isConcealed(const QWidget* widget);
// A popup window the opener (an onboarding widget) opened and showed: what it holds is found under the opener while
// it shows.
void openedPopup(QWidget* opener, QWidget* popup);
} // namespace Accessible

// Hands the screen reader's focus to a control when its onboarding focus turns on. The state it is first drawn
// with moves nothing, nor does anything drawn still.
class A11yFocus {
public:
    void follow(QWidget* control, bool focused, bool still);

private:
    std::optional<bool> last_;
};

} // namespace brevora
