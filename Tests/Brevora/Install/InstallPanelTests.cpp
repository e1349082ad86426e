/*
 * Checks the window shown while the program installs itself and the alert shown when that fails.
 * The panel is drawn into an image to check its size and colours, and its progress bar is read
 * back after fractions are given to it. The alert is made from a failure, then checked for its
 * wording, its buttons, its answer to Escape and the appearance it takes from its parent panel.
 */
#include "Brevora/Install/InstallPanel.hpp"
#include "Brevora/Widgets/ApplicationIcon.hpp"
#include "Brevora/Widgets/ViewContext.hpp"

#include <gtest/gtest.h>

#include "Tests/Support/Qt/RenderedImage.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace brevora;
using namespace brevora::testing;

TEST(InstallPanel, IsExactly360WideAndAtLeast148HighAtBothRatios) {
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        InstallPanel panel(applicationIcon());
        EXPECT_FALSE(panel.isVisible());
        const auto image = renderWidget(panel, ratio);
        EXPECT_EQ(image.width(), static_cast<int>(360 * ratio));
        EXPECT_GE(image.height(), static_cast<int>(148 * ratio));
        // The height may follow the font, so it has a range of 148 up to 200 points instead of one
        // exact value.
        EXPECT_LT(image.height(), static_cast<int>(200 * ratio));
        // The icon is drawn at the top centre: its blue ground, not the window's colour.
        const auto icon = colorAt(image, 180 - 22, 20 + 10);
        EXPECT_GT(icon.blue(), icon.red() + 60);
    }
}

TEST(InstallPanel, ShowsTheHeadlineWithItsTypographicMarkAndABusyBar) {
    InstallPanel panel(applicationIcon());
    const auto labels = panel.findChildren<QLabel*>();
    // Labels without text are passed over, so the first one that has any is taken as the headline.
    const auto headline = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return !l->text().isEmpty(); });
    ASSERT_NE(headline, labels.end());
    EXPECT_EQ((*headline)->text(), QString::fromUtf8("Installing Brevora…"));
    EXPECT_EQ(panel.windowTitle(), QString::fromUtf8("Installing Brevora…"));
    // Qt draws a bar whose minimum and maximum are both 0 as busy, with no fraction.
    EXPECT_EQ(panel.bar()->minimum(), 0);
    EXPECT_EQ(panel.bar()->maximum(), 0);
    EXPECT_EQ(panel.bar()->width(), 280);
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
}

TEST(InstallPanel, TheBarSwitchesBetweenBusyAndAClampedFraction) {
    InstallPanel panel(applicationIcon());
    // The fraction is scaled to a range of 1000, so 0.5 becomes 500, while -3 and 4 stop at the
    // ends, 0 and 1000.
    panel.showProgress(0.5);
    EXPECT_EQ(panel.bar()->maximum(), 1000);
    EXPECT_EQ(panel.bar()->value(), 500);
    panel.showProgress(-3);
    EXPECT_EQ(panel.bar()->value(), 0);
    panel.showProgress(4);
    EXPECT_EQ(panel.bar()->value(), 1000);
    // No fraction brings back the empty range, and with it the busy look.
    panel.showProgress(std::nullopt);
    EXPECT_EQ(panel.bar()->maximum(), 0);
}

TEST(InstallPanel, TheAlertSaysEachFailuresLineAndEscapeCancels) {
    const struct {
        InstallCopy::Failure failure;
        const char* line;
    } cases[] = {
        {InstallCopy::Failure::notCopied,
         "Copy its folder to /opt/Brevora or ~/.local/opt/Brevora, then open it from there."},
        {InstallCopy::Failure::notOpened, "Open it from /opt/Brevora or ~/.local/opt/Brevora."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto alert = InstallPanel::makeAlert(c.failure);
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(alert->text(), QString::fromUtf8("Brevora couldn\u2019t install itself"));
        EXPECT_EQ(alert->informativeText(), QString::fromUtf8(c.line));
        ASSERT_EQ(alert->buttons().size(), 2);
        EXPECT_EQ(alert->defaultButton()->text(), "Open Install Folder");
        EXPECT_EQ(alert->escapeButton()->text(), "Cancel");
        // Laid out on demand, as the gallery draws it.
        alert->adjustSize();
        EXPECT_GT(renderWidget(*alert, 1).width(), 200);

        // Queued before exec(), which blocks in an event loop of its own until the alert closes;
        // the key press is sent once that loop runs. Sent any earlier, it would come before the
        // alert is open.
        QTimer::singleShot(0, alert.get(), [&] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(alert.get(), &escape);
        });
        alert->exec();
        EXPECT_EQ(alert->clickedButton(), alert->escapeButton());
    }
}

TEST(InstallPanel, TheAlertTakesTheLookOfThePanelItOpensOver) {
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        InstallPanel panel(applicationIcon(), appearance);
        const auto alert = InstallPanel::makeAlert(InstallCopy::Failure::notCopied, &panel);
        // The alert gets no appearance of its own here, so this one must come from the panel
        // passed as its parent.
        EXPECT_EQ(ViewContext::of(alert.get()).appearance, appearance);
        alert->adjustSize();
        const auto image = renderWidget(*alert, 1);
        EXPECT_EQ(image.pixelColor(2, 2), windowColorOf(appearance));
        // The headline's ink: white on the dark ground, black on the light.
        const auto* headline = alert->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_TRUE(headline);
        const QRect line(headline->mapTo(alert.get(), QPoint(0, 0)), headline->size());
        // Both start at the opposite end of the scale, so the first pixel replaces them. The edges
        // of letters blend with the ground, so only the extreme over the whole label tells the
        // ink's colour.
        int lightest = 0;
        int darkest = 255;
        // QRect's right() and bottom() are the last pixels inside it, hence <= in both loops.
        for (int x = line.left(); x <= line.right(); ++x)
            for (int y = line.top(); y <= line.bottom(); ++y) {
                lightest = std::max(lightest, image.pixelColor(x, y).lightness());
                darkest = std::min(darkest, image.pixelColor(x, y).lightness());
            }
        if (appearance == Appearance::dark)
            EXPECT_GT(lightest, 200);
        else
            EXPECT_LT(darkest, 60);
    }
}
