#include "Brevora/Model/AppModel.hpp"

#include "Brevora/Model/AppModelSignals.hpp"

#include <QPointer>

namespace brevora {

AppModelSignals::AppModelSignals(AppModel& model, QObject* parent) : QObject(parent) {
    model.observe([self = QPointer<AppModelSignals>(this)](std::string_view field) {
        if (self) Q_EMIT self->changed(QString::fromUtf8(field.data(), qsizetype(field.size())));
    });
}

} // namespace brevora
