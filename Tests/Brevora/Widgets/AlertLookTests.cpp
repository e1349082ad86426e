#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Widgets/AlertLook.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

namespace brevora {
namespace {

// The ratio of two colours' relative luminances, each plus 0.05: 3 is the least a focus mark should have.
double contrast(QColor a, QColor b) {
    const auto luminance = [](QColor colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double one = luminance(a);
    const double other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The first and last columns of `area` on `image` with a pixel that `isInk` takes for ink.
template <typename Ink>
std::optional<std::pair<int, int>> inkColumns(const QImage& image, QRect area, Ink isInk) {
    std::optional<std::pair<int, int>> columns;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (isInk(image.pixel(x, y))) {
                columns = columns ? std::pair(columns->first, x) : std::pair(x, x);
                break;
            }
    return columns;
}

// How wide the label's ink is when nothing cuts it: the text in the button's font on a canvas of its own.
int wholeInkWidth(const QPushButton& button) {
    const QFontMetrics metrics(button.font());
    QImage canvas(metrics.horizontalAdvance(button.text()) + 20, metrics.height() + 4, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(button.font());
    painter.setPen(Qt::black);
    painter.drawText(10, metrics.ascent() + 2, button.text());
    painter.end();
    const auto columns =
        inkColumns(canvas, canvas.rect(), [](QRgb pixel) { return qAlpha(pixel) > 60; });
    return columns ? columns->second - columns->first + 1 : 0;
}

struct Look {
    const char* name;
    Appearance appearance;
    bool onboarding;
};

const Look looks[] = {
    {"light window", Appearance::light, false},
    {"dark window", Appearance::dark, false},
    {"onboarding", Appearance::dark, true},
};

// An alert as the install failure and the no-terminal notice open one: shown, active, its default button focused.
// Each button takes the focus in turn from the Tab key, and each keeps its whole label inside its edge, with a focus
// mark that stands out from the button's fill and from the alert's ground alike, and no other mark within it. A
// real Tab, not a focus set by hand: only a focus the keyboard moved makes the style draw its own focus frame.
TEST(AlertLook, AFocusedButtonKeepsItsWholeLabelAndShowsItsRingOnItsFillAndOnTheGround) {
    const std::vector<std::vector<QString>> alerts = {{"Open Install Folder", "Cancel"}, {"OK"}};
    for (const auto& look : looks) {
        for (const auto& labels : alerts) {
            SCOPED_TRACE(look.name);
            SCOPED_TRACE(labels.front().toStdString());
            QWidget over;
            ViewContext::set(&over, {.appearance = look.appearance});
            if (look.onboarding) AlertLook::markOnboarding(over);
            QMessageBox alert;
            alert.setText(QString::fromUtf8("Brevora couldn\u2019t install itself"));
            alert.setInformativeText("Open it from /opt/Brevora or ~/.local/opt/Brevora.");
            std::vector<QPushButton*> buttons;
            for (const auto& label : labels) buttons.push_back(alert.addButton(label, QMessageBox::AcceptRole));
            alert.setDefaultButton(buttons.front());
            AlertLook::apply(alert, &over);
            alert.show();
            alert.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&alert));
            ASSERT_TRUE(buttons.front()->hasFocus());

            for (std::size_t index = 0; index < buttons.size(); ++index) {
                QPushButton* button = buttons[index];
                // Tab from the button before, the last for the first; a lone button takes the focus from itself.
                QPushButton* before = buttons[(index + buttons.size() - 1) % buttons.size()];
                SCOPED_TRACE(button->text().toStdString());
                const QRect box(button->mapTo(&alert, QPoint(0, 0)), button->size());
                const int middle = box.center().y();
                // Inside the ring, across the label's middle rows.
                const QRect inside(box.left() + 4, middle - 4, box.width() - 8, 9);
                // Ink lies more than half way from the fill to the label's own colour, the farthest from it, so that
                // a label that turns white on the accent as it takes the focus measures the same.
                const auto inkOf = [&](const QImage& shot) {
                    const QRgb fill = shot.pixel(box.left() + 5, middle);
                    int farthest = 0;
                    for (int x = inside.left(); x <= inside.right(); ++x)
                        for (int y = inside.top(); y <= inside.bottom(); ++y)
                            farthest = std::max(farthest, distance(shot.pixel(x, y), fill));
                    return inkColumns(shot, inside, [&](QRgb pixel) { return 2 * distance(pixel, fill) > farthest; });
                };
                const auto shoot = [&] { return alert.grab().toImage().convertToFormat(QImage::Format_RGB32); };

                button->clearFocus();
                const auto resting = inkOf(shoot());
                before->setFocus();
                QTest::keyClick(before, Qt::Key_Tab);
                ASSERT_TRUE(button->hasFocus());
                const QImage shot = shoot();
                ASSERT_EQ(shot.devicePixelRatio(), 1);
                const auto ink = inkOf(shot);
                ASSERT_TRUE(resting && ink);

                // The ring runs along the button's edge; its fill starts a little inside, before the label's padding.
                const QRgb ring = shot.pixel(box.left() + 1, middle);
                const QRgb fill = shot.pixel(box.left() + 5, middle);
                const QRgb ground = shot.pixel(box.left() - 3, middle);
                EXPECT_GE(contrast(QColor(ring), QColor(fill)), 3.0);
                EXPECT_GE(contrast(QColor(ring), QColor(ground)), 3.0);

                // Nothing of the label goes as the focus comes (its ink may only grow, as a label turns white on the
                // accent), and all of it lies inside the ring.
                EXPECT_LE(ink->first, resting->first);
                EXPECT_GE(ink->second, resting->second);
                EXPECT_GE(ink->second - ink->first + 1, wholeInkWidth(*button) - 2);
                EXPECT_GT(ink->first, inside.left());
                EXPECT_LT(ink->second, inside.right());

                // Right inside the ring, above and below the label, the fill alone: the style's own focus frame
                // would run there, a pale box around the label.
                int marked = 0;
                for (const int y : {box.top() + 2, box.bottom() - 2})
                    for (int x = ink->first; x <= ink->second; ++x)
                        if (distance(shot.pixel(x, y), fill) > 8) ++marked;
                EXPECT_EQ(marked, 0) << "pixels off the fill right inside the ring";
            }
        }
    }
}

} // namespace
} // namespace brevora
