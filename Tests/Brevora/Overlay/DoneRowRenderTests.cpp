/*
 * Paints done rows at chosen moments and compares them with golden images. Each test brings the
 * session to a state, collects rows from the fixture and hands them to expectRowsMatch(), which
 * stacks them in one picture. The number given to row() looks that many seconds ahead without
 * moving the clock, so one session state can give several frames.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "RowFixture.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"

namespace brevora::overlaytest {
namespace {

using testing::expectMatchesGoldenImage;
using testing::renderImage;

using DoneRowRenderTests = RowFixture;

// Rows one under the other, each in its own 640 × 60 band, drawn at both pixel ratios against one golden image each.
void expectRowsMatch(const std::vector<DoneRow>& rows, const std::string& name) {
    for (const double ratio : {1.0, 2.0}) {
        const QImage image = renderImage({640, 60.0 * double(rows.size())}, ratio, [&](QPainter& painter) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                painter.save();
                // The row's controls are centred at y = 26, so a shift of 4 puts them at 30, the
                // middle of the 60 high band.
                painter.translate(0, 60.0 * double(i) + 4);
                rows[i].paint(painter, {});
                painter.restore();
            }
        }, Qt::black);
        expectMatchesGoldenImage(image, "Overlay/" + name + (ratio == 1 ? "@1x.png" : "@2x.png"));
    }
}

TEST_F(DoneRowRenderTests, TheRowBeforeDone) {
    std::vector<DoneRow> rows;
    start();
    rows.push_back(row());
    session->pressMore(false);
    rows.push_back(row(0.15));
    rows.push_back(row(1));
    rows.push_back(row(0.1, {.reduceMotion = true}));
    expectRowsMatch(rows, "row-before-done");
}

TEST_F(DoneRowRenderTests, ASpentRowClosing) {
    start();
    // With no swap to be found, the choice closes the row as spent and the exercise goes on.
    swapFinds = false;
    session->pressMore(false);
    clock->advance(1);
    session->choose(SwapReason::tooHard);
    // The choice is held for 0.12 s first, so this frame is 0.13 s into the closing.
    expectRowsMatch({row(0.25)}, "row-spent-closing");
}

TEST_F(DoneRowRenderTests, TheRowAfterDoneAndAPickedCopy) {
    std::vector<DoneRow> rows;
    start(true);
    toFeedback();
    rows.push_back(row(1));
    session->answer(Rating::justRight);
    rows.push_back(row(1));

    // Starts over for the picked copy, which is drawn from the list of reasons passed to row()
    // below.
    start();
    toReady();
    session->pressMore(false);
    clock->advance(1);
    session->choose(SwapReason::itHurts);
    rows.push_back(row(0.2, {}, std::vector<SwapReason>{SwapReason::cantDoItHere, SwapReason::tooHard,
                                                        SwapReason::itHurts, SwapReason::unclear}));
    expectRowsMatch(rows, "row-after-done");
}

} // namespace
} // namespace brevora::overlaytest
