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
    bool selected = false;
    bool header = false;
    // One element: what it holds is not announced apart.
    bool childrenIgnored = false;

    // A toggle: one element that says "on" or "off".
    static AccessibleFacts forToggle(QString name, bool on);
};

// Implemented by every onboarding widget; its interface asks afresh each time.
class AccessibleItem {
public:
    virtual ~AccessibleItem() = default;
    virtual AccessibleFacts accessibleFacts() const = 0;
};

namespace Accessible {
// Gives every onboarding widget its interface; safe to call any number of times.
void install();
// Moves the screen reader to the widget without moving the keyboard focus.
void moveFocus(QWidget* widget);
// Where focus moves go: a focus event for the screen reader unless a test listens instead. Main thread only.
using FocusSink = std::function<void(QWidget*)>;
void setFocusSink(FocusSink sink);
// A concealed widget takes no clicks and leaves the tree, with everything in it, while it may still be drawn
// (fading out).
void conceal(QWidget* widget, bool concealed);
bool isConcealed(const QWidget* widget);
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
