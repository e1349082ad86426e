/*
 * Turns keys and chosen stops into onboarding actions, and describes the buttons and fine print
 * that go with the current page. A key goes to the change sheet while that is open; otherwise the
 * focus weighs it against a fresh list of stops, and the outcome leads to a move, to activate() or
 * to pressPrimary(). The stops and the action spec are worked out on each call from the page, the
 * connect state and the host's settings, so a list kept across a change is out of date.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/YouCopy.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

namespace brevora {

namespace {
namespace Text = Strings::Onboarding;
// Lines the change sheet moves for an arrow key and for a page key.
constexpr int sheetLines = 3;
constexpr int sheetPage = 15;
} // namespace

std::vector<OnboardingStop> OnboardingModel::stops() const {
    // The try-one state asks the host; only its own page needs it.
    const auto tryOneState = page_ == OnboardingPage::tryOne ? std::optional(tryOne()) : std::nullopt;
    return OnboardingStop::stops(page_, connect_, tryOneState, host_.settings().kit, showsChange_,
                                 offersMenuBarSettings_);
}

// True means the key is used up; false lets it pass on to whoever handles keys next.
bool OnboardingModel::handle(OnboardingFocus::Key key) {
    using Key = OnboardingFocus::Key;
    // The sheet takes the keys first and scrolls at once, settled or not.
    if (showsChange_) {
        // Keys not listed here, Tab among them, pass on without reaching the focus behind the
        // sheet.
        switch (key) {
        case Key::up: scrollChange(-sheetLines); return true;
        case Key::down: scrollChange(sheetLines); return true;
        case Key::space:
        case Key::pageDown: scrollChange(sheetPage); return true;
        case Key::pageUp: scrollChange(-sheetPage); return true;
        case Key::returnKey:
        case Key::escape: setShowsChange(false); return true;
        default: return false;
        }
    }
    // finish() sets finishing_, so without the exception a hidden-icon page shown after it would
    // not answer its own keys.
    if (finishing_ && page_ != OnboardingPage::hiddenIcon) return false;

    const auto pageStops = stops();
    const bool enabled = primaryEnabled();
    // The focus works on a copy that is stored before anything is activated. Stored afterwards, it
    // would overwrite a focus set by the action, for example on a change of page.
    auto focus = focus_;
    const auto outcome = focus.handle(key, pageStops, enabled);
    setFocus(std::move(focus));
    using Kind = OnboardingFocus::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::moved: return true;
    case Kind::activate:
        // A key that meets a model not accepting input is still used up; it just does nothing.
        if (acceptsInput()) activate(outcome.stop);
        return true;
    case Kind::primary:
        if (acceptsInput()) pressPrimary();
        return true;
    case Kind::ignored:
        // While the connect page looks for agents or connects them it has no stop, and a Tab would pass in silence:
        // the page says what it is doing instead, and the key still passes on.
        if (pageStops.empty() && page_ == OnboardingPage::connect && (key == Key::tab || key == Key::backTab))
            announce(connect_.phase == ConnectState::Phase::scanning ? connectTitle() : connect_.primaryTitle());
        return false;
    }
    return false;
}

// acceptsInput() is not asked here: handle() asks it before the call, and any other caller has to
// do the same.
void OnboardingModel::activate(const OnboardingStop& stop) {
    using Kind = OnboardingStop::Kind;
    switch (stop.kind) {
    case Kind::agent: toggleAgent(stop.agent); break;
    case Kind::focus: tapFocus(stop.focus); break;
    case Kind::fitness: setFitness(stop.fitness); break;
    case Kind::tile: toggleTile(stop.tile); break;
    case Kind::dumbbells: setDumbbells(stop.dumbbells); break;
    case Kind::seeTheChange: toggleChange(); break;
    case Kind::lookAgain: startScan(); break;
    case Kind::openCodex: openCodex(); break;
    case Kind::withoutAPrompt: tryWithoutAPrompt(); break;
    case Kind::notNow: notNow(); break;
    case Kind::changeHours: setShowsHours(!showsHours_); break;
    case Kind::openAtLogin: toggleOpenAtLogin(); break;
    case Kind::openMenuBarSettings:
        // Needs both the offer and a callback; with either one absent the stop does nothing.
        if (offersMenuBarSettings_ && seams_.openMenuBarSettings) seams_.openMenuBarSettings();
        break;
    case Kind::primary: pressPrimary(); break;
    case Kind::back:
        // Once Done is pressed the ready page stays.
        if (finishing_ && page_ == OnboardingPage::ready) break;
        // A page with no predecessor gives no value, and the page stays.
        if (const auto previous = brevora::back(page_)) go(*previous);
        break;
    }
}

// The enabled flags given here have to agree with primaryEnabled(), which decides whether a press
// counts. Fields left out of an initialiser keep the spec's defaults.
OnboardingActionSpec OnboardingModel::actionSpec() const {
    using Spec = OnboardingActionSpec;
    using Centre = Spec::Centre;
    using Fine = Spec::Fine;
    switch (page_) {
    case OnboardingPage::connect: {
        const bool scanning = connect_.phase == ConnectState::Phase::scanning;
        return {
            .left = connect_.offersLookAgain() ? Spec::Left::lookAgain : Spec::Left::none,
            .centre = scanning ? Centre::empty() : Centre::primary(connect_.primaryTitle(), connect_.primaryEnabled()),
            .fine = connect_.showsChangeLine() ? Fine::connectChange() : Fine::none(),
        };
    }
    case OnboardingPage::tryOne: {
        // Taken once, so that the centre is decided on a single snapshot of the host's answers.
        const auto state = tryOne();
        return {
            .left = Spec::Left::back,
            .centre = state.withoutAPromptIsPrimary()
                          ? Centre::primary(Text::TryOne::withoutAPrompt(), true)
                          : Centre::empty(),
            .right = Spec::Right::notNow,
            .fine = Fine::headsUp(),
            .hidden = arrived_.has_value(),
        };
    }
    case OnboardingPage::you: {
        // A copy, because it is moved into the spec below; a message supplied through the seams
        // wins over the built-in one.
        auto stopMessage = seams_.libraryStopMessage.empty() ? std::string(OnboardingCopy::You::stopMessage)
                                                             : seams_.libraryStopMessage;
        return {
            .centre = Centre::primary(Text::Chrome::continueTitle(), true),
            .fine = Fine::line(std::move(stopMessage)),
        };
    }
    case OnboardingPage::nearYourDesk:
        return {.left = Spec::Left::back, .centre = Centre::primary(Text::Chrome::continueTitle(), true)};
    case OnboardingPage::ready:
        // Once finishing, Back goes and Done is disabled, in step with the checks in handle(),
        // activate() and finish().
        return {
            .left = finishing_ ? Spec::Left::none : Spec::Left::back,
            .centre = Centre::primary(Text::Chrome::done(), !finishing_),
            .fine = Fine::line(Text::Ready::usageNotice()),
        };
    case OnboardingPage::hiddenIcon: {
        auto quiet = offersMenuBarSettings_ ? std::optional(Text::HiddenIcon::openMenuBarSettings())
                                            : std::nullopt;
        return {.centre = Centre::pair(std::move(quiet), Text::Chrome::done())};
    }
    }
    return {};
}

} // namespace brevora
