/*
 * Turns each observed field into a changed signal, emitted directly within the model's notice.
 */
#include "Brevora/Model/AppModelSignals.hpp"

namespace brevora {

AppModelSignals::AppModelSignals(AppModel& model, QObject* parent)
    : QObject(parent), observation_(model.observe([this](AppModel::Field field) { Q_EMIT changed(field); })) {}

} // namespace brevora
