#pragma once

#include <memory>

#include "Brevora/Window/GalleryPlate.hpp"
#include "Brevora/Window/Timeline.hpp"
#include "BrevoraCore/Glossary/WindowPane.hpp"

namespace brevora {

class AppModel;
class SidebarFooter;
class WindowNavigation;

// The sidebar drawn by hand for the gallery: one row per pane with the selected one highlighted, then the status
// footer, on a flat plate, 200 points wide.
class GallerySidebar final : public GalleryPlate {
public:
    GallerySidebar(std::shared_ptr<AppModel> model, WindowNavigation& navigation, Timeline::Clock clock,
                    QWidget* parent = nullptr);

    static constexpr int width = 200;
    SidebarFooter* footer() const { return footer_; }

private:
    SidebarFooter* footer_;
};

} // namespace brevora
