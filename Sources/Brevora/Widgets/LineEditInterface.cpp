/*
 * Presents a QLineEdit to assistive technology as text that can be read, selected and edited.
 * Offsets count in the displayed text, so a password edit reads as its mask characters. Callers'
 * offsets are clamped or checked against that text before they reach the edit. Deleting and
 * inserting are both special cases of replaceText(), which does nothing when the edit is read-only
 * or disabled.
 */
#include "Brevora/Widgets/LineEditInterface.hpp"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>

#include "Brevora/Widgets/TextBoundaries.hpp"

namespace brevora {

LineEditInterface::LineEditInterface(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    // An object connected to one of these signals is reported as controlled by this edit.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

// The constructor takes nothing but a QLineEdit, so the cast holds.
QLineEdit* LineEditInterface::edit() const { return static_cast<QLineEdit*>(widget()); }

QString LineEditInterface::shown() const { return edit()->displayText(); }

bool LineEditInterface::editable() const { return !edit()->isReadOnly() && edit()->isEnabled(); }

// The character count itself is a valid offset: the place after the last character.
int LineEditInterface::clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

void* LineEditInterface::interface_cast(QAccessible::InterfaceType type) {
    // The result is a void pointer that the caller casts back to the interface it asked for, so it
    // has to point at exactly that base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineEditInterface::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return shown();
    return QAccessibleWidget::text(t);
}

void LineEditInterface::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (editable()) edit()->setText(text);
}

QAccessible::State LineEditInterface::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = edit()->isReadOnly();
    state.editable = !edit()->isReadOnly();
    // The modes that show nothing, or the text only while it is edited, count as password edits
    // too.
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

// A line edit has at most one selection, index 0; another index, or no selection, answers 0 and 0.
void LineEditInterface::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + edit()->selectionLength();
}

int LineEditInterface::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

// There is room for one selection only, so adding one replaces the one there.
void LineEditInterface::addSelection(int start, int end) { setSelection(0, start, end); }

void LineEditInterface::removeSelection(int index) {
    if (index == 0) edit()->deselect();
}

void LineEditInterface::setSelection(int index, int start, int end) {
    if (index != 0) return;
    start = clamped(start);
    end = clamped(end);
    // An end before the start gives a negative length, which QLineEdit selects backwards: 5 to 2
    // is a length of -3.
    edit()->setSelection(start, end - start);
}

int LineEditInterface::cursorPosition() const { return edit()->cursorPosition(); }

void LineEditInterface::setCursorPosition(int position) { edit()->setCursorPosition(clamped(position)); }

QString LineEditInterface::text(int start, int end) const {
    const QString all = shown();
    start = clamped(start);
    // A negative end means the end of the text, and an end before the start gives nothing: in
    // "hello", 1 to -1 is "ello" and 3 to 1 is empty.
    end = end < 0 ? characterCount() : std::clamp(end, start, characterCount());
    return all.mid(start, end - start);
}

int LineEditInterface::characterCount() const { return static_cast<int>(shown().size()); }

// Measured from the caret, the one place the edit tells on screen: its text scrolls under it.
QRect LineEditInterface::characterRect(int offset) const {
    const QString all = shown();
    // The place after the last character holds no character and so has no rectangle.
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(edit()->font());
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the caret at x 40, 35 of text before it and 14 before the offset, the character starts
    // at 40 + 14 - 35 = 19. An offset past the caret comes out to its right in the same way.
    const int x = caret.x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditInterface::offsetAtPoint(const QPoint& point) const {
    const QPoint local = edit()->mapFromGlobal(point);
    // Outside the edit there is no offset, while cursorPositionAt() would still answer with the
    // nearest one.
    if (!edit()->rect().contains(local)) return -1;
    return edit()->cursorPositionAt(local);
}

void LineEditInterface::scrollToSubstring(int start, int end) {
    // The edit scrolls to keep its caret in view. The start comes last, so it is the end that
    // stays hidden when both don't fit; the caret is left at the start.
    edit()->setCursorPosition(clamped(end));
    edit()->setCursorPosition(clamped(start));
}

QString LineEditInterface::attributes(int offset, int* start, int* end) const {
    (void)offset;
    *start = 0;
    *end = characterCount();
    // The text has no formatting of its own, so it is one run from 0 to its end with no
    // attributes.
    return {};
}

QString LineEditInterface::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                            int* end) const {
    const QString all = shown();
    // The same copy of the text serves to find the boundaries and to cut the answer, so the two
    // can't disagree.
    return TextBoundaries::answer(all, TextBoundaries::before(all, offset, boundary), start, end);
}

QString LineEditInterface::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                           int* end) const {
    const QString all = shown();
    return TextBoundaries::answer(all, TextBoundaries::after(all, offset, boundary), start, end);
}

QString LineEditInterface::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                        int* end) const {
    const QString all = shown();
    return TextBoundaries::answer(all, TextBoundaries::at(all, offset, boundary), start, end);
}

void LineEditInterface::deleteText(int start, int end) { replaceText(start, end, QString()); }

// An empty range removes nothing, so the text goes in at the offset.
void LineEditInterface::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void LineEditInterface::replaceText(int start, int end, const QString& text) {
    if (!editable()) return;
    start = clamped(start);
    // An end before the start is raised to it, which turns the call into an insertion.
    end = std::clamp(end, start, characterCount());
    edit()->setText(edit()->text().replace(start, end - start, text));
    // Setting the text moves the caret to the end, so it is put back behind the new part:
    // replacing 1 to 3 of "abcd" with "X" gives "aXd" and the caret at 2.
    edit()->setCursorPosition(start + static_cast<int>(text.size()));
}

} // namespace brevora
