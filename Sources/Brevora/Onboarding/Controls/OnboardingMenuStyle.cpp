/*
 * Gives a popup menu its look by answering four kinds of question from the menu: what to paint,
 * how wide its margins are, how large each row is and how it behaves. Anything not handled here
 * goes on to the base style. Row sizes and row painting share the check column, the trailing space
 * and the font weight, so a change to one has to be made in the other. One flag, fixed at
 * construction, rounds or squares the panel and its edge together.
 */
#include "Brevora/Onboarding/Controls/OnboardingMenuStyle.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/RoundedShape.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {

namespace {

constexpr double cornerRadius = 8;
constexpr double highlightRadius = 4;

// The titles double an ampersand so that the menu takes none as a mnemonic; measured and drawn as shown.
QString shown(const QString& text) { return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")); }

} // namespace

OnboardingMenuStyle::OnboardingMenuStyle(bool rounded) : rounded_(rounded) {}

void OnboardingMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                        const QWidget* widget) const {
    switch (element) {
    case PE_PanelMenu: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(OnboardingStyle::plate());
        painter->drawPath(RoundedShape{QRectF(option->rect), rounded_ ? cornerRadius : 0}.path());
        painter->restore();
        return;
    }
    case PE_FrameMenu: {
        // The edge that sets the list off from the dark page under it, with or without a shadow.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(OnboardingStyle::white(0.18), 1));
        painter->setBrush(Qt::NoBrush);
        // Inset by half the pen, so that the 1 pt edge lies wholly inside the rect; the radius
        // shrinks by the same 0.5 to stay parallel with the panel's corner.
        painter->drawPath(RoundedShape{QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5),
                                       rounded_ ? cornerRadius - 0.5 : 0}
                              .path());
        painter->restore();
        return;
    }
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void OnboardingMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    // Null when the option is of another kind, so it is tested before a row is drawn.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Painting nothing leaves the panel's colour showing in the empty space.
    if (element == CE_MenuEmptyArea) return;
    if (element == CE_MenuScroller) {
        // A chevron pointing the way the hidden rows lie.
        const QRectF area(option->rect);
        const bool down = option->state.testFlag(State_DownArrow);
        const QPointF centre = area.center();
        QPainterPath chevron;
        // Down starts at −2, dips to 2 and returns, a V; up mirrors it.
        chevron.moveTo(centre + QPointF(-4, down ? -2 : 2));
        chevron.lineTo(centre + QPointF(0, down ? 2 : -2));
        chevron.lineTo(centre + QPointF(4, down ? -2 : 2));
        painter->save();
        painter->fillRect(area, OnboardingStyle::plate());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(OnboardingStyle::secondary(ViewContext::of(widget).desktop), 1.5, Qt::SolidLine,
                             Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(chevron);
        painter->restore();
        return;
    }
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Qt may draw with no widget, and then default settings stand in.
    const DesktopSettings desktop = widget ? ViewContext::of(widget).desktop : DesktopSettings{};
    const QRectF row(option->rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // Centred on a half, a 1 pt line fills one row of pixels at a scale of 1: a row from 0 to
        // 9 has its middle at 4.5, floored to 4, and the line covers 4 to 5.
        const double y = std::floor(row.center().y()) + 0.5;
        painter->setPen(QPen(OnboardingStyle::white(0.12), 1));
        painter->drawLine(QPointF(row.left() + 6, y), QPointF(row.right() - 6, y));
        painter->restore();
        return;
    }
    const bool enabled = option->state.testFlag(State_Enabled);
    if (enabled && option->state.testFlag(State_Selected)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(OnboardingStyle::white(0.16));
        painter->drawPath(RoundedShape{row, highlightRadius}.path());
    }
    if (item->checked) {
        // A check, not a box: only the chosen row carries a mark.
        const QPointF origin(row.left() + checkColumn / 2.0 - 4.5, row.center().y());
        QPainterPath check;
        // The mark is 9 wide and starts 4.5 left of the column's middle, which centres it.
        check.moveTo(origin + QPointF(0, 0));
        check.lineTo(origin + QPointF(3.2, 3.4));
        check.lineTo(origin + QPointF(9, -3.8));
        painter->setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(check);
    }
    QFont font = item->font;
    // Disabled rows read as headings, so they are heavier; sizeFromContents measures with the same
    // weight, or the text could be cut short.
    if (!enabled) font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(enabled ? QColor(Qt::white) : OnboardingStyle::tertiary(desktop));
    // Text starts past the check column on unchecked rows too, so all titles line up.
    painter->drawText(row.adjusted(checkColumn, 0, -trailing, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      shown(item->text));
    painter->restore();
}

int OnboardingMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    // Room for the 1 pt edge drawn round the panel.
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return margin;
    case PM_MenuScrollerHeight: return rowHeight / 2 + 4;
    case PM_MenuDesktopFrameWidth: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize OnboardingMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item) return QProxyStyle::sizeFromContents(type, option, size, widget);
    // A separator asks for little width, so the item rows decide how wide the menu is.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) return {checkColumn, separatorHeight};
    QFont font = item->font;
    if (!option->state.testFlag(State_Enabled)) font.setWeight(QFont::DemiBold);
    // Measured after doubled ampersands are folded: "A && B" counts as "A & B".
    const int text = QFontMetrics(font).horizontalAdvance(shown(item->text));
    return {checkColumn + text + trailing, rowHeight};
}

int OnboardingMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returned) const {
    switch (hint) {
    // A list taller than the screen scrolls in place of breaking into columns.
    case SH_Menu_Scrollable: return 1;
    // A header or a separator takes no highlight as the pointer crosses it.
    case SH_Menu_AllowActiveAndDisabled: return 0;
    // The chosen row does not blink before the menu closes.
    case SH_Menu_FlashTriggeredItem: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returned);
    }
}

} // namespace brevora
