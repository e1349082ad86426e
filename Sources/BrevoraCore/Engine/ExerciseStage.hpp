#pragma once

#include "BrevoraCore/Session/ExerciseSession.hpp"

#include <memory>

namespace brevora {

// Where the engine driver's sessions show, and the one holder of the session on screen: the driver asks the
// stage rather than keeping a copy. The application's stage is its overlay. Main thread only.
class ExerciseStage {
public:
    virtual ~ExerciseStage() = default;

    // A new session to show; the one shown before has lifted.
    virtual void present(const std::shared_ptr<ExerciseSession>& session) = 0;
    // The session shown has lifted with this outcome and leaves the stage.
    virtual void lift(Outcome outcome) = 0;
    // The session shown; none once it has lifted.
    virtual std::shared_ptr<ExerciseSession> session() const = 0;
};

} // namespace brevora
