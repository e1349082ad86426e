/*
 * Passes each Qt message to the application's log behind a "Qt: " prefix: warnings, critical and
 * fatal messages as errors, debug and info messages as info.
 */
#include "Brevora/Services/QtMessageLog.hpp"

#include <QString>
#include <QtGlobal>

#include "BrevoraCore/Support/Log.hpp"

namespace brevora::QtMessageLog {

namespace {

void toLog(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::string line = "Qt: " + message.toStdString();
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        Log::error(line);
    } else {
        Log::info(line);
    }
}

} // namespace

void install() { qInstallMessageHandler(&toLog); }

} // namespace brevora::QtMessageLog
