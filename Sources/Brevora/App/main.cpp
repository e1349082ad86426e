#include <cstdio>
#include <optional>

#include <QApplication>

#include "Brevora/App/AppLanguage.hpp"
#include "Brevora/App/QtMessageLog.hpp"
#include "Brevora/App/Snapshot.hpp"

int main(int argc, char** argv) {
    using namespace brevora;
    // Every text, snapshots' too, is in the process's one language from the start.
    AppLanguage::install();
    // Snapshots run before anything of the launch: no single instance, socket, tray or window.
    if (Snapshot::isRequested()) {
        // Pictures need no display, and no screen's scale or desktop theme may show in them.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QtMessageLog::install();
        std::optional<int> status;
        {
            // Ended before the status is returned: exiting with live Qt objects can crash in their teardown.
            QApplication application(argc, argv);
            status = Snapshot::renderIfRequested();
        }
        return status.value_or(0);
    }
    std::puts("Brevora: the tray application is not built yet. Draw the exercise overlay with "
              "BREVORA_SNAPSHOT=overlay.png (see BREVORA_STATE, BREVORA_SIZE, BREVORA_EXERCISE).");
    return 0;
}
