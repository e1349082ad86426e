#pragma once

#include "Brevora/Widgets/Appearance.hpp"
#include "BrevoraCore/Window/InstallCopy.hpp"

#include <QImage>
#include <optional>

namespace brevora {

// The gallery's pictures of the self-install window and its failure alert, each a new window captured off
// screen in one appearance and deleted after it; null when it could not be drawn.
namespace GalleryInstall {

// The bar at the progress, clamped to 0…1, or busy when there is none.
QImage panel(std::optional<double> progress, Appearance appearance);
QImage alert(InstallCopy::Failure failure, Appearance appearance);

} // namespace GalleryInstall

} // namespace brevora
