#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Onboarding/Pages/OnboardingConnectPage.hpp"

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
    auto* list = new QWidget(this);
    list->resize(static_cast<int>(OnboardingLayout::windowWidth),
                 static_cast<int>(OnboardingLayout::connectListHeight));
    const auto hairline = [&](int y) {
        auto* line = new OnboardingHairline(OnboardingConnectRow::rowWidth, list);
        line->move(static_cast<int>(listLeft), y);
    };
    hairline(0);
    const auto rows = model_.connect().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = static_cast<int>(1 + i * OnboardingLayout::connectRowHeight);
        auto* row = new OnboardingConnectRow(model_, static_cast<int>(i), list);
        row->placeControl({listLeft, static_cast<double>(top)});
        rows_.push_back(row);
        hairline(top + static_cast<int>(OnboardingConnectRow::rowHeight));
    }
    ring_ = new FocusRing(list);
    ring_->setGeometry(list->rect());

    frame_ = new OnboardingPageFrame(OnboardingPage::connect, model_.connectTitle(), model_.connect().lede(), false,
                                     list, this);
    observer_ = model_.observe([this](OnboardingModel::Field field) {
        using Field = OnboardingModel::Field;
        if (field == Field::connect || field == Field::rowsShownAt || field == Field::focus) refresh();
    });
    refresh();
}

OnboardingConnectPage::~OnboardingConnectPage() { model_.stopObserving(observer_); }

void OnboardingConnectPage::refresh() {
    frame_->setTitle(model_.connectTitle(), model_.connect().lede());
    const auto rows = model_.connect().rows();
    const auto& stop = model_.focus().stop;
    QRect focused;
    for (std::size_t i = 0; i < rows.size() && i < rows_.size(); ++i) {
        const auto kind = rows[i].status.kind;
        using Kind = ConnectRow::Status::Kind;
        // The host reads the agent's file now; only rows that show it ask.
        std::string path;
        if (kind == Kind::found || kind == Kind::connected) path = model_.host().hookChangePreview(rows[i].agent).path;
        rows_[i]->setRow(rows[i], std::move(path), model_.rowsShownAt());
        const bool onRow = stop && stop->kind == OnboardingStop::Kind::agent && stop->agent == rows[i].agent;
        rows_[i]->setFocused(onRow);
        if (onRow) focused = rows_[i]->geometry();
    }
    ring_->setRow(focused);
    ring_->raise();
}

} // namespace brevora
