#pragma once

#include <QObject>

#include "Brevora/Model/AppModel.hpp"

namespace brevora {

// The app model's change notices as a Qt signal, for views that connect rather than observe. It observes while it
// lives: a pane that goes takes its observation with it. Main thread only.
class AppModelSignals final : public QObject {
    Q_OBJECT
public:
    explicit AppModelSignals(AppModel& model, QObject* parent = nullptr);

Q_SIGNALS:
    void changed(brevora::AppModel::Field field);

private:
    AppModel::Observation observation_;
};

} // namespace brevora
