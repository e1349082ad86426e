#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace brevora::testing {

// Collects every message Qt logs while it lives, so that a test can show that its code logs nothing.
class QtMessageRecorder {
public:
    QtMessageRecorder() { previous_ = qInstallMessageHandler(&QtMessageRecorder::record); }
    ~QtMessageRecorder() {
        qInstallMessageHandler(previous_);
        messages().clear();
    }
    QtMessageRecorder(const QtMessageRecorder&) = delete;
    QtMessageRecorder& operator=(const QtMessageRecorder&) = delete;

    static QStringList& messages() {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { messages() << message; }

    QtMessageHandler previous_ = nullptr;
};

} // namespace brevora::testing
