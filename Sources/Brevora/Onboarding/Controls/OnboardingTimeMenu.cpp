/*
 * Draws a button that shows a title with chevrons and opens a menu of entries when activated. The
 * action set in the constructor hands the menu an anchor widget, kept at the capsule's rectangle,
 * and then the entries. The width follows the title, so a new title resizes the control and the
 * anchor together. Opening the menu doesn't change the title; that happens only through the
 * setter.
 */
#include "Brevora/Onboarding/Controls/OnboardingTimeMenu.hpp"

#include "Brevora/Onboarding/Controls/OnboardingGlass.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brevora {

namespace {

// The up-and-down chevrons of a pop-up button, sized for 9 pt type.
constexpr double chevronWidth = 7;
constexpr double chevronHeight = 11;

OnboardingText label(const std::string& title) {
    return {QString::fromStdString(title), 13, QFont::Medium};
}

// Two separate open strokes, one touching the top edge and one the bottom. In a 7 × 11 box the
// upper runs (0, 2.6), (3.5, 0), (7, 2.6) and the lower (0, 8.4), (3.5, 11), (7, 8.4), which
// leaves 5.8 between their ends.
void paintChevrons(QPainter& painter, const QRectF& box, const QColor& colour) {
    const double half = box.width() / 2;
    const double arm = 2.6;
    QPainterPath path;
    path.moveTo(box.left(), box.top() + arm);
    path.lineTo(box.left() + half, box.top());
    path.lineTo(box.right(), box.top() + arm);
    path.moveTo(box.left(), box.bottom() - arm);
    path.lineTo(box.left() + half, box.bottom());
    path.lineTo(box.right(), box.bottom() - arm);
    QPen pen(colour, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Where the menu opens: behind the button, of the capsule's size, taking none of its clicks.
class Anchor final : public QWidget, public AccessibleItem {
public:
    explicit Anchor(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    AccessibleFacts accessibleFacts() const override { return {}; }
};

// Adds up what `paintControl` lays out from the left: padding, text, gap, chevrons, padding. A
// change to that layout has to be made here too. A short title gets the minimum width, and the
// spare room falls to the right of the chevrons.
double widthFor(const std::string& title) {
    return std::max(OnboardingTimeMenu::minWidth, 2 * OnboardingTimeMenu::padding + label(title).width() +
                                                      OnboardingTimeMenu::chevronGap + chevronWidth);
}

} // namespace

OnboardingTimeMenu::OnboardingTimeMenu(std::string title, std::string label,
                                       std::vector<OnboardingPopUpMenu::Entry> entries, QWidget* parent)
    : OnboardingButton(parent), title_(std::move(title)), label_(std::move(label)),
      entries_(std::move(entries)) {
    anchor_ = new Anchor(this);
    anchor_->lower();
    setControlSize({widthFor(title_), menuHeight});
    // The control's rectangle depends on the size just set, so this comes second. Rounding goes
    // outward, so the anchor covers the whole capsule even at fractional coordinates.
    anchor_->setGeometry(control().toAlignedRect());
    setAction([this] { open(); });
}

void OnboardingTimeMenu::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    // Read before the resize and put back after it, so the capsule keeps its top left corner and a
    // longer title grows to the right.
    const QPointF at = controlGeometry().topLeft();
    setControlSize({widthFor(title_), menuHeight});
    anchor_->setGeometry(control().toAlignedRect());
    placeControl(at);
}

void OnboardingTimeMenu::open() {
    // Chosen anew at each opening, because the context may have changed since the last one; drawn
    // still, the menu gets no anchor.
    menu_.setAnchor(context().still ? nullptr : anchor_);
    menu_.show(entries_);
}

AccessibleFacts OnboardingTimeMenu::accessibleFacts() const {
    // The label given at construction names the control, while the current title is its value, so
    // a new title changes what is read as the value and not the name.
    return {.role = QAccessible::ComboBox,
            .name = QString::fromStdString(label_),
            .value = QString::fromStdString(title_),
            .readOnlyText = QString::fromStdString(title_)};
}

void OnboardingTimeMenu::paintControl(QPainter& painter) {
    const DesktopSettings desktop = context().desktop;
    OnboardingPressStyle::apply(painter, control(), isDown());
    OnboardingGlass::paint(painter, shape(), false, desktop);
    const QRectF box = control().adjusted(padding, 0, -padding, 0);
    const OnboardingText text = label(title_);
    painter.setPen(Qt::white);
    text.draw(painter, QRectF(box.left(), box.top(), text.width(), box.height()),
              Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF chevrons(box.left() + text.width() + chevronGap, box.center().y() - chevronHeight / 2,
                          chevronWidth, chevronHeight);
    paintChevrons(painter, chevrons, OnboardingStyle::secondary(desktop));
}

} // namespace brevora
