#pragma once

#include <QIcon>

namespace brevora {

// The application's own icon: the one the application was given, else the one shipped in the program's resources,
// so that it shows off screen and before any is given; null when neither is there.
QIcon applicationIcon();

} // namespace brevora
