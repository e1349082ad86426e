#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QRectF>
#include <QString>

#include "BrevoraCore/Session/FocusStop.hpp"

class QAccessibleInterface;
class QObject;

namespace brevora {

class ExerciseView;

// What assistive technology finds on the exercise screen for one frame, in reading order: the title and the cue, the
// controls of the done row and the key cap, the status line's sentence; once the column has left, only the
// confirmation or ending over it.
struct ExerciseAccessibleItem {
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

namespace ExerciseAccessible {
// Gives every exercise view its accessible interface; safe to call any number of times.
void install();
// The interface of the view's child at an index, made on first use.
QAccessibleInterface* child(const ExerciseView& view, int index);
} // namespace ExerciseAccessible

} // namespace brevora
