/*
 * Draws the menu states as one tall sheet and also writes them as text. Every drawing helper
 * returns the height it takes and paints only when given a painter, so sheet runs the same layout
 * twice: once to learn the height of the image, once to fill it. Heights add up from row to card
 * to sheet, and a helper must return the same height in both passes, or the drawing no longer fits
 * the image. The pictures and files go through the two functions held by GalleryMenuGroup, which
 * lets them be replaced.
 */
#include "Brevora/Gallery/GalleryMenuGroup.hpp"

#include "Brevora/Widgets/NamedIcon.hpp"
#include "Brevora/Gallery/GalleryMenuText.hpp"
#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Widgets/SystemFont.hpp"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <string>

namespace brevora {

namespace {

constexpr const char* menuNote =
    "A text rendering of MenuModel per state (the desktop's tray host draws the real menu, out of an off-screen "
    "run's reach). "
    "Status lines in secondary colour; the icon's state below each. Also in menu.txt.";
constexpr const char* menuCaption = "The menu, the icon and the window's footer, per state";
constexpr int menuWidth = 1100;

// The sheet, in points.
constexpr double scale = 2;
constexpr double sheetPadding = 28;
constexpr double sheetSpacing = 18;
constexpr int cardsPerRow = 3;
constexpr double cardWidth = 330;
constexpr double cardGap = 24;
// 2 × 28 + 3 × 330 + 2 × 24 = 1094 points, so the image is 2188 pixels wide at scale 2.
constexpr double sheetWidth = 2 * sheetPadding + cardsPerRow * cardWidth + (cardsPerRow - 1) * cardGap;
// A card and its menu panel.
constexpr double cardSpacing = 8;
constexpr double panelWidth = 300;
constexpr double panelPadding = 5;
constexpr double panelRadius = 8;
constexpr double panelStroke = 0.5;
// The menu's rows.
constexpr double rowInsetX = 14;
constexpr double rowInsetY = 3;
constexpr double rowSpacing = 6;
constexpr double leastSpacer = 12;
constexpr double iconSide = 12;
constexpr double separatorInsetX = 10;
constexpr double separatorInsetY = 5;

QColor white(double level) {
    return QColor::fromRgbF(float(level), float(level), float(level));
}
QColor black(double opacity) {
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

// One set of fonts and colours serves both passes. The fonts decide the heights, so both passes
// must use the same ones.
struct Look {
    QFont heading = systemFont(20, QFont::DemiBold);
    QFont title = systemFont(13, QFont::DemiBold);
    QFont row = systemFont(13);
    QFont line = systemFont(11);
    QColor text = Qt::black;
    QColor secondary = white(0.5);
    QColor caption = white(0.4);
    QColor background = white(0.95);
};

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr int wrapping = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

// Draws the text wrapped to the width when there is a painter; its height either way.
double text(QPainter* painter, const QFont& font, const QColor& colour, const QString& line, QPointF at,
            double width) {
    // The very tall rectangle leaves only the width to limit the text. Measuring and drawing share
    // the font, the width and the flags, so the lines break at the same places.
    const double height = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), wrapping, line).height();
    if (painter) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QRectF(at, QSizeF(width, height)), wrapping, line);
    }
    return height;
}

// The shortcut as the tray menu sets it (Ctrl and the key), written the desktop's way.
QString keyLabel(const std::string& key) {
    // The key is put in upper case before it is parsed: "q" is read as Ctrl+Q and then written in
    // the platform's notation.
    return QKeySequence(QStringLiteral("Ctrl+") + qt(key).toUpper()).toString(QKeySequence::NativeText);
}

// A footer line whose bracketed button label never breaks across lines: its spaces become no-break spaces.
QString keepingButtonsWhole(const QString& line) {
    QString kept = line;
    bool inButton = false;
    // The brackets themselves are untouched. After a "[" that is never closed, the spaces up to
    // the end of the line are all replaced.
    for (QChar& c : kept) {
        if (c == u'[') inButton = true;
        else if (c == u']') inButton = false;
        else if (inButton && c == u' ') c = QChar::Nbsp;
    }
    return kept;
}

// One menu row: icon and title from the left, shortcut from the right. The title is a single line
// that never wraps, so the height depends only on the font and on whether the item names a symbol,
// and can be returned without painting.
double item(QPainter* painter, const Look& look, const MenuModel::Item& item, QPointF at) {
    const QFontMetricsF metrics(look.row);
    const double inner = panelWidth - 2 * rowInsetX;
    const double height = std::max(metrics.height(), item.symbol ? iconSide : 0.0);
    if (painter) {
        const double middle = at.y() + rowInsetY + height / 2;
        double x = at.x() + rowInsetX;
        if (item.symbol) {
            // The application's own icon of that name: no icon theme is there to ask off screen.
            const QIcon icon = namedIcon(*item.symbol);
            if (!icon.isNull()) {
                // At scale 2 the 12-point icon is asked for at up to 24 × 24 pixels. The source
                // rectangle is the pixmap's own pixel size, so the whole icon is fitted into the
                // 12-point square.
                const QPixmap pixmap = icon.pixmap(QSize(int(iconSide), int(iconSide)), scale);
                painter->drawPixmap(QRectF(x, middle - iconSide / 2, iconSide, iconSide), pixmap,
                                    QRectF(pixmap.rect()));
            }
            // The title moves over even when no icon was found, so it lines up with other rows
            // that name a symbol.
            x += iconSide + rowSpacing;
        }
        double right = at.x() + rowInsetX + inner;
        painter->setFont(look.row);
        if (item.keyEquivalent) {
            const QString key = keyLabel(*item.keyEquivalent);
            const double width = metrics.horizontalAdvance(key);
            painter->setPen(look.secondary);
            painter->drawText(QRectF(right - width, middle - metrics.height() / 2, width, metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, key);
            right -= width + rowSpacing;
        }
        // The title ends at least 18 points before the shortcut's gap or the inner edge. Measured
        // from the panel's left, a row with an icon and a shortcut 30 wide goes 286 - 36 - 18 =
        // 232, and the title, starting at 32, gets 200 points.
        right -= leastSpacer + rowSpacing;
        painter->setPen(look.text);
        painter->drawText(
            QRectF(x, middle - metrics.height() / 2, std::max(0.0, right - x), metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, qt(item.title));
    }
    return height + 2 * rowInsetY;
}

// Gives each kind of entry its height, with the vertical insets included, so rows can be stacked
// without a gap between them. An entry of the item kind must carry an item, as it is dereferenced
// here. A separator is a 1-point line with 5 points above and below, 11 in all.
double row(QPainter* painter, const Look& look, const MenuModel::Entry& entry, QPointF at) {
    switch (entry.kind) {
    case MenuModel::Entry::Kind::status:
        return text(painter, look.row, look.secondary, qt(entry.text), at + QPointF(rowInsetX, rowInsetY),
                    panelWidth - 2 * rowInsetX) +
               2 * rowInsetY;
    case MenuModel::Entry::Kind::item:
        return item(painter, look, *entry.item, at);
    case MenuModel::Entry::Kind::separator:
        break;
    }
    if (painter)
        painter->fillRect(
            QRectF(at.x() + separatorInsetX, at.y() + separatorInsetY, panelWidth - 2 * separatorInsetX, 1),
            black(0.1));
    return 1 + 2 * separatorInsetY;
}

// One state from top to bottom: title, menu panel, then the lines on the icon and the footer. The
// height it returns decides where the next row of cards starts.
double card(QPainter* painter, const Look& look, const GalleryStage::MenuState& state, QPointF at) {
    double y = at.y();
    y += text(painter, look.title, look.text, qt(state.title), QPointF(at.x(), y), cardWidth) + cardSpacing;

    // The rows are measured first even when painting, because the panel's background has to be
    // painted at its full height before the rows go on top of it.
    double panel = panelPadding;
    for (const auto& entry : state.model.entries)
        panel += row(nullptr, look, entry, {});
    panel += panelPadding;
    if (painter) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(at.x(), y, panelWidth, panel), panelRadius, panelRadius);
        painter->fillPath(shape, Qt::white);
        painter->strokePath(shape, QPen(black(0.15), panelStroke));
        double rowTop = y + panelPadding;
        for (const auto& entry : state.model.entries)
            rowTop += row(painter, look, entry, QPointF(at.x(), rowTop));
    }
    y += panel;

    for (const auto& line : GalleryStage::iconAndFooter(state.model))
        y += cardSpacing +
             text(painter, look.line, look.caption, keepingButtonsWhole(qt(line)), QPointF(at.x(), y), cardWidth);
    return y - at.y();
}

// Lays the sheet out from the top-left corner, drawing it when there is a painter; its height.
double layOut(QPainter* painter, const Look& look, const std::vector<GalleryStage::MenuState>& states) {
    double y = sheetPadding;
    y += text(painter, look.heading, look.text, QStringLiteral("The menu per state"),
              QPointF(sheetPadding, y), sheetWidth - 2 * sheetPadding);
    // Seven states make rows of three, three and one. Without states only the heading and the
    // padding remain.
    for (std::size_t first = 0; first < states.size(); first += cardsPerRow) {
        y += sheetSpacing;
        const std::size_t end = std::min(states.size(), first + cardsPerRow);
        double height = 0;
        for (std::size_t i = first; i < end; ++i) {
            // The three columns start at 28, 382 and 736; the last card ends at 1066, which leaves
            // the right padding of 28.
            const QPointF at(sheetPadding + double(i - first) * (cardWidth + cardGap), y);
            // The tallest card sets the height of its row, so a long menu cannot run into the card
            // below it.
            height = std::max(height, card(painter, look, states[i], at));
        }
        y += height;
    }
    return y + sheetPadding;
}

} // namespace

QImage GalleryMenuGroup::sheet(const std::vector<GalleryStage::MenuState>& states) {
    // Fixed colours, never the desktop's palette: the sheet is light whatever the desktop's scheme.
    const Look look;
    // The measuring pass has to come first, since the image cannot grow once it is made.
    const double height = layOut(nullptr, look, states);
    QImage image(int(std::ceil(sheetWidth * scale)), int(std::ceil(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated is returned as null, which png turns into no data and
    // render into a failure line.
    if (image.isNull()) return image;
    image.setColorSpace(QColorSpace());
    // The ratio is set before the painter is opened, so the second pass draws in the same points
    // as the first one measured while filling twice as many pixels each way.
    image.setDevicePixelRatio(scale);
    // A new image holds undefined pixels, so it is filled before anything is drawn.
    image.fill(look.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    layOut(&painter, look, states);
    return image;
}

GalleryMenuGroup GalleryMenuGroup::standard() {
    return {.picture =
                [](const std::vector<GalleryStage::MenuState>& states) {
                    return GalleryFiles::png(sheet(states));
                },
            .write = GalleryFiles::write};
}

// Writes the text and the picture independently: a failed text file becomes a failure line and the
// picture is still tried. The section is filed only once there is picture data, so a run that
// draws just "menu.txt" adds no group to the page.
void GalleryMenuGroup::render(GalleryAll& run) const {
    // Asked once: the text and the picture show the same menus.
    const auto states = GalleryStage::menuStates();
    // The writer below gets the bytes of this string, so their number is passed along rather than
    // found by a search for a zero byte.
    const std::string menuText = galleryMenuText(states);
    const auto choice = GalleryChoice::from(run.environment());
    if (choice.draws("menu.txt"))
        if (const auto error =
                write(run.directory() / "menu.txt", QByteArray(menuText.data(), qsizetype(menuText.size()))))
            run.fail("Couldn't write menu.txt: " + *error);
    if (!choice.draws("menu.png")) return;
    const auto data = picture(states);
    if (!data) {
        run.fail("Couldn't render menu.png");
        return;
    }
    if (const auto error = write(run.directory() / "menu.png", *data))
        run.fail("Couldn't write menu.png: " + *error);
    run.add("Menu",
            {{.title = "Menu", .note = menuNote, .shots = {{"menu.png", menuCaption}}, .width = menuWidth}});
}

} // namespace brevora
