#pragma once

#include <memory>

#include <QWidget>

#include "Brevora/Window/Timeline.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"

class QListWidget;
class QSplitter;
class QVBoxLayout;

namespace brevora {

class AppModel;
class SidebarFooter;
class WindowNavigation;

// The settings window's content: the sidebar of panes with the status footer under it, and the pane the
// navigation selects beside it. A pane is built afresh each time it is selected. In a gallery run whose context
// asks for the stand-in, the sidebar is drawn by hand on a plate instead of the split view.
class MainWindowView final : public QWidget {
public:
    // The layout follows the view context of `parent` (the gallery sets it on the window before building).
    MainWindowView(std::shared_ptr<AppModel> model, WindowNavigation& navigation,
                   Timeline::Clock clock = Timeline::system(), QWidget* parent = nullptr);
    ~MainWindowView() override;

    static constexpr int minimumContentWidth = 640;
    static constexpr int minimumContentHeight = 480;

    // Absent in the stand-in layout.
    QSplitter* splitter() const { return splitter_; }
    QListWidget* sidebarList() const { return list_; }
    SidebarFooter* footer() const { return footer_; }
    bool usesStandIn() const { return splitter_ == nullptr; }
    // The pane on show.
    QWidget* pane() const { return pane_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSidebar();
    void showPane(WindowPane pane);

    std::shared_ptr<AppModel> model_;
    WindowNavigation& navigation_;
    Timeline::Clock clock_;
    // Drawn for the gallery: the sidebar on the window's plate, its list transparent.
    bool gallery_ = false;
    QSplitter* splitter_ = nullptr;
    QListWidget* list_ = nullptr;
    SidebarFooter* footer_ = nullptr;
    QWidget* detail_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    QWidget* pane_ = nullptr;
};

} // namespace brevora
