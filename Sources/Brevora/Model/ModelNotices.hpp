#pragma once

#include <memory>
#include <utility>

#include "Brevora/Model/AppModelField.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Settings/EngineSettings.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class AppShell;
class UserSettings;

// How the model's parts, the engine's host and the agents' connections, reach the model they live inside: what they
// tell it and the little they read of it, in place of its fields. Implemented by the model; main thread only.
class ModelNotices {
public:
    // Tells the model's observers.
    virtual void notify(AppModelField field) = 0;
    // The engine's state changed.
    virtual void bumpEngineEpoch() = 0;
    // A back-off began or moved: the day's next transition is timed again.
    virtual void armTransitionTimer() = 0;
    // The engine changed the user's settings itself.
    virtual void adoptEngineSettings(const UserSettings& user) = 0;
    virtual EngineSettings engineSettings() const = 0;
    // Of the user's locale as it is now.
    virtual ClockStyle clockStyle() const = 0;
    virtual Date now() const = 0;
    // None before the shell came or once it has gone.
    virtual std::shared_ptr<AppShell> liveShell() const = 0;
    // Expires with the model: a callback that may outlive it holds this, and does nothing once it is gone.
    virtual std::weak_ptr<const void> lifetime() const = 0;

    // Stores a value in an observable field; an equal value is stored without telling anyone.
    template <class T>
    void store(T& field, T value, AppModelField name) {
        if (field == value) {
            field = std::move(value);
            return;
        }
        field = std::move(value);
        notify(name);
    }

protected:
    ~ModelNotices() = default;
};

} // namespace brevora
