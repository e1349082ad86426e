/*
 * Supplies the sentences of the summaries by key, each with an English pattern beside it for when
 * the key has no text. Every function ends in render(), which does the lookup, the fallback and
 * the filling in of arguments. The argument names passed must match the placeholders in the
 * pattern.
 */
#include "BrevoraCore/Catalogue/CarefulWithTexts.hpp"

#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Localization/Message.hpp"

namespace brevora::CarefulWithTexts {

std::string render(const std::string& key, const std::string& english, const MessageArguments& arguments) {
    // Held for the whole call, so the lookup and the fallback's rules come from the same
    // localization.
    const auto localization = Localization::current();
    auto text = localization->string(key, arguments);
    // Getting the key itself back is the sign that no text was found.
    if (text != key) return text;
    // The pattern is English, but the plural and number rules are those of the current
    // localization.
    return Message(english).format(arguments, localization->rules());
}

std::string jointLabel(Joint joint) {
    switch (joint) {
    case Joint::neck: return render("glossary.joint.neck", "Neck");
    case Joint::shoulders: return render("glossary.joint.shoulders", "Shoulders");
    case Joint::lowerBack: return render("glossary.joint.lowerBack", "Lower back");
    case Joint::knees: return render("glossary.joint.knees", "Knees");
    case Joint::wrists: return render("glossary.joint.wrists", "Wrists");
    }
    // Reached only by a value outside the enumerators; each joint returns above.
    return {};
}

// Both lists arrive as finished text from CarefulWithSummary::list, either names or a count:
// "Knees: skips 1 exercise; makes 2 exercises gentler."
std::string captionSkipsAndEases(const std::string& joint, const std::string& skipped, const std::string& eased) {
    return render("window.carefulWith.caption.skipsAndEases", "{joint}: skips {skipped}; makes {eased} gentler.",
                  {{"joint", joint}, {"skipped", skipped}, {"eased", eased}});
}

std::string captionSkips(const std::string& joint, const std::string& skipped) {
    return render("window.carefulWith.caption.skips", "{joint}: skips {skipped}.",
                  {{"joint", joint}, {"skipped", skipped}});
}

std::string captionEases(const std::string& joint, const std::string& eased) {
    return render("window.carefulWith.caption.eases", "{joint}: makes {eased} gentler.",
                  {{"joint", joint}, {"eased", eased}});
}

std::string captionTips(const std::string& joint, const std::string& cued) {
    return render("window.carefulWith.caption.tips", "{joint}: adds a tip to {cued}.",
                  {{"joint", joint}, {"cued", cued}});
}

std::string captionNoChange(const std::string& joint) {
    return render("window.carefulWith.caption.noChange", "{joint}: no change to your exercises.",
                  {{"joint", joint}});
}

// The detail sentences leave out the joint, since detail() joins several of them into one text.
std::string detailSkips(const std::string& exercises) {
    return render("window.carefulWith.detail.skips", "Skips {exercises}.", {{"exercises", exercises}});
}

std::string detailEases(const std::string& exercises) {
    return render("window.carefulWith.detail.eases", "Uses gentler forms of {exercises}.", {{"exercises", exercises}});
}

std::string detailTips(const std::string& exercises) {
    return render("window.carefulWith.detail.tips", "Adds a tip to {exercises}.", {{"exercises", exercises}});
}

std::string detailNoChange() { return render("window.carefulWith.detail.noChange", "No change to your exercises."); }

// Passed as a number and not as text, so that the plural can choose: 1 gives "1 exercise", 3 gives
// "3 exercises".
std::string count(std::int64_t count) {
    return render("window.carefulWith.count", "{count, plural, one {# exercise} other {# exercises}}",
                  {{"count", MessageArgument::number(count)}});
}

// One form is enough in English, "1 more" as well as "3 more"; a translation may have several.
std::string more(std::int64_t count) {
    return render("window.list.more", "{count, plural, other {# more}}", {{"count", MessageArgument::number(count)}});
}

} // namespace brevora::CarefulWithTexts

namespace brevora {
// Gives callers outside the texts namespace the same joint names that the captions use.
std::string label(Joint joint) { return CarefulWithTexts::jointLabel(joint); }
} // namespace brevora
