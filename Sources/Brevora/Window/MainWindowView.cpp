#include "Brevora/Model/AppModel.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include "Brevora/Window/MainWindowView.hpp"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Window/AgentsPane.hpp"
#include "Brevora/Window/ExercisesPane.hpp"
#include "Brevora/Window/SchedulePane.hpp"
#include "Brevora/Window/SidebarFooter.hpp"
#include "Brevora/Window/SidebarRow.hpp"
#include "Brevora/Window/GalleryPlate.hpp"
#include "Brevora/Window/GallerySidebar.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowNavigation.hpp"

namespace brevora {

namespace {

// The sidebar's inset on each side of its rows, as the stand-in has it.
constexpr int rowInset = 10;

// Draws each row as the stand-in sidebar does, in the window's own look: the toolkit's palette is the desktop's,
// which a dark window does not follow.
class SidebarRowDelegate final : public QStyledItemDelegate {
public:
    explicit SidebarRowDelegate(QWidget* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        if (row < 0 || row >= int(sidebarTop.size())) return;
        const QRectF area = QRectF(option.rect).adjusted(rowInset, 0, -rowInset, 0);
        SidebarRow{.pane = sidebarTop[std::size_t(row)], .selected = option.state.testFlag(QStyle::State_Selected)}
            .paint(*painter, area, MainWindowStyle::of(list_));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, MainWindowStyle::rowHeight};
    }

private:
    QWidget* list_;
};

int indexOf(WindowPane pane) {
    for (std::size_t i = 0; i < sidebarTop.size(); ++i) {
        if (sidebarTop[i] == pane) return int(i);
    }
    return 0;
}

// The sidebar's column: on the plate a desktop's material would give in the gallery, else on the sidebar's ground.
class SidebarColumn final : public QWidget {
public:
    explicit SidebarColumn(bool plated) : plated_(plated) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const MainWindowStyle look = MainWindowStyle::of(this);
        QPainter painter(this);
        painter.fillRect(rect(), plated_ ? look.plate : look.sidebar);
    }

private:
    bool plated_;
};

// The line between the stand-in sidebar and the pane: the window's soft separator, as faint as the split view's
// edge, not the toolkit's hard rule.
class Divider final : public QWidget {
public:
    Divider() { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), MainWindowStyle::of(this).separator);
    }
};

} // namespace

MainWindowView::MainWindowView(std::shared_ptr<AppModel> model, WindowNavigation& navigation, Timeline::Clock clock,
                               QWidget* parent)
    : QWidget(parent), model_(std::move(model)), navigation_(navigation), clock_(std::move(clock)) {
    setMinimumSize(minimumContentWidth, minimumContentHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A plain holder: the screen reader names a stack of panes each time Tab enters one, and it only ever holds
    // the one pane shown.
    detail_ = new QWidget;
    detailLayout_ = new QVBoxLayout(detail_);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detail_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const auto sidebar = ViewContext::of(parent).gallerySidebar;
    gallery_ = sidebar != ViewContext::GallerySidebar::none;
    if (sidebar == ViewContext::GallerySidebar::standIn) {
        auto* standIn = new GallerySidebar(model_, navigation_, clock_);
        footer_ = standIn->footer();
        layout->addWidget(standIn);
        layout->addWidget(new Divider);
        layout->addWidget(detail_, 1);
    } else {
        splitter_ = new QSplitter(Qt::Horizontal);
        splitter_->setChildrenCollapsible(false);
        splitter_->addWidget(buildSidebar());
        splitter_->addWidget(detail_);
        splitter_->setCollapsible(0, false);
        splitter_->setCollapsible(1, false);
        splitter_->setStretchFactor(0, 0);
        splitter_->setStretchFactor(1, 1);
        splitter_->setSizes({MainWindowStyle::sidebarIdeal, 720 - MainWindowStyle::sidebarIdeal});
        layout->addWidget(splitter_);
    }
    navigation_.onShow = [this](WindowPane pane) { showPane(pane); };
    showPane(navigation_.pane());
}

MainWindowView::~MainWindowView() { navigation_.onShow = nullptr; }

QWidget* MainWindowView::buildSidebar() {
    auto* column = new SidebarColumn(gallery_);
    column->setMinimumWidth(MainWindowStyle::sidebarMinimum);
    column->setMaximumWidth(MainWindowStyle::sidebarMaximum);
    auto* layout = new QVBoxLayout(column);
    // The rows start below the same 10 as the stand-in's.
    layout->setContentsMargins(0, rowInset, 0, 0);
    layout->setSpacing(0);
    list_ = new QListWidget;
    list_->setAccessibleName(QString::fromStdString(Strings::Window::Sidebar::spoken()));
    list_->installEventFilter(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(MainWindowStyle::body());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSpacing(1);
    list_->setItemDelegate(new SidebarRowDelegate(list_));
    // The rows stand on the column, which paints the sidebar's ground in the window's look.
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    for (const WindowPane pane : sidebarTop) {
        auto* item = new QListWidgetItem(QString::fromStdString(title(pane)));
        item->setSizeHint(QSize(0, MainWindowStyle::rowHeight));
        list_->addItem(item);
    }
    // A cleared selection is put back: the sidebar always has a pane selected.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= int(sidebarTop.size())) {
            const QSignalBlocker quiet(list_);
            list_->setCurrentRow(indexOf(navigation_.pane()));
            return;
        }
        navigation_.select(sidebarTop[std::size_t(row)]);
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (list_->selectedItems().isEmpty()) {
            const QSignalBlocker quiet(list_);
            list_->setCurrentRow(indexOf(navigation_.pane()));
        }
    });
    layout->addWidget(list_, 1);
    footer_ = new SidebarFooter(model_, clock_);
    layout->addWidget(footer_);
    return column;
}

void MainWindowView::showPane(WindowPane pane) {
    if (list_ && list_->currentRow() != indexOf(pane)) {
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(indexOf(pane));
    }
    // Each pane starts from its own initial state when it comes back.
    if (pane_) {
        detailLayout_->removeWidget(pane_);
        pane_->hide();
        pane_->deleteLater();
    }
    // Built inside the window, so that a pane reads its window's context (the gallery's fixed agent rows) from
    // its first drawing.
    switch (pane) {
    case WindowPane::exercises: pane_ = new ExercisesPane(model_, detail_); break;
    case WindowPane::schedule: pane_ = new SchedulePane(model_, detail_); break;
    case WindowPane::agents: pane_ = new AgentsPane(model_, clock_, detail_); break;
    }
    detailLayout_->addWidget(pane_);
    update();
}

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
    // The toolkit tells the screen reader of the list alone as it takes the focus ("list with 3 items"); the
    // row chosen is what the user lands on. Told after the list's own news.
    if (watched == list_ && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, this, [list = QPointer<QListWidget>(list_)] {
            if (!list || !list->hasFocus() || list->currentRow() < 0) return;
            QAccessibleEvent focus(list, QAccessible::Focus);
            focus.setChild(list->currentRow());
            Accessible::tell(focus);
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brevora
