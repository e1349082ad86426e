/*
 * Owns the settings window and ties it to the navigation, the model and the dock controller. A
 * pane change arrives through the navigation's onChange callback, which retitles the window and
 * stores the pane in the settings, while an event filter on the window refreshes outside state on
 * activation. The constructor builds everything in dependency order, and the destructor unhooks
 * the callbacks before the members go.
 */
#include "Brevora/Model/AppModel.hpp"

#include "Brevora/Window/MainWindowController.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "Brevora/Widgets/MainMenuActions.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/DockController.hpp"
#include "Brevora/Window/MainWindowView.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

namespace brevora {

namespace {

// The pane, then the application, so that a task bar or the window switcher names Brevora.
QString windowTitle(WindowPane pane) { return QString::fromStdString(Strings::Window::title(title(pane))); }

} // namespace

// Becoming the active window reads the agents' hook files and then the login item again, so changes made
// elsewhere (another editor, the desktop's autostart settings) show on return.
class MainWindowController::Activation final : public QObject {
public:
    explicit Activation(std::weak_ptr<AppModel> model) : model_(std::move(model)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            // Held weakly, so the filter does not keep the model alive; once the model is gone,
            // activation does nothing here.
            if (const auto model = model_.lock()) {
                model->agents().refresh();
                model->refreshLoginItem();
            }
        }
        // The event is only observed: the base filter returns false, and the window still handles
        // it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::weak_ptr<AppModel> model_;
};

// The navigation is declared before the window, so it is destroyed after it. That order matters,
// because the view inside the window holds a reference to the navigation and clears its onShow
// callback on destruction.
MainWindowController::MainWindowController(std::shared_ptr<AppModel> model, DockController& dock,
                                           Timeline::Clock clock)
    : model_(std::move(model)), dock_(dock),
      navigation_(std::make_unique<WindowNavigation>(model_->settings().lastPane)),
      window_(std::make_unique<AppWindow>()) {
    // Closable and resizable, without a minimise button.
    window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The main menus above the content, where the window carries them.
    if (!window_->actions().isEmpty()) layout->setMenuBar(MainMenuActions::menuBar(window_.get()));
    view_ = new MainWindowView(model_, *navigation_, std::move(clock), window_.get());
    layout->addWidget(view_);
    const int menuHeight = layout->menuBar() ? layout->menuBar()->sizeHint().height() : 0;
    // The menu bar's height is added so that the content keeps its full size beneath it. A bar 24
    // high gives a minimum height of 504 and a starting height of 564; without a bar they are 480
    // and 540.
    window_->setMinimumSize(MainWindowView::minimumContentWidth, MainWindowView::minimumContentHeight + menuHeight);
    window_->resize(contentWidth, contentHeight + menuHeight);
    layout->activate();
    // Set directly for the first pane, since onChange is not connected yet.
    window_->setWindowTitle(windowTitle(navigation_->pane()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        // Centres on the area left free by task bars and panels. With 1920 by 1040 available, a
        // 720 by 540 frame lands at 600, 250.
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }

    navigation_->onChange = [this](WindowPane pane) { paneChanged(pane); };
    dock_.register_(window_.get(), DockController::Kind::main);
    activation_ = std::make_unique<Activation>(model_);
    window_->installEventFilter(activation_.get());
}

MainWindowController::~MainWindowController() {
    window_->removeEventFilter(activation_.get());
    // The callback captures this, so it is cleared before the controller's members are torn down.
    navigation_->onChange = nullptr;
}

void MainWindowController::show(std::optional<WindowPane> pane) {
    // Without a pane, the window comes back on the one already selected.
    if (pane) navigation_->select(*pane);
    dock_.show(window_.get());
}

void MainWindowController::paneChanged(WindowPane pane) {
    window_->setWindowTitle(windowTitle(pane));
    model_->updateSettings([pane](UserSettings& settings) { settings.lastPane = pane; });
}

} // namespace brevora
