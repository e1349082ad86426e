/*
 * Draws a row of checkable buttons on a capsule track and reports which one is clicked. Each
 * button's id in the group is its title's index, and that one number serves `chosen`,
 * setSelected() and selected(). A click checks the button, then travels through the group's
 * idClicked to `chosen`; setSelected() checks it without sending `chosen`, so an owner may answer
 * the signal with it and start no loop. Either way the button's own `toggled` moves the Tab stop.
 */
#include "Brevora/Window/Segments.hpp"

#include <cmath>

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {

// The track's trackInset round its segments, and a segment's padding beside its title.
constexpr int trackInset = 2;
// A title 40 wide gives a segment of 40 + 2 * 14 = 68 by 24, and the track's inset makes the
// picker 24 + 2 * 2 = 28 high.
constexpr double windowSegmentPadding = 14;
constexpr double windowSegmentHeight = 24;

// One choice on the track, as the onboarding window's segments: the chosen one raised on a capsule of its own.
// A radio button to the screen reader. Only the chosen one is a Tab stop, as in a group of radio buttons; the
// arrows choose its neighbours.
class SegmentButton final : public QPushButton, public AccessibleItem {
public:
    SegmentButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
        setCheckable(true);
        // Lets the arrows reach a neighbour that is no Tab stop.
        setAutoExclusive(true);
        setFont(MainWindowStyle::body());
        // In a dialog a push button is otherwise a candidate for the default button, which Return
        // presses.
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        // Set by hand, as `toggled` comes only with a change; until a segment is chosen, none is a
        // Tab stop.
        takeTabStop(false);
        connect(this, &QAbstractButton::toggled, this, [this](bool on) { takeTabStop(on); });
    }

    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::RadioButton, .name = text(), .toggle = true, .on = isChecked(),
                .childrenIgnored = true};
    }

    QSize sizeHint() const override {
        return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()) + 2 * windowSegmentPadding)),
                int(windowSegmentHeight)};
    }
    // The same as the hint, so a layout doesn't squeeze the title.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void takeTabStop(bool chosen) { setFocusPolicy(chosen ? Qt::StrongFocus : Qt::ClickFocus); }

    // The whole rectangle takes the click, including the corners outside the painted capsule.
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

    void paintEvent(QPaintEvent*) override {
        const MainWindowStyle look = MainWindowStyle::of(this);
        const bool dark = look.appearance == Appearance::dark;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const RoundedShape shape = RoundedShape::capsule(QRectF(rect()));
        // Being chosen goes before being pressed, so a press on the chosen segment doesn't change
        // its look. The shadow is painted first, one unit lower, and the capsule covers its
        // middle.
        if (isChecked()) {
            SoftShadow::paint(painter, {shape.rect.translated(0, 1), shape.radius}, QColor::fromRgbF(0, 0, 0, 0.18f),
                              2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dark ? QColor(255, 255, 255, 56) : QColor(Qt::white));
            painter.drawPath(shape.path());
        } else if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, float(MainWindowStyle::chipPressedOpacity)));
            painter.drawPath(shape.path());
        }
        // The ring is drawn inside the edge, since a widget can't paint beyond its own rectangle.
        if (hasFocus()) look.paintFocusRing(painter, shape.outset(-1).path());
        painter.setFont(font());
        painter.setPen(isChecked() ? look.primary : look.secondary);
        painter.drawText(shape.rect, Qt::AlignCenter, text());
    }
};

} // namespace

Segments::Segments(const std::vector<QString>& titles, const QString& spokenName, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)), spokenName_(spokenName) {
    Accessible::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    layout->setSpacing(0);
    group_->setExclusive(true);
    for (int i = 0; i < int(titles.size()); ++i) {
        auto* button = new SegmentButton(titles[std::size_t(i)], this);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT chosen(id); });
}

AccessibleFacts Segments::accessibleFacts() const { return {.role = QAccessible::Grouping, .name = spokenName_}; }

void Segments::paintEvent(QPaintEvent*) {
    const MainWindowStyle look = MainWindowStyle::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.quaternaryFill);
    painter.drawPath(RoundedShape::capsule(QRectF(rect())).path());
}

void Segments::setSelected(int index) {
    // An index without a button changes nothing. The exclusive group unchecks the former choice.
    if (auto* button = group_->button(index)) button->setChecked(true);
}

// Gives -1 while nothing is selected.
int Segments::selected() const { return group_->checkedId(); }

// Null for an index without a segment.
QPushButton* Segments::segment(int index) const { return qobject_cast<QPushButton*>(group_->button(index)); }

} // namespace brevora
