#pragma once

#include <functional>
#include <utility>

#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

namespace brevora {

// A page control's action: it acts only while the model takes input, and the page redraws either way, so that a
// refused click puts the control back as the model has it.
template <class Page>
std::function<void()> guardedAction(Page& page, OnboardingModel& model, std::function<void()> action) {
    return [&page, &model, action = std::move(action)] {
        if (model.acceptsInput()) action();
        page.refresh();
    };
}

} // namespace brevora
