#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Brevora/Model/AppModelHarness.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"

namespace brevora::testing {

// A settings view hosted in a window of one appearance, shown on the offscreen screen at a size, over a model of
// substitutes in a temporary home (Berlin, Wednesday 2026-05-06 09:00).
class WindowHarness {
public:
    // `prepare` sets up the model's world before the model is made.
    explicit WindowHarness(Appearance appearance = Appearance::light, DesktopSettings desktop = {},
                           const std::function<void(AppModelHarness&)>& prepare = {})
        : window(std::make_unique<AppWindow>(appearance)) {
        if (prepare) prepare(models);
        ViewContext::set(window.get(), {.appearance = appearance, .desktop = desktop});
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        model = models.make();
    }

    // The view fills the window; the window is shown (as the panes expect) at the size.
    template <class View>
    View* host(View* view, QSize size) {
        window->layout()->addWidget(view);
        window->resize(size);
        window->show();
        settle();
        return view;
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QImage render(double ratio) {
        settle();
        return renderWidget(*window, ratio, windowColorOf(ViewContext::of(window.get()).appearance));
    }

    Date at(int hour, int minute = 0) const { return models.at(hour, minute); }

    AppModelHarness models;
    std::shared_ptr<AppModel> model;
    std::unique_ptr<AppWindow> window;
};

// Prepares the harness's model with the exercise library, so that it runs an engine: the menu then counts and
// shows the day's target.
inline void withLibrary(AppModelHarness& h) {
    h.catalogue = Catalogue::load(sourcePath("data/exercise-library.json"));
}

// The widgets of a class inside, found by their C++ type: classes without their own meta-object would all match
// `findChildren`.
template <class Widget>
std::vector<Widget*> widgetsOf(const QWidget& root) {
    std::vector<Widget*> found;
    for (auto* child : root.findChildren<QWidget*>()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) found.push_back(widget);
    }
    return found;
}

// Every text a label or button inside shows, joined by newlines, for checks of what a view says.
inline std::string textsIn(const QWidget& root) {
    std::string texts;
    for (const auto* label : root.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&root)) texts += label->text().toStdString() + "\n";
    }
    for (const auto* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&root)) texts += button->text().toStdString() + "\n";
    }
    return texts;
}

} // namespace brevora::testing
