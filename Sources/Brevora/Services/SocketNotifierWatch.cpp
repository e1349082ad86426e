/*
 * Supplies a factory that wraps each descriptor in a Qt read notifier and calls the given function
 * whenever there is input; the calls end when the returned watch is destroyed.
 */
#include "Brevora/Services/SocketNotifierWatch.hpp"

#include <QSocketNotifier>

namespace brevora {

namespace {

class SocketNotifierWatch final : public DescriptorWatch {
public:
    SocketNotifierWatch(int descriptor, std::function<void()> readable)
        : notifier_(descriptor, QSocketNotifier::Read), readable_(std::move(readable)) {
        // `readable_` has to consume the input, or the notifier fires again.
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { readable_(); });
    }

private:
    QSocketNotifier notifier_;
    std::function<void()> readable_;
};

} // namespace

WatchDescriptor socketNotifierWatches() {
    return [](int descriptor, std::function<void()> readable) -> std::unique_ptr<DescriptorWatch> {
        return std::make_unique<SocketNotifierWatch>(descriptor, std::move(readable));
    };
}

} // namespace brevora
