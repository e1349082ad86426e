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

QWidget* makePage(OnboardingPage page, OnboardingModel& model, QWidget* parent) {
    switch (page) {
    case OnboardingPage::connect: return new OnboardingConnectPage(model, parent);
    case OnboardingPage::tryOne: return new OnboardingTryOnePage(model, parent);
    case OnboardingPage::you: return new OnboardingYouPage(model, parent);
    case OnboardingPage::nearYourDesk: return new OnboardingDeskPage(model, parent);
    case OnboardingPage::ready: return new OnboardingReadyPage(model, parent);
    case OnboardingPage::hiddenIcon: return new OnboardingHiddenIconPage(model, parent);
    }
    return nullptr;
}

} // namespace

OnboardingPageView::OnboardingPageView(OnboardingPage page, OnboardingModel& model, QWidget* parent)
    : QWidget(parent), page_(page) {
    OnboardingAccessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));
    content_ = makePage(page, model, this);
    content_->setGeometry(rect());
}

} // namespace brevora
