/*
 * Reads the exercise library from JSON, checks it and answers questions about it. load() fetches
 * the bytes, parse() turns them into typed parts, and the constructor checks those parts while it
 * builds the id indexes and the ladders, so a catalogue that exists has passed. Lookups by id go
 * through the indexes to positions in the vectors, while questions about a family's rungs use its
 * ladder, a sorted copy of its variants. Cards, retired ids and rows for hidden families build on
 * these.
 */
#include "BrevoraCore/Catalogue/Catalogue.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace brevora {

using namespace strict;

CatalogueFailure CatalogueFailure::duplicateID(std::string identifier) {
    // Built before the return, which moves the identifier away.
    auto description = "Duplicate identifier \"" + identifier + "\"";
    return CatalogueFailure(Kind::duplicateID, std::move(identifier), MoveID(), description);
}

CatalogueFailure CatalogueFailure::unknownMove(VersionID version, MoveID move) {
    // Both ids are read here before the return moves them out; the other way round the message
    // could lose its names.
    const auto description = "Variant \"" + version.rawValue + "\" names unknown family \"" + move.rawValue + "\"";
    return CatalogueFailure(Kind::unknownMove, std::move(version.rawValue), std::move(move), description);
}

CatalogueFailure CatalogueFailure::noDoseStage(VersionID version) {
    const auto description = "Variant \"" + version.rawValue + "\" has no dose stage";
    return CatalogueFailure(Kind::noDoseStage, std::move(version.rawValue), MoveID(), description);
}

Catalogue::Catalogue(int schemaVersion, int catalogVersion, std::vector<Move> moves, std::vector<Version> versions,
                     CatalogueRules rules, std::vector<Card> cards, std::vector<Retired> retired)
    : schemaVersion_(schemaVersion), catalogVersion_(catalogVersion), moves_(std::move(moves)),
      versions_(std::move(versions)), rules_(std::move(rules)), cards_(std::move(cards)),
      retired_(std::move(retired)) {
    // Families first, so a duplicate family is reported before any problem of a variant.
    for (std::size_t i = 0; i < moves_.size(); ++i)
        if (!moveIndex_.emplace(moves_[i].id, i).second) throw CatalogueFailure::duplicateID(moves_[i].id.rawValue);
    // The checks run variant by variant in file order, so the first bad variant is the one
    // reported, whatever its problem.
    for (std::size_t i = 0; i < versions_.size(); ++i) {
        const auto& v = versions_[i];
        if (!versionIndex_.emplace(v.id, i).second) throw CatalogueFailure::duplicateID(v.id.rawValue);
        // Families and variants share one set of identifiers, so the variant's text is looked up
        // among the family ids too.
        if (moveIndex_.contains(MoveID(v.id.rawValue))) throw CatalogueFailure::duplicateID(v.id.rawValue);
        if (!moveIndex_.contains(v.move)) throw CatalogueFailure::unknownMove(v.id, v.move);
        if (v.dose.stages.empty()) throw CatalogueFailure::noDoseStage(v.id);
        // A copy, so version(id) and the ladder hand out different objects for the same variant.
        // Code that changes a variant has to change both.
        ladders_[v.move].push_back(v);
    }
    // Stable, to keep file order within a rung: a, b, c on rungs 2, 1, 2 become b, a, c.
    for (auto& [id, ladder] : ladders_)
        std::stable_sort(ladder.begin(), ladder.end(),
                         [](const Version& a, const Version& b) { return a.rung < b.rung; });
}

Catalogue Catalogue::load(const std::filesystem::path& file) {
    // Binary mode hands the bytes to the parser unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("The file " + file.string() + " couldn't be opened: " + std::strerror(errno));
    std::ostringstream contents;
    // An empty file adds nothing here and is not a read error; parse() then rejects the empty text
    // as invalid JSON.
    contents << in.rdbuf();
    if (in.bad()) throw Error("The file " + file.string() + " couldn't be read");
    return parse(contents.str());
}

Catalogue Catalogue::parse(std::string_view data) {
    // The last argument turns the parser's own exception into a discarded value, so that bad
    // syntax is reported as a DecodingError like a bad key.
    const auto json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded()) throw DecodingError("The library is not valid JSON");
    requireObject(json, "the library");
    // The order of these reads decides which key an error names when several are bad.
    const int schemaVersion = required<int>(json, "schemaVersion");
    const int catalogVersion = required<int>(json, "catalogVersion");
    auto rules = required<CatalogueRules>(json, "rules");
    // The file says "families" and "variants" where the code says moves and versions.
    auto moves = required<std::vector<Move>>(json, "families");
    auto versions = required<std::vector<Version>>(json, "variants");
    auto cards = list<Card>(json, "cards");
    auto retired = list<Retired>(json, "retired");
    return Catalogue(schemaVersion, catalogVersion, std::move(moves), std::move(versions), std::move(rules),
                     std::move(cards), std::move(retired));
}

// The index holds positions and not pointers, so it stays right in a copy of the catalogue.
const Move* Catalogue::move(const MoveID& id) const {
    const auto it = moveIndex_.find(id);
    return it == moveIndex_.end() ? nullptr : &moves_[it->second];
}

const Version* Catalogue::version(const VersionID& id) const {
    const auto it = versionIndex_.find(id);
    return it == versionIndex_.end() ? nullptr : &versions_[it->second];
}

const Move* Catalogue::move(const Version& version) const { return move(version.move); }

const std::vector<Version>& Catalogue::versions(const MoveID& move) const {
    // Gives the returned reference something lasting to point to when the family is unknown or has
    // no variants.
    static const std::vector<Version> none;
    const auto it = ladders_.find(move);
    return it == ladders_.end() ? none : it->second;
}

// Returns copies in ladder order, which stay usable after the catalogue is gone.
std::vector<Version> Catalogue::waveOneVersions(const MoveID& move) const {
    std::vector<Version> result;
    for (const auto& v : versions(move))
        if (v.isWaveOne()) result.push_back(v);
    return result;
}

std::vector<Version> Catalogue::versions(const MoveID& move, int rung) const {
    std::vector<Version> result;
    for (const auto& v : versions(move))
        if (v.rung == rung) result.push_back(v);
    return result;
}

std::vector<int> Catalogue::rungs(const MoveID& move, bool waveOneOnly) const {
    std::vector<int> result;
    // Comparing with the last rung is enough because the ladder is sorted: 1, 1, 2, 3, 3 gives 1,
    // 2, 3.
    for (const auto& v : versions(move))
        if ((!waveOneOnly || v.isWaveOne()) && (result.empty() || result.back() != v.rung)) result.push_back(v.rung);
    return result;
}

std::vector<Version> Catalogue::waveOne() const {
    std::vector<Version> result;
    std::copy_if(versions_.begin(), versions_.end(), std::back_inserter(result),
                 [](const Version& v) { return v.isWaveOne(); });
    return result;
}

// The first variant in file order that has a first-run dose; any later one is ignored.
const Version* Catalogue::firstRunVersion() const {
    const auto it = std::find_if(versions_.begin(), versions_.end(),
                                 [](const Version& v) { return v.firstRunDose.has_value(); });
    return it == versions_.end() ? nullptr : &*it;
}

std::optional<std::string> Catalogue::figure(const VersionID& id) const {
    if (const auto* v = version(id)) return v->figure;
    return std::nullopt;
}

std::optional<Joint> Catalogue::hurtRegion(const Version& version) const {
    if (version.hurtRegion) return version.hurtRegion;
    if (const auto* family = move(version)) return family->hurtRegion;
    return std::nullopt;
}

// An id that isn't in the retired list comes back unchanged, and the id reached is not checked
// against the variants.
VersionID Catalogue::current(const VersionID& id) const {
    VersionID reached = id;
    for (std::size_t steps = 0;; ++steps) {
        const auto entry = std::find_if(retired_.begin(), retired_.end(),
                                        [&](const Retired& r) { return r.id == reached; });
        // The step limit ends a circle. With a replaced by b and b by a, starting from a takes two
        // steps and returns a.
        if (entry == retired_.end() || steps == retired_.size()) return reached;
        reached = entry->replacedBy;
    }
}

ExerciseCard Catalogue::card(const Version& version, const DoseTarget& dose, const CueContext& context) const {
    if (const auto* family = move(version)) return ExerciseCard(version, *family, dose, context, rules_, language_);
    Move stranger;
    // Only the id is filled in, so the card still knows which family the variant names.
    stranger.id = version.move;
    return ExerciseCard(version, stranger, dose, context, rules_, language_);
}

std::optional<ExerciseCard> Catalogue::firstRunCard(const CueContext& context) const {
    if (const auto* first = firstRunVersion()) return card(*first, DoseTarget::firstRun(), context);
    return std::nullopt;
}

std::vector<HiddenMoveRow> Catalogue::hiddenMoveRows(const std::set<MoveID>& ids) const {
    // Unknown ids after every known family, among themselves by text (the set's own order).
    std::vector<std::pair<std::size_t, MoveID>> ordered;
    for (const auto& id : ids) {
        const auto known = std::find_if(moves_.begin(), moves_.end(), [&](const Move& m) { return m.id == id; });
        // An unknown id gets the position after the last family: with three families, known ones
        // have 0 to 2 and unknown ones 3.
        ordered.emplace_back(known == moves_.end() ? moves_.size() : static_cast<std::size_t>(known - moves_.begin()),
                             id);
    }
    // Unknown ids all share one position, and only a stable sort keeps them in the set's order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HiddenMoveRow> rows;
    for (const auto& [position, id] : ordered) {
        const auto* family = move(id);
        std::optional<std::string> figure;
        const auto& ladder = versions(id);
        // The first match is on the lowest wave-one rung. Failing that the lowest rung of all
        // gives the figure, and a family without variants has none.
        const auto waveOne = std::find_if(ladder.begin(), ladder.end(), [](const Version& v) { return v.isWaveOne(); });
        if (waveOne != ladder.end()) figure = waveOne->figure;
        else if (!ladder.empty()) figure = ladder.front().figure;
        rows.push_back({id, family ? family->displayName() : id.rawValue, figure});
    }
    return rows;
}

namespace {

template <class J>
void write(J& json, const Catalogue::Card& card) {
    // Starts from an empty object, so nothing that the value held before is left in it.
    json = J::object();
    put(json, "id", card.id);
    put(json, "kind", card.kind);
    put(json, "name", card.name);
    put(json, "status", card.status);
}

template <class J>
void write(J& json, const Catalogue::Retired& retired) {
    json = J::object();
    put(json, "id", retired.id);
    put(json, "replacedBy", retired.replacedBy);
    put(json, "since", retired.since);
}

} // namespace

BREVORA_RECORD_WRITERS(Catalogue::Card)
BREVORA_RECORD_WRITERS(Catalogue::Retired)

void from_json(const nlohmann::json& json, Catalogue::Card& card) {
    requireObject(json, "Card");
    // Filled apart from the target, which stays as it was when a key throws.
    Catalogue::Card result;
    result.id = required<std::string>(json, "id");
    result.kind = optional<std::string>(json, "kind");
    result.name = optional<std::string>(json, "name");
    result.status = optional<std::string>(json, "status");
    card = std::move(result);
}

void from_json(const nlohmann::json& json, Catalogue::Retired& retired) {
    // All three keys are required here, while a card needs only its id.
    requireObject(json, "Retired");
    Catalogue::Retired result;
    result.id = required<VersionID>(json, "id");
    result.replacedBy = required<VersionID>(json, "replacedBy");
    result.since = required<int>(json, "since");
    retired = std::move(result);
}

} // namespace brevora
