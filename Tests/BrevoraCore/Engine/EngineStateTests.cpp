/*
 * Checks how the engine state gets to disk and back through the store. A full state must load
 * equal to what was saved, absent or null keys must take fresh values, and a value of the wrong
 * type must reject the whole file. Tests that write the file by hand wrap it in the versioned
 * envelope and prepare the folder first. Each test that touches the disk has its own temporary
 * directory, so no state is shared.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Store/FileLayout.hpp"
#include "EngineFixture.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

const Date now{800000000};

// A state with something in each of the six fields.
EngineState richState() {
    // Starting from a fresh state and then changing it matters: a field lost on the way to disk
    // would come back fresh and make the comparison fail.
    auto state = EngineState::fresh();
    DayRecord day(engineToday, true, 4);
    day.recordPrompt(300, true);
    day.completed = 1;
    state.history.setDay(day);
    ExerciseRecord record(clock(engineToday, 11), engineToday);
    record.version = VersionID("squat-1");
    record.move = MoveID("squat");
    record.slot = 2;
    state.history.append(record);
    state.pace.n = 5;
    state.pace.lastOffered = engineToday;
    state.today.day = engineToday;
    state.today.slots = {TodayState::Slot(2, TodayState::Slot::Kind::engine, ExerciseCard{})};
    state.today.lastSlotID = 2;
    state.today.backoffUntil = clock(engineToday, 12);
    state.picker.gentleOnlyDay = engineToday;
    state.model.trainings = 12;
    state.model.positives = 3;
    // The half second shows that dates keep their fraction in the file.
    state.micOnSince = {{"pid:42", Date{799999000.5}}, {"device:BuiltIn", Date{799990000}}};
    return state;
}

std::string envelope(const std::string& value) { return R"({"schemaVersion":1,"value":)" + value + "}"; }

// A support folder that exists, so that a test can write the state file by hand.
FileLayout preparedLayout(const TemporaryDirectory& home) {
    FileLayout layout(home / "Brevora");
    layout.prepare();
    return layout;
}

} // namespace

TEST(EngineStateFile, RoundTripsThroughTheStore) {
    TemporaryDirectory home;
    // The folder is not prepared here, so save() has to cope without that step.
    const FileLayout layout(home / "Brevora");
    const auto state = richState();
    layout.stateStore().save(state);
    EXPECT_EQ(layout.stateStore().load(now), state);
}

TEST(EngineStateFile, AbsentAndNullKeysTakeTheirFreshValues) {
    TemporaryDirectory home;
    const auto layout = preparedLayout(home);
    // The capital T makes "Today" an unknown key, which is ignored even though it holds a string.
    // The same string under "today" fails the decode in the next test.
    for (const char* value : {"{}", R"({"history":null})", R"({"micOnSince":null,"model":null,"Today":"x"})"}) {
        writeFile(layout.state(), envelope(value));
        EXPECT_EQ(layout.stateStore().load(now), EngineState::fresh()) << value;
    }
    // Fresh values also fill gaps inside a nested object: two members of pace are given and the
    // rest stay as they were.
    writeFile(layout.state(), envelope(R"({"pace":{"n":6,"offeredDays":9}})"));
    auto expected = EngineState::fresh();
    expected.pace.n = 6;
    expected.pace.offeredDays = 9;
    EXPECT_EQ(layout.stateStore().load(now), expected);
}

TEST(EngineStateFile, AValueOfTheWrongTypeFailsTheWholeDecodeAndIsKeptAside) {
    for (const char* value : {R"({"today":"x","pace":{"n":6}})", R"({"micOnSince":{"pid:1":"soon"}})",
                              R"({"history":[]})", R"({"model":3})", "[]"}) {
        SCOPED_TRACE(value);
        // A new directory for each value keeps the count of set-aside files at one per case.
        TemporaryDirectory home;
        const auto layout = preparedLayout(home);
        writeFile(layout.state(), envelope(value));
        // The result is empty rather than a fresh state, so a caller can tell the two apart. In
        // the first case the valid pace is given up along with the bad today.
        EXPECT_EQ(layout.stateStore().load(now), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(layout.state()));
        std::size_t corrupt = 0;
        for (const auto& entry : std::filesystem::directory_iterator(layout.root()))
            if (entry.path().filename().string().starts_with("state.corrupt-")) ++corrupt;
        EXPECT_EQ(corrupt, 1u);
    }
}

TEST(EngineStateFile, AnExtraKeyIsGoneAfterTheNextSave) {
    TemporaryDirectory home;
    const auto layout = preparedLayout(home);
    writeFile(layout.state(), envelope(R"({"pace":{"n":4},"extra":[1,2]})"));
    const auto loaded = layout.stateStore().load(now);
    // Must stop the test here, since the next lines dereference the optional.
    ASSERT_TRUE(loaded);
    layout.stateStore().save(*loaded);
    const auto saved = nlohmann::json::parse(readFile(layout.state())).at("value");
    EXPECT_FALSE(saved.contains("extra"));
    EXPECT_EQ(saved.at("pace").at("n"), 4);
}

TEST(EngineStateFile, AFreshStateWritesAllSixKeys) {
    const nlohmann::json value = EngineState::fresh();
    std::vector<std::string> keys;
    for (const auto& [key, member] : value.items()) keys.push_back(key);
    // The JSON object iterates in sorted key order, so the expected list is alphabetical and not
    // in the order of declaration.
    EXPECT_EQ(keys, (std::vector<std::string>{"history", "micOnSince", "model", "pace", "picker", "today"}));
    // An empty map is written as an empty object, neither null nor left out.
    EXPECT_EQ(value.at("micOnSince"), nlohmann::json::object());
    EXPECT_EQ(value.get<EngineState>(), EngineState::fresh());
}
