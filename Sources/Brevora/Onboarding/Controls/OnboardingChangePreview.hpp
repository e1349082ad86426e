#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BrevoraCore/HookChangePreview.hpp"

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// One agent in the change sheet, as wide as it is given: its name and hook file (cut in the middle), the entries
// connecting adds, one line of text each on a faint plate (wrapped at spaces, never cut; an empty line keeps its height),
// the backup's name when there is one, and for Codex the reminder to trust the hooks. The entry's lines are
// numbered from `firstLine` on, so that the sheet can scroll any of them to its top. The entry is read by its caret,
// line by line.
class OnboardingChangePreview final : public QWidget, public AccessibleItem {
public:
    OnboardingChangePreview(HookChangePreview preview, int firstLine, double width, QWidget* parent = nullptr);

    // The entry split at every line feed, empty pieces kept: never fewer than one line.
    static std::vector<std::string> lines(const std::string& entry);
    // One line of an entry as it is set in `width` points of the entry's font: broken at spaces only, each piece
    // after the first indented two past the line's own indent, so that a command stays whole and reads as one.
    // A word wider than a whole line is broken after its last slash that fits, else where it must.
    static std::vector<QString> wrapped(const QString& line, double width);
    // The identifier of each preview's first line: 1 for the first, then on past the lines before.
    static std::vector<int> firstLines(const std::vector<HookChangePreview>& previews);

    int firstLine() const { return firstLine_; }
    int lastLine() const { return firstLine_ + static_cast<int>(lines_.size()) - 1; }
    // The top and the bottom of a line of this preview, from the preview's top.
    double lineTop(int identifier) const;
    double lineBottom(int identifier) const;
    // Told the line the entry's caret moved to.
    void onCaretLine(std::function<void(int identifier)> action);
    QString shownPath() const;
    // The block of the entry's lines.
    QWidget* entry() const;

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    class Header;
    class EntryBlock;

    HookChangePreview preview_;
    int firstLine_;
    std::vector<std::string> lines_;
    Header* header_;
    EntryBlock* block_;
};

} // namespace brevora
