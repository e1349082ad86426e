/*
 * Checks what remains to be shown of a row of reasons after it has closed. The first test reads
 * rows at chosen times after `closedAt` and compares the closing time left, where no value means
 * that nothing is left to draw. The second checks which reason, if any, is drawn as filled. Both
 * build their rows with pills().
 */
#include "BrevoraCore/Overlay/ClosedRow.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

using How = ClosedRow::How;
using R = SwapReason;

// At the reference date a fraction of a second is exact, so a row read right at its end is over.
const Date closedAt{0};

// Goes round the four reasons, so a count of 6 gives all four and then the first two again, and 0
// gives an empty row.
std::vector<SwapReason> pills(int count) {
    const std::vector<SwapReason> all{R::cantDoItHere, R::tooHard, R::itHurts, R::unclear};
    std::vector<SwapReason> row;
    for (int i = 0; i < count; ++i) row.push_back(all[static_cast<std::size_t>(i) % all.size()]);
    return row;
}

} // namespace

TEST(ClosedRow, InstantIsTheClosingTimeLeft) {
    struct Case {
        const char* label;
        How how;
        int pills;
        double readAfter;
        bool reduceMotion;
        std::optional<double> left;
    };
    // Time left is the row's duration minus the time since closing, held at the full duration
    // until the closing starts. A spent row starts 0.12 s late: three pills last 0.34, so at 0.22
    // there is 0.12 + 0.34 - 0.22 = 0.24 left. With reduce motion the duration is 0.2 for any
    // number of pills here. Swapped and ended rows have nothing left, even when read before they
    // closed.
    const Case cases[] = {
        {"one pill lasts the shortest row's 0.3", How::cancelled, 1, 0, false, 0.3},
        {"one pill, 0.1 s on", How::cancelled, 1, 0.1, false, 0.2},
        {"one pill, just before its end", How::cancelled, 1, 0.299, false, 0.001},
        {"one pill, at its end", How::cancelled, 1, 0.3, false, std::nullopt},
        {"one pill, long after", How::cancelled, 1, 5, false, std::nullopt},
        {"no pills count as one", How::cancelled, 0, 0, false, 0.3},
        {"three pills", How::cancelled, 3, 0, false, 0.34},
        {"six pills", How::cancelled, 6, 0, false, 0.43},
        {"read before it closed", How::cancelled, 3, -1, false, 0.34},
        {"a spent pill holds its fill first", How::spent, 1, 0.05, false, 0.3},
        {"a spent row closes 0.12 s later", How::spent, 3, 0.22, false, 0.24},
        {"a spent row after its end", How::spent, 1, 0.43, false, std::nullopt},
        {"reduce motion, one pill", How::cancelled, 1, 0, true, 0.2},
        {"reduce motion, six pills", How::cancelled, 6, 0.1, true, 0.1},
        {"reduce motion, spent", How::spent, 4, 0.12, true, 0.2},
        {"swapped, at once", How::swapped, 3, 0, false, std::nullopt},
        {"ended, at once", How::ended, 3, 0, false, std::nullopt},
        {"ended with reduce motion", How::ended, 1, -1, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<SwapReason> reasons = pills(c.pills);
        const ClosedRow row{.how = c.how,
                            .at = closedAt,
                            .reasons = reasons,
                            .chosen = c.how == How::cancelled ? std::nullopt : std::optional(R::cantDoItHere)};
        const std::optional<double> left = row.instant(closedAt + c.readAfter, c.reduceMotion);
        // Stops the whole test on a mismatch, since *c.left below may only be read when both sides
        // hold a value. The -1 just stands for no value in the message.
        ASSERT_EQ(left.has_value(), c.left.has_value()) << (left ? *left : -1);
        if (left) {
            EXPECT_NEAR(*left, *c.left, 1e-9);
        }
    }
}

TEST(ClosedRow, OnlyASpentChoiceIsFilled) {
    for (const How how : {How::cancelled, How::spent, How::swapped, How::ended}) {
        // A reason is chosen in all four rows, so only `how` can make the difference.
        const ClosedRow row{.how = how, .at = closedAt, .reasons = pills(4), .chosen = R::itHurts};
        EXPECT_EQ(row.filled(), how == How::spent ? std::optional(R::itHurts) : std::nullopt)
            << static_cast<int>(how);
    }
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((ClosedRow{.how = How::cancelled, .at = closedAt, .reasons = pills(4), .chosen = std::nullopt}).filled(), std::nullopt);
}
