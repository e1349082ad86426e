#pragma once

#include <vector>

class QImage;

namespace brevora::GaussianBlur {

// Blurs one channel of width × height values in place with a gaussian of deviation `sigma` pixels, approximated
// by three box blurs. Outside the plane counts as 0, so content near the edges fades out.
void blurPlane(std::vector<float>& plane, int width, int height, double sigma);

// The image blurred by a radius in pixels, as glows and backdrops are: a gaussian whose deviation is half the
// radius, each premultiplied channel on its own, so the edges turn translucent.
QImage blurred(const QImage& image, double radius);

} // namespace brevora::GaussianBlur
