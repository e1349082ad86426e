/*
 * Picks the exercise cards that the overlay states are drawn with from a loaded catalogue. The
 * main, easier and first-run cards are required, and without one of them there is no result; the
 * other cards fall back to a required one. The cue cards are found by measuring a pool built from
 * waveOne, with a width function that the caller can replace.
 */
#include "Brevora/Gallery/OverlayGallery.hpp"

#include <algorithm>

#include "Brevora/Overlay/OverlayCueMetrics.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Session/Characters.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

namespace brevora {

namespace {

std::optional<ExerciseCard> cardOf(const Catalogue& catalogue, const char* id) {
    const Version* version = catalogue.version(VersionID(id));
    if (!version) return std::nullopt;
    return catalogue.card(*version, DoseTarget{}, CueContext{});
}

// The narrowest cue that no longer fits one line, so the overlay breaks it into two short ones.
const ExerciseCard* justOverOneLine(const std::vector<ExerciseCard>& pool,
                                    const OverlayGallery::Cards::Width& width) {
    const ExerciseCard* found = nullptr;
    double narrowest = 0;
    for (const ExerciseCard& card : pool) {
        // Measured as drawn: with its typographic quotes.
        const double measured = width(ScreenTypography::set(card.cue));
        // A cue of exactly oneLineWidth still counts as fitting. With widths 450, 480 and 470 the
        // result is the 470 cue; on a tie the earlier card stays, and null means that no cue is
        // too wide.
        if (measured > OverlayGallery::Cards::oneLineWidth && (!found || measured < narrowest)) {
            found = &card;
            narrowest = measured;
        }
    }
    return found;
}

// Characters as the reader sees them: a curly quote or an ellipsis is one, whatever its bytes.
const ExerciseCard* longest(const std::vector<ExerciseCard>& pool) {
    const ExerciseCard* found = nullptr;
    std::size_t most = 0;
    for (const ExerciseCard& card : pool) {
        const std::size_t count = unicode::characters(card.cue).size();
        // The first card is taken even if its cue is empty, so null is returned just for an empty
        // pool. Equal lengths keep the earlier card.
        if (!found || count > most) {
            found = &card;
            most = count;
        }
    }
    return found;
}

} // namespace

std::optional<OverlayGallery::Cards> OverlayGallery::Cards::from(const Catalogue& catalogue,
                                                                     const Width& width) {
    auto main = cardOf(catalogue, mainVersion);
    auto easier = cardOf(catalogue, easierVersion);
    auto firstRun = catalogue.firstRunCard(CueContext{});
    if (!main || !easier || !firstRun) return std::nullopt;

    Cards cards;
    cards.main = *main;
    cards.easier = *easier;
    cards.firstRun = *firstRun;
    // The same exercise as main, with the feedback row switched on.
    cards.feedback = *main;
    cards.feedback.offersFeedback = true;
    cards.elsewhere = cardOf(catalogue, "wall-slides").value_or(*easier);
    cards.gentle = cardOf(catalogue, "chin-tucks").value_or(*easier);

    std::vector<ExerciseCard> pool;
    for (const Version& version : catalogue.waveOne())
        pool.push_back(catalogue.card(version, DoseTarget{}, CueContext{}));
    // The pointers returned here point into pool, so the cards are copied out before it goes away.
    const ExerciseCard* twoLines = justOverOneLine(pool, width);
    cards.twoLineCue = twoLines ? *twoLines : *main;
    const ExerciseCard* mostCharacters = longest(pool);
    cards.longestCue = mostCharacters ? *mostCharacters : *main;
    if (auto side = cardOf(catalogue, "neck-stretch-side")) {
        cards.eachSide = *side;
    } else {
        // Without the named stretch, the first card in the pool that has a switch cue stands in.
        const auto switching = std::find_if(
            pool.begin(), pool.end(), [](const ExerciseCard& card) { return card.switchCue.has_value(); });
        cards.eachSide = switching != pool.end() ? *switching : *main;
    }
    return cards;
}

std::optional<OverlayGallery::Cards> OverlayGallery::Cards::from(const Catalogue& catalogue) {
    return from(catalogue, [](std::string_view text) { return OverlayCueMetrics::shared().width(text); });
}

} // namespace brevora
