#include <QApplication>
#include <gmock/gmock.h>

// Every suite of the application runs inside one QApplication. With no platform chosen the offscreen one stands
// in, so the suites, and their listing during test discovery, need no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
