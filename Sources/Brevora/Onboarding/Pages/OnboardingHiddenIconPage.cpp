#include "Brevora/Onboarding/Pages/OnboardingHiddenIconPage.hpp"

#include "Brevora/Onboarding/Keys/OnboardingKeyCap.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyMark.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingStepDiagram.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/HiddenIconCopy.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <cmath>

namespace brevora {

namespace {

namespace Copy = OnboardingCopy::HiddenIcon;
namespace Text = Strings::Onboarding::HiddenIcon;

// Holds the icon's 64 pt column in the diagram; the key mark, whose shadow reaches past the block, is laid
// over it from the zone so that the diagram keeps its measures and the shadow is not cut.
class IconPlace final : public QWidget, public AccessibleItem {
public:
    IconPlace() {
        resize(static_cast<int>(OnboardingLayout::diagramIcon),
               static_cast<int>(OnboardingLayout::diagramIcon));
    }
    AccessibleFacts accessibleFacts() const override { return {}; }
};

} // namespace

OnboardingHiddenIconPage::OnboardingHiddenIconPage(OnboardingModel& model, QWidget* parent) : QWidget(parent) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));

    // The desktop's search opens with the one key; the second cap of other desktops is left out.
    auto* place = new IconPlace;
    diagram_ =
        new OnboardingStepDiagram(Text::spotlight(), std::string(Copy::appLabel), Text::diagramSpoken(),
                                  new OnboardingKeyCap(std::string(Copy::commandKey)), place);
    auto* block = new QWidget;
    block->resize(static_cast<int>(OnboardingLayout::windowWidth),
                  static_cast<int>(OnboardingLayout::diagramHeight));
    diagram_->setParent(block);
    diagram_->move(static_cast<int>(std::lround((OnboardingLayout::windowWidth - diagram_->width()) / 2.0)),
                   0);
    auto* centred = new OnboardingCentred(OnboardingLayout::diagramHeight, OnboardingLayout::contentLine,
                                          OnboardingLayout::zoneEnd(OnboardingPage::hiddenIcon), block);
    frame_ = new OnboardingPageFrame(OnboardingPage::hiddenIcon, Text::title(), Copy::lede(model.menuEntry()),
                                     false, centred, this);

    QWidget* zone = frame_->zoneWidget();
    mark_ = new OnboardingKeyMark(OnboardingLayout::diagramIcon, false, zone);
    const QPoint icon = place->mapTo(zone, QPoint(0, 0));
    mark_->move(icon.x() - static_cast<int>(OnboardingKeyMark::shadowMargin),
                icon.y() - static_cast<int>(OnboardingKeyMark::shadowMargin));
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->show();
}

} // namespace brevora
