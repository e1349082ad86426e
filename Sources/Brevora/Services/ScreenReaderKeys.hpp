#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace brevora {

// Hands each key the user types to the screen reader before any window sees it, as the desktop's toolkits do, and
// lets it on only once the screen reader has said it leaves it to the program: a key the screen reader takes for a
// command of its own never reaches a window. Keys go on in the order they were typed, each after its own answer.
//
// Qt 6.4 does this itself, but waits 100 ms for an answer, then lets every key it holds go on at once, and pairs
// each later answer with whichever key is first in its one queue. A screen reader busy for longer than that (Orca,
// as a window comes or goes, or under a held key's repeats) then hears keys after the program acted on them, its own
// commands reach the program, and a key the program should have can be dropped as the screen reader's. The keys it
// takes here never reach Qt's own relay, which looks only at keys straight from the display server.
class ScreenReaderKeys final : public QObject {
    Q_OBJECT
public:
    // How long a key waits for the screen reader's answer before it goes on without one: long enough for a screen
    // reader busy with a window's worth of events, short enough that one that hangs leaves the keyboard usable.
    static constexpr std::chrono::milliseconds patience{1500};

    // Over the desktop's accessibility bus, once a screen reader listens (the toolkit's accessibility is active).
    static std::unique_ptr<ScreenReaderKeys> forDesktop();

    // `listening` tells whether a screen reader is there to ask; `bus` is where it listens for keys.
    ScreenReaderKeys(std::function<std::optional<QDBusConnection>()> bus, std::function<bool()> listening,
                     std::chrono::milliseconds patience = ScreenReaderKeys::patience);
    ~ScreenReaderKeys() override;

    // A key press or release from the display server, on its way to `receiver`: true when it is held for the
    // screen reader, to be posted to `receiver` once answered (or dropped when the screen reader takes it); false
    // when it goes on now, with no screen reader to ask.
    bool hold(QObject* receiver, const QKeyEvent& key);

private:
    enum class Verdict { waiting, deliver, drop };
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> key;
        Verdict verdict = Verdict::waiting;
    };

    std::optional<QDBusConnection> bus();
    // Posts the answered keys at the front, up to the first still waiting.
    void release();

    std::function<std::optional<QDBusConnection>()> findBus_;
    std::function<bool()> listening_;
    std::chrono::milliseconds patience_;
    bool busSought_ = false;
    std::optional<QDBusConnection> bus_;
    std::deque<std::shared_ptr<Held>> held_;
};

} // namespace brevora
