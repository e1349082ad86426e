/*
 * Builds the page that lists the agents and keeps it in step with the model. The constructor makes
 * the list with its rows and hairlines, then the frame that holds it, and registers an observer;
 * after that a change of the connect state, the rows' time or the focus runs one refresh. The
 * refresh hands title, status, path and focus down, places the rows by their current heights and
 * then moves the focus ring. That order matters, since a new status can change a row's height and
 * so the place of the rows below it.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Onboarding/Pages/OnboardingConnectPage.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Onboarding/Pages/OnboardingConnectRow.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"

namespace brevora {

namespace {
constexpr double ringRadius = 8;
} // namespace

// The keyboard focus around the focused row, above the rows so that a neighbour does not cover it.
class OnboardingConnectPage::FocusRing final : public OnboardingPiece {
public:
    using OnboardingPiece::OnboardingPiece;
    void setRow(QRect row) {
        // The page sets this on each refresh, so an unchanged row costs no repaint.
        if (row == row_) return;
        row_ = row;
        update();
    }

protected:
    void paintPiece(QPainter& painter) override {
        if (row_.isNull()) return;
        OnboardingStyle::paintRing(painter, RoundedShape{QRectF(row_), ringRadius});
    }

private:
    QRect row_;
};

OnboardingConnectPage::OnboardingConnectPage(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));

    // Made in the page, so that the rows read the window's context from the start.
    list_ = new QWidget(this);
    list_->resize(static_cast<int>(OnboardingLayout::windowWidth),
                  static_cast<int>(OnboardingLayout::connectListHeight));
    // One hairline comes before the rows and one after each row, which leaves one more hairline
    // than rows and keeps `hairlines_[i + 1]` in placeRows() in range.
    const auto hairline = [&] {
        auto* line = new OnboardingHairline(OnboardingConnectRow::rowWidth, list_);
        hairlines_.push_back(line);
    };
    hairline();
    const auto rows = model_.connect().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows_.push_back(new OnboardingConnectRow(model_, static_cast<int>(i), list_));
        hairline();
    }
    ring_ = new FocusRing(list_);
    ring_->setGeometry(list_->rect());

    frame_ = new OnboardingPageFrame(OnboardingPage::connect, model_.connectTitle(), model_.connect().lede(), false,
                                     list_, this);
    observer_ = model_.observe([this](OnboardingModel::Field field) {
        using Field = OnboardingModel::Field;
        if (field == Field::connect || field == Field::rowsShownAt || field == Field::focus) refresh();
    });
    refresh();
}

// The observer's lambda holds `this`, so it must not outlive the page.
OnboardingConnectPage::~OnboardingConnectPage() { model_.stopObserving(observer_); }

void OnboardingConnectPage::refresh() {
    frame_->setTitle(model_.connectTitle(), model_.connect().lede());
    const auto rows = model_.connect().rows();
    const auto& stop = model_.focus().stop;
    // Bounded by both lists, because the widgets were made from the rows as they stood in the
    // constructor.
    for (std::size_t i = 0; i < rows.size() && i < rows_.size(); ++i) {
        const auto kind = rows[i].status.kind;
        using Kind = ConnectRow::Status::Kind;
        // The host reads the agent's file now; only rows that show it ask.
        std::string path;
        if (kind == Kind::found || kind == Kind::connected) path = model_.host().hookChangePreview(rows[i].agent).path;
        rows_[i]->setRow(rows[i], std::move(path), model_.rowsShownAt());
        const bool onRow = stop && stop->kind == OnboardingStop::Kind::agent && stop->agent == rows[i].agent;
        rows_[i]->setFocused(onRow);
    }
    placeRows();
    // Taken after placeRows(), when geometry() gives the row's new place. With no row focused the
    // rectangle stays null and the ring paints nothing.
    QRect focused;
    for (auto* row : rows_) {
        if (row->focused()) focused = row->geometry();
    }
    ring_->setRow(focused);
    ring_->raise();
}

// Each row under the one above at its own height: a wrapped reason makes its row taller, and a list taller than
// its zone scrolls.
void OnboardingConnectPage::placeRows() {
    double y = 0;
    hairlines_.front()->move(static_cast<int>(listLeft), 0);
    y += OnboardingLayout::hairline;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->placeControl({listLeft, y});
        y += rows_[i]->controlSize().height();
        hairlines_[i + 1]->move(static_cast<int>(listLeft), static_cast<int>(y));
        y += OnboardingLayout::hairline;
    }
    // Rounded up so that the last hairline is not cut: a y of 250.5 makes a list 251 high.
    const int height = static_cast<int>(std::ceil(y));
    const bool scrolls = OnboardingLayout::scrolls(y, OnboardingLayout::zoneEnd(OnboardingPage::connect));
    // The rows have already been moved by now; only the list's size, the ring's area and the
    // frame's layout are skipped when neither the height nor the scrolling has changed.
    if (height == list_->height() && scrolls == scrolls_) return;
    list_->resize(static_cast<int>(OnboardingLayout::windowWidth), height);
    ring_->setGeometry(list_->rect());
    scrolls_ = scrolls;
    frame_->relayout(scrolls);
}

} // namespace brevora
