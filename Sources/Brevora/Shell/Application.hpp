#pragma once

#include <memory>

#include <QApplication>

#include "Brevora/Services/ScreenReaderKeys.hpp"

namespace brevora {

// The program's application object: every key from the display server goes to the screen reader first
// (`ScreenReaderKeys`), before any filter or window of the toolkit sees it.
class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<ScreenReaderKeys> keys_;
};

} // namespace brevora
