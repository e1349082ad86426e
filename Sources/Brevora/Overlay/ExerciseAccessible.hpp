#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QRectF>
#include <QString>

#include "BrevoraCore/Session/FocusStop.hpp"

class QAccessibleInterface;
class QObject;

namespace brevora {

class ExerciseFrame;
class ExerciseSession;
class ExerciseView;
struct OverlayRegion;

// What assistive technology finds on the exercise screen for one frame, in reading order: the title and the cue, the
// controls of the done row and the key cap, the status line's sentence; once the column has left, only the
// confirmation or ending over it. `key` names the same item from one frame to the next.
struct ExerciseAccessibleItem {
    std::string key{};
    QAccessible::Role role = QAccessible::StaticText;
    QString name{};
    QString hint{};
    bool selected = false;
    bool isTitle = false;
    bool isStatus = false;
    std::optional<FocusStop> stop{};
    QRectF rect{};
    std::function<void()> press{};
};

// The accessible elements of one view: one for each item that stays the same thing, its key and its role, from frame
// to frame. An item that becomes another thing (the status line's place taken by a reason's button) is a new element
// with an address of its own, so that a screen reader never reads it with what it knew of the old one. Main thread
// only.
class ExerciseAccessibleElements final : public std::enable_shared_from_this<ExerciseAccessibleElements> {
public:
    using Tell = std::function<void(QAccessibleEvent&)>;

    ExerciseAccessibleElements() = default;
    ~ExerciseAccessibleElements();
    ExerciseAccessibleElements(const ExerciseAccessibleElements&) = delete;
    ExerciseAccessibleElements& operator=(const ExerciseAccessibleElements&) = delete;

    // The element of one of the view's present items, made on first use.
    QAccessibleInterface* element(const ExerciseView& view, const ExerciseAccessibleItem& item);
    // The view's present items against those last seen: an element whose item left is told gone, a new item told
    // made, and a change of name, hint or selection told. Once assistive technology has asked for an element, or
    // `listening` says a screen reader is there; until then nothing is told.
    void sync(const ExerciseView& view, const std::vector<ExerciseAccessibleItem>& items, bool listening,
              const Tell& tell);
    // Tells assistive technology that its focus is on the first of the view's present items that `matches`;
    // nothing when none does.
    void tellFocus(const ExerciseView& view, const std::vector<ExerciseAccessibleItem>& items,
                   const std::function<bool(const ExerciseAccessibleItem&)>& matches, const Tell& tell);
    // What makes an item the same thing from frame to frame.
    static std::string identity(const ExerciseAccessibleItem& item);

private:
    struct Known {
        QAccessible::Id id;
        ExerciseAccessibleItem seen;
    };
    QAccessibleInterface* make(const ExerciseView& view, const ExerciseAccessibleItem& item);
    void retire(const ExerciseView& view, QAccessible::Id id);

    std::map<std::string, Known> known_;
    // Told gone, deleted one event-loop turn later: assistive technology may be inside one of them (pressing it).
    std::vector<QAccessible::Id> retired_;
    bool started_ = false;
};

namespace ExerciseAccessible {
// Gives every exercise view its accessible interface; safe to call any number of times.
void install();
// Assistive technology's view of one frame with its regions, and what it does there; the session is held weakly.
std::vector<ExerciseAccessibleItem> items(const ExerciseFrame& frame, const std::vector<OverlayRegion>& regions,
                                          const std::weak_ptr<ExerciseSession>& session);
// A screen reader moved its focus onto an item: the session's keyboard focus follows, changed only where it differs.
void followFocus(ExerciseSession& session, const ExerciseAccessibleItem& item);
} // namespace ExerciseAccessible

} // namespace brevora
