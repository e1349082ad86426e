#include "Brevora/Window/GallerySidebar.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "Brevora/Window/SidebarFooter.hpp"
#include "Brevora/Window/SidebarRow.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowNavigation.hpp"

namespace brevora {

namespace {

constexpr int rowSpacing = 2;
constexpr int padding = 10;
constexpr int strip = 12;
constexpr int minimumGap = 12;

// One pane's row: its glyph in the accent, 20 wide, and its title; the selected row on a rounded highlight.
class Row final : public QWidget {
public:
    Row(WindowPane pane, const WindowNavigation& navigation, QWidget* parent)
        : QWidget(parent), pane_(pane), navigation_(navigation) {
        setMinimumHeight(MainWindowStyle::rowHeight);
        setFont(MainWindowStyle::body());
        setAccessibleName(QString::fromStdString(title(pane)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SidebarRow{.pane = pane_, .selected = navigation_.pane() == pane_}.paint(painter, QRectF(rect()),
                                                                                 MainWindowStyle::of(this));
    }

private:
    WindowPane pane_;
    const WindowNavigation& navigation_;
};

} // namespace

GallerySidebar::GallerySidebar(std::shared_ptr<AppModel> model, WindowNavigation& navigation, Timeline::Clock clock,
                                 QWidget* parent)
    : GalleryPlate(parent), footer_(new SidebarFooter(std::move(model), std::move(clock))) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    // The footer keeps its own padding: the sidebar's 10 is taken back from it.
    layout->setContentsMargins(0, padding, 0, 0);
    layout->setSpacing(rowSpacing);
    for (const WindowPane pane : sidebarTop) {
        auto* row = new Row(pane, navigation, this);
        // Inset by the padding on both sides.
        row->setFixedWidth(width - 2 * padding);
        layout->addWidget(row, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(strip);
    layout->addSpacing(minimumGap);
    layout->addStretch(1);
    layout->addWidget(footer_);
}

} // namespace brevora
