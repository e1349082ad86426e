/*
 * Picks the widget for an onboarding page and hides its type behind one view. makePage() returns
 * the page together with an optional refresh callback; the constructor keeps both, and refresh()
 * forwards to the callback if there is one.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Onboarding/Pages/OnboardingPageView.hpp"

#include "Brevora/Onboarding/Pages/OnboardingConnectPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingDeskPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingHiddenIconPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingReadyPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingTryOnePage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingYouPage.hpp"

namespace brevora {

namespace {

// An empty refresh means the page needs no prompting from outside.
struct Made {
    QWidget* page = nullptr;
    std::function<void()> refresh;
};

// Captures the page by bare pointer, which holds because the page is a child of the view that
// keeps the callback.
template <class Page>
Made made(Page* page) {
    return {page, [page] { page->refresh(); }};
}

Made makePage(OnboardingPage page, OnboardingModel& model, QWidget* parent) {
    switch (page) {
    // These three draw the settings; the others draw the model alone, which tells them of every change.
    case OnboardingPage::you: return made(new OnboardingYouPage(model, parent));
    case OnboardingPage::nearYourDesk: return made(new OnboardingDeskPage(model, parent));
    case OnboardingPage::ready: return made(new OnboardingReadyPage(model, parent));
    case OnboardingPage::connect: return {new OnboardingConnectPage(model, parent), {}};
    case OnboardingPage::tryOne: return {new OnboardingTryOnePage(model, parent), {}};
    case OnboardingPage::hiddenIcon: return {new OnboardingHiddenIconPage(model, parent), {}};
    }
    // Reached only by a value without a case. The constructor uses the page without a null check,
    // so every new page needs a case above.
    return {};
}

} // namespace

OnboardingPageView::OnboardingPageView(OnboardingPage page, OnboardingModel& model, QWidget* parent)
    : QWidget(parent), page_(page) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    Made made = makePage(page, model, this);
    content_ = made.page;
    refresh_ = std::move(made.refresh);
    content_->setGeometry(rect());
}

void OnboardingPageView::refresh() {
    // Does nothing for connect, tryOne and hiddenIcon, whose callback is empty; calling an empty
    // std::function would throw.
    if (refresh_) refresh_();
}

} // namespace brevora
