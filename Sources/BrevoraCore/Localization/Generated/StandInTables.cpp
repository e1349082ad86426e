// Stand-in for the generated text tables, until they are generated: a few English texts and the other
// edition's keys. Remove this file when the generated tables define these two functions.
#include "BrevoraCore/Localization/StringTables.hpp"

namespace brevora::Strings {

// Built on the first call and shared by later ones. `Localization::english()` parses each value as
// message syntax, so literal braces here would be read as placeholders.
const Localization::Table& English::all() {
    // `ListFormat::join` nests the list patterns from the right. For A, B, C, D the `end` text
    // gives "C and D", `middle` makes it "B, C and D" and `start` "A, B, C and D"; `two` serves
    // lists of exactly two. Each must keep both `{a}` and `{b}`, or words of the list are lost.
    static const Localization::Table table{
        {"common.list.two", "{a} and {b}"},
        {"common.list.start", "{a}, {b}"},
        {"common.list.middle", "{a}, {b}"},
        {"common.list.end", "{a} and {b}"},
        {"onboarding.tryOne.codexStep.run", "Run {command} in a terminal"},
        {"overlay.statusLine.escape", "hold {key} to snooze"},
    };
    return table;
}

// Holds keys without texts. None of them is in the table above, so the English localization
// renders such a key as itself.
const std::unordered_set<std::string>& otherPlatformKeys() {
    static const std::unordered_set<std::string> keys{
        "agents.button.connectSpoken",
        "agents.button.disconnectSpoken",
        "agents.button.reconnectSpoken",
        "app.about.version",
        "app.agents.cantConnect",
        "app.startup.failed",
        "app.startup.needsWindows11",
        "app.startup.notResponding",
        "app.updates.upToDate",
        "menu.icon.tooltip",
        "onboarding.connect.wslNotSupported",
        "onboarding.hiddenIcon.inSettings",
        "onboarding.tryOne.blocked.policy",
        "onboarding.tryOne.blocked.row",
        "onboarding.tryOne.blocked.rowSpoken",
        "onboarding.tryOne.blocked.smartAppControl",
        "onboarding.tryOne.blocked.smartAppControlUnsigned",
        "onboarding.tryOne.blocked.titleOther",
        "onboarding.tryOne.blocked.titleWindows",
        "onboarding.tryOne.codexDetailInstallingCli",
        "onboarding.tryOne.codexStep.installCliThenRun",
        "overlay.screen.name",
        "window.a11y.collapsed",
        "window.a11y.expanded",
        "window.sidebar.about",
        "window.sidebar.more",
        "window.sidebar.settings",
        "window.toggle.off",
        "window.toggle.on",
    };
    return keys;
}

} // namespace brevora::Strings
