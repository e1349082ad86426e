#pragma once

#include <filesystem>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BrevoraCore/Catalogue/CatalogueFailure.hpp"
#include "BrevoraCore/Catalogue/CatalogueRules.hpp"
#include "BrevoraCore/Catalogue/CatalogueTranslationReport.hpp"
#include "BrevoraCore/Catalogue/CueContext.hpp"
#include "BrevoraCore/Catalogue/DoseTarget.hpp"
#include "BrevoraCore/Catalogue/ExerciseCard.hpp"
#include "BrevoraCore/Catalogue/HiddenMoveRow.hpp"
#include "BrevoraCore/Catalogue/Move.hpp"
#include "BrevoraCore/Catalogue/Version.hpp"
#include "BrevoraCore/Localization/LanguageRules.hpp"

namespace brevora {

struct CatalogueTranslation;

// The exercise library, loaded, validated and indexed: a read-only value that every holder copies. Identifiers
// are unique across families and variants, every variant's family is present and every dose has a stage.
class Catalogue {
public:
    // A bookkeeping entry of the library, kept unread.
    struct Card {
        std::string id;
        std::optional<std::string> kind;
        std::optional<std::string> name;
        std::optional<std::string> status;
        friend bool operator==(const Card&, const Card&) = default;
    };
    // A withdrawn variant and the one that takes its place; neither has to exist.
    struct Retired {
        VersionID id;
        VersionID replacedBy;
        int since = 0;
        friend bool operator==(const Retired&, const Retired&) = default;
    };

    static constexpr std::string_view fileName = "exercise-library.json";

    // Reads and validates a library file; throws the read error, a DecodingError naming the first bad key, or a
    // CatalogueFailure.
    static Catalogue load(const std::filesystem::path& file);
    static Catalogue parse(std::string_view data);
    // The one way a catalogue comes into being; throws CatalogueFailure.
    Catalogue(int schemaVersion, int catalogVersion, std::vector<Move> moves, std::vector<Version> versions,
              CatalogueRules rules, std::vector<Card> cards, std::vector<Retired> retired);

    int schemaVersion() const { return schemaVersion_; }
    int catalogVersion() const { return catalogVersion_; }
    const std::vector<Move>& moves() const { return moves_; }
    const std::vector<Version>& versions() const { return versions_; }
    const CatalogueRules& rules() const { return rules_; }
    const std::vector<Card>& cards() const { return cards_; }
    const std::vector<Retired>& retired() const { return retired_; }
    // The plural and number rules of the language the texts are in: English until translated.
    const LanguageRules& language() const { return language_; }

    // Lookups answer a pointer into this catalogue, or null; it stays valid as long as this value does.
    const Move* move(const MoveID& id) const;
    const Version* version(const VersionID& id) const;
    // Null when the version's family is not in this catalogue.
    const Move* move(const Version& version) const;
    // The family's ladder: every variant by rung, equal rungs in file order.
    const std::vector<Version>& versions(const MoveID& move) const;
    std::vector<Version> waveOneVersions(const MoveID& move) const;
    std::vector<Version> versions(const MoveID& move, int rung) const;
    std::vector<int> rungs(const MoveID& move, bool waveOneOnly) const;
    // Wave-one variants in file order.
    std::vector<Version> waveOne() const;
    const Version* firstRunVersion() const;
    std::optional<std::string> figure(const VersionID& id) const;
    // The variant's own region, else its family's.
    std::optional<Joint> hurtRegion(const Version& version) const;
    // Follows the retired list, at most as many links as it has entries.
    VersionID current(const VersionID& id) const;

    // The card of one of this catalogue's versions. A version whose family is missing gets a card without the
    // family's technique cue rather than a failure.
    ExerciseCard card(const Version& version, const DoseTarget& dose, const CueContext& context) const;
    // The card of the first-run version at its first-run dose, or none without one.
    std::optional<ExerciseCard> firstRunCard(const CueContext& context) const;

    // The catalogue with the translation's texts where they still fit the English ones, and what was decided.
    // Never fails; this catalogue is left as it is.
    std::pair<Catalogue, CatalogueTranslationReport> localized(const CatalogueTranslation& translation) const;

    // Rows for hidden families: known ones in family order, then unknown ids by their text.
    std::vector<HiddenMoveRow> hiddenMoveRows(const std::set<MoveID>& ids) const;

    // Read by the picker.
    const std::unordered_map<MoveID, std::size_t>& moveIndex() const { return moveIndex_; }
    const std::unordered_map<VersionID, std::size_t>& versionIndex() const { return versionIndex_; }
    const std::unordered_map<MoveID, std::vector<Version>>& ladders() const { return ladders_; }

private:
    int schemaVersion_;
    int catalogVersion_;
    std::vector<Move> moves_;
    std::vector<Version> versions_;
    CatalogueRules rules_;
    std::vector<Card> cards_;
    std::vector<Retired> retired_;
    LanguageRules language_;
    std::unordered_map<MoveID, std::size_t> moveIndex_;
    std::unordered_map<VersionID, std::size_t> versionIndex_;
    std::unordered_map<MoveID, std::vector<Version>> ladders_;
};

BREVORA_RECORD_JSON(Catalogue::Card)
BREVORA_RECORD_JSON(Catalogue::Retired)

} // namespace brevora
