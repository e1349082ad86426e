/*
 * Lays out a row of capsule buttons, one per title, and keeps the selection and the focus as
 * separate states. A click only reports the segment's position through the callback; the highlight
 * changes when the owner answers with a new selection. Focus rings are painted by a transparent
 * layer over the buttons, which reads the focused index back from the row. The widget is larger
 * than the capsule it shows by a margin on each side.
 */
#include "Brevora/Onboarding/Controls/OnboardingSegments.hpp"

#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGlass.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

OnboardingText label(const std::string& title) { return {QString::fromStdString(title), 13, QFont::Medium}; }

// The ring of a segment would be covered by its neighbours, so the row draws it above them all.
class Segment final : public OnboardingButton {
public:
    Segment(std::string title, QWidget* parent) : OnboardingButton(parent, 0), title_(std::move(title)) {
        // The text's width plus 28 in all, so a title measuring 40 gives a segment of 68.
        setControlSize({label(title_).width() + 28, OnboardingSegments::segmentHeight});
    }

    bool selected = false;

    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::RadioButton, .name = QString::fromStdString(title_), .toggle = true, .on = selected};
    }

protected:
    bool drawsRing() const override { return false; }
    void paintControl(QPainter& painter) override {
        OnboardingPressStyle::apply(painter, control(), isDown());
        if (selected) OnboardingGlass::paintChosenFill(painter, shape());
        painter.setPen(selected ? OnboardingStyle::ink() : OnboardingStyle::white(0.85));
        label(title_).draw(painter, control());
    }

private:
    std::string title_;
};

// Lies at the row's origin with the row's size, so the geometry of a segment, which is relative to
// the row, can be used here without conversion.
class RingLayer final : public QWidget, public AccessibleItem {
public:
    explicit RingLayer(OnboardingSegments* row) : QWidget(row), row_(row) {
        // The layer is on top of the buttons and would otherwise take their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    AccessibleFacts accessibleFacts() const override { return {}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto index = row_->focusedIndex();
        if (!index) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QWidget& segment = row_->segment(*index);
        OnboardingStyle::paintRing(painter, RoundedShape::capsule(QRectF(segment.geometry())));
    }

private:
    OnboardingSegments* row_;
};

} // namespace

OnboardingSegments::OnboardingSegments(const std::vector<std::string>& titles, std::string label, QWidget* parent)
    : QWidget(parent), label_(std::move(label)) {
    Accessible::install();
    // Segments start at 6 + 3 = 9. With widths 60 and 70 the second starts at 9 + 60 + 2 = 71, and
    // `x` ends at 143. Rounding is applied only to the position handed to `move`, so it doesn't
    // build up along the row.
    double x = margin + padding;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles[i], this);
        segment->move(static_cast<int>(std::lround(x)), static_cast<int>(margin + padding));
        // The callback is looked up at the time of the click, so it can be set or replaced after
        // construction; until there is one, a click does nothing.
        segment->setAction([this, i] {
            if (select_) select_(i);
        });
        segments_.push_back(segment);
        x += segment->controlSize().width() + spacing;
    }
    // Takes the trailing spacing and the starting offset off again: 143 - 2 - 6 - 3 = 132, which
    // is 60 + 2 + 70. The widget is then 132 + 18 = 150 wide and 28 + 18 = 46 high.
    const double inner = titles.empty() ? 0 : x - spacing - margin - padding;
    resize(static_cast<int>(std::ceil(inner + 2 * (padding + margin))),
           static_cast<int>(std::ceil(segmentHeight + 2 * (padding + margin))));
    ringLayer_ = new RingLayer(this);
    // Copies the row's final size, so the row has to be resized first.
    ringLayer_->resize(size());
    ringLayer_->raise();
}

void OnboardingSegments::setSelection(std::optional<std::size_t> index) {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        // An empty index equals no position and one past the end is never met, so both clear the
        // whole row. The cast holds because the constructor puts nothing but `Segment` objects in
        // the list.
        static_cast<Segment*>(segments_[i])->selected = index == i;
        segments_[i]->update();
    }
}

void OnboardingSegments::setFocusedIndex(std::optional<std::size_t> index) {
    // The ring layer later passes the stored index to `segment`, whose `at` throws when it is out
    // of range, so such an index has to be dropped before it is kept.
    if (index && *index >= segments_.size()) index.reset();
    focused_ = index;
    for (std::size_t i = 0; i < segments_.size(); ++i) segments_[i]->setFocused(index == i);
    ringLayer_->update();
}

void OnboardingSegments::placeControl(QPointF topLeft) {
    // The caller gives the capsule's corner, not the widget's: (100, 40) puts the widget itself at
    // (94, 34).
    move(static_cast<int>(std::lround(topLeft.x() - margin)), static_cast<int>(std::lround(topLeft.y() - margin)));
}

OnboardingButton& OnboardingSegments::segment(std::size_t index) const { return *segments_.at(index); }

AccessibleFacts OnboardingSegments::accessibleFacts() const {
    return {.role = QAccessible::Grouping, .name = QString::fromStdString(label_)};
}

void OnboardingSegments::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto capsule = RoundedShape::capsule(QRectF(margin, margin, controlSize().width(), controlSize().height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingStyle::white(0.08));
    painter.drawPath(capsule.path());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(ViewContext::of(this).desktop.increaseContrast ? 0.6 : 0.18), 1));
    painter.drawPath(capsule.outset(-0.5).path());
}

} // namespace brevora
