#pragma once

#include <QObject>
#include <QString>

namespace brevora {

class AppModel;

// The app model's change notices as a Qt signal, for views that connect rather than observe. The model keeps its
// observers for its whole life, so the one given here holds this object weakly and falls silent once it goes.
// Main thread only.
class AppModelSignals final : public QObject {
    Q_OBJECT
public:
    explicit AppModelSignals(AppModel& model, QObject* parent = nullptr);

Q_SIGNALS:
    // The observable field of that name changed.
    void changed(const QString& field);
};

} // namespace brevora
