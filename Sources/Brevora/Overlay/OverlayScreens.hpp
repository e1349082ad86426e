#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>

namespace brevora {

// The screens the overlay covers and where the pointer is, and word when either set of screens or a screen's
// geometry changes. `forDesktop()` asks the toolkit; tests put screens of their own in its place. Main thread only.
class OverlayScreens : public QObject {
    Q_OBJECT
public:
    struct Screen {
        // In the desktop's coordinates, device-independent.
        QRect geometry;
        // The toolkit's screen, when there is one to put a window on.
        QPointer<QScreen> screen{};
    };

    // In the window system's order.
    virtual std::vector<Screen> screens() const = 0;
    virtual QPoint pointer() const = 0;

    // The first screen whose geometry holds the pointer comes first, the others keep their order; with the pointer
    // on no screen the order stays, so the first screen takes the exercise.
    std::vector<Screen> byAttention() const;

    static std::shared_ptr<OverlayScreens> forDesktop();

Q_SIGNALS:
    void changed();
};

} // namespace brevora
