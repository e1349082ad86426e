#pragma once

#include <QObject>

#include "BrevoraCore/Day/MainExecutor.hpp"

namespace brevora {

// Posts work into the Qt event loop of the thread that made it, the application's main thread. Work runs in
// every loop that thread spins, nested ones too (an open menu, a modal dialog). Work still queued when the
// executor goes on the main thread is dropped.
class QtMainExecutor final : public MainExecutor {
public:
    QtMainExecutor();
    ~QtMainExecutor() override;
    QtMainExecutor(const QtMainExecutor&) = delete;
    QtMainExecutor& operator=(const QtMainExecutor&) = delete;

    void post(std::function<void()> work) override;

private:
    class Queue;
    // Owned here so that posted work dies with the executor rather than with some other object.
    Queue* queue_;
};

} // namespace brevora
