#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

class OnboardingPageTitle;

// The 620 × 560 frame every page is built in: the title block at 64 and the page's content in the zone from 176
// down to the page's zone end, whether or not there is a lede. Content that may be taller scrolls, without
// indicators and with 24 pt to spare under it, under a fade at the zone's lower edge; drawn still it shows its
// first screenful with the fade. Content that does not scroll is clipped to the zone without a fade.
class OnboardingPageFrame final : public QWidget, public AccessibleItem {
public:
    OnboardingPageFrame(OnboardingPage page, std::string title, std::optional<std::string> lede, bool scrolls,
                        QWidget* content, QWidget* parent = nullptr);

    // The zone in the frame's coordinates, and the widget that clips or scrolls it.
    QRectF zone() const;
    QWidget* zoneWidget() const { return zone_; }
    OnboardingPageTitle* titleBlock() const { return title_; }
    void setTitle(std::string title, std::optional<std::string> lede);
    // Lays the content out again at its height now, scrolling or not.
    void relayout(bool scrolls);

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    void buildZone(bool scrolls);

    OnboardingPage page_;
    OnboardingPageTitle* title_;
    QWidget* content_ = nullptr;
    QWidget* zone_ = nullptr;
};

// A block of known height centred between two grid lines, lifted 8 pt above the optical centre and never closer
// than 16 pt to the upper line. It sits in a page's zone, which starts at the content line.
class OnboardingCentred final : public QWidget {
public:
    OnboardingCentred(double height, double top, double bottom, QWidget* content, QWidget* parent = nullptr);

    // The block's top in window coordinates.
    double blockTop() const { return blockTop_; }

private:
    double blockTop_;
};

} // namespace brevora
