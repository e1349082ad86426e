#pragma once

#include <optional>

#include <QObject>
#include <QPoint>

class QWidget;

namespace brevora {

// Moves a frameless window by its background: a left press that no control took hands the move to the window
// manager, or, where the platform cannot move windows itself, moves the window with the pointer until the
// release. It belongs to the window. Main thread only.
class BackgroundDrag final : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDrag(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    // The pointer's place from the window's corner while this drag moves the window.
    std::optional<QPoint> grip_;
};

} // namespace brevora
