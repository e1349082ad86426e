/*
 * Places two contents side by side with an arrow between them and a label under each. Column
 * widths are fixed at construction from the contents' widths at that moment, and the column and
 * arrow rectangles derive from them, so placement and painting share one geometry. The contents
 * become children and draw themselves; only the arrow and the labels are painted here.
 */
#include "Brevora/Onboarding/Controls/OnboardingStepDiagram.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

// Needs the content at its final size, since it is moved once and not resized. A 40 × 40 content
// in a 64-wide column at 0 lands at (12, 12); one taller than 64 gets a negative top. Without a
// content the column stays empty.
void centre(QWidget* content, const QRectF& column) {
    if (!content) return;
    const double top = column.top() + (OnboardingStepDiagram::icon - content->height()) / 2.0;
    content->move(static_cast<int>(std::lround(column.center().x() - content->width() / 2.0)),
                  static_cast<int>(std::lround(top)));
}

OnboardingText labelText(const std::string& label) { return {QString::fromStdString(label), 12.5}; }

} // namespace

OnboardingStepDiagram::OnboardingStepDiagram(std::string leftLabel, std::string rightLabel, std::string spoken,
                                             QWidget* left, QWidget* right, QWidget* parent)
    : OnboardingPiece(parent), leftLabel_(std::move(leftLabel)), rightLabel_(std::move(rightLabel)),
      spoken_(std::move(spoken)), leftWidth_(std::max(icon, left ? left->width() : 0.0)),
      rightWidth_(std::max(icon, right ? right->width() : 0.0)) {
    // Two 64-wide columns give 64 + 2 × 24 + 96 + 64 = 272, by 64 + 8 + 15 = 87 high.
    resize(static_cast<int>(std::ceil(leftWidth_ + 2 * gap + arrowWidth + rightWidth_)),
           static_cast<int>(diagramHeight));
    // The diagram owns the contents from here on. Setting a parent also moves a widget to that
    // parent's origin, so the centring has to come afterwards.
    for (QWidget* content : {left, right})
        if (content) content->setParent(this);
    centre(left, leftColumn());
    centre(right, rightColumn());
}

QRectF OnboardingStepDiagram::leftColumn() const { return {0, 0, leftWidth_, diagramHeight}; }
QRectF OnboardingStepDiagram::arrowFrame() const { return {leftWidth_ + gap, 0, arrowWidth, icon}; }
QRectF OnboardingStepDiagram::rightColumn() const {
    return {leftWidth_ + 2 * gap + arrowWidth, 0, rightWidth_, diagramHeight};
}

AccessibleFacts OnboardingStepDiagram::accessibleFacts() const {
    return {.role = QAccessible::StaticText, .name = QString::fromStdString(spoken_), .childrenIgnored = true};
}

void OnboardingStepDiagram::paintPiece(QPainter& painter) {
    OnboardingArrow::paint(painter, arrowFrame());
    painter.setPen(OnboardingStyle::secondary(context().desktop));
    for (const auto& [label, column] : {std::pair{&leftLabel_, leftColumn()}, std::pair{&rightLabel_, rightColumn()}}) {
        const QRectF box(column.left(), icon + labelGap, column.width(), labelHeight);
        labelText(*label).draw(painter, box);
    }
}

QPainterPath OnboardingArrow::path(QSizeF frame) {
    // The ends are inset by 0.75, half the 1.5 stroke used in `paint`, so the round caps stay
    // inside the frame. In a 96 × 64 frame the shaft runs from (0.75, 32) to (95.25, 32), and the
    // head's upper stroke starts at (89.75, 26.5).
    const double y = frame.height() * 0.5, x = frame.width() - 0.75;
    QPainterPath path;
    path.moveTo(0.75, y);
    path.lineTo(x, y);
    path.moveTo(x - 5.5, y - 5.5);
    path.lineTo(x, y);
    path.lineTo(x - 5.5, y + 5.5);
    return path;
}

void OnboardingArrow::paint(QPainter& painter, const QRectF& frame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(OnboardingStyle::white(0.5), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(frame.size()).translated(frame.topLeft()));
    painter.restore();
}

} // namespace brevora
