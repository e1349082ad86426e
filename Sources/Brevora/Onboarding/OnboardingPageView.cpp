/*
 * Builds the widget of one onboarding page and lays it over a holder of the window's size. The
 * concrete page type is known only while the page is made; afterwards the view keeps a plain
 * widget pointer and, for pages that draw the settings, a callable that passes refresh() on.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include "Brevora/Onboarding/OnboardingPageView.hpp"

#include "Brevora/Onboarding/OnboardingConnectPage.hpp"
#include "Brevora/Onboarding/OnboardingDeskPage.hpp"
#include "Brevora/Onboarding/OnboardingHiddenIconPage.hpp"
#include "Brevora/Onboarding/OnboardingReadyPage.hpp"
#include "Brevora/Onboarding/OnboardingTryOnePage.hpp"
#include "Brevora/Onboarding/OnboardingYouPage.hpp"

namespace brevora {

namespace {

struct Made {
    QWidget* page = nullptr;
    // Empty for a page that needs no second reading, which turns the view's refresh() into a
    // no-op.
    std::function<void()> refresh;
};

template <class Page>
Made made(Page* page) {
    // The callable keeps the typed pointer, since QWidget has no refresh(). It owns nothing: the
    // page belongs to its parent.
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
    return {};
}

} // namespace

OnboardingPageView::OnboardingPageView(OnboardingPage page, OnboardingModel& model, QWidget* parent)
    : QWidget(parent), page_(page) {
    OnboardingAccessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    Made made = makePage(page, model, this);
    content_ = made.page;
    refresh_ = std::move(made.refresh);
    // Needs the resize above: rect() is the window's size only after it.
    content_->setGeometry(rect());
}

void OnboardingPageView::refresh() {
    if (refresh_) refresh_();
}

} // namespace brevora
