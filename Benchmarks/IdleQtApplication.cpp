// The reference for Bench_IdleProgram: a bare widgets application doing nothing in its event loop.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
