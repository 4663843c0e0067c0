// Writes the beam textures of lasers under the bundle's "Images/Laser/": the
// outer glow (tinted by the laser's colour in the game) and the white inner
// core, each as an edge (the soft end of the beam, fading along x), a beam
// (a band along x, fading across y) and a point (a round glow at each end).
//   make_laser_images [folder]   (default: the repository's Data/Images/)

#include "image_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSide = 16;

/// Alpha of a white image from a function of the pixel centre in [0, 1]^2.
template <typename Alpha> bool WriteWhite(const std::string& path, Alpha alpha)
{
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < kSide; ++y) {
        for (unsigned x = 0; x < kSide; ++x) {
            const float u = (x + 0.5f) / kSide;
            const float v = (y + 0.5f) / kSide;
            const float a = std::clamp(alpha(u, v), 0.0f, 1.0f);
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<unsigned char>(std::lround(a * 255.0f))});
        }
    }
    return imagetool::WritePng(path, rgba, kSide, kSide);
}

/// 1 on the beam's axis falling to 0 at `half` of the height away from it.
float Across(float v, float half)
{
    return 1.0f - std::fabs(v - 0.5f) / half;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_BUNDLE_IMAGES);
    folder += "Laser/";
    // The edge's open side is at x = 1 (toward the beam); mirrored for the other end.
    bool ok = WriteWhite(folder + "OuterEdge.png", [](float u, float v) { return u * Across(v, 0.5f); });
    ok = WriteWhite(folder + "OuterBeam.png", [](float, float v) { return Across(v, 0.5f); }) && ok;
    ok = WriteWhite(folder + "OuterPoint.png",
                    [](float u, float v) { return 1.0f - 2.0f * std::hypot(u - 0.5f, v - 0.5f); }) &&
         ok;
    ok = WriteWhite(folder + "InnerEdge.png", [](float u, float v) { return u * Across(v, 0.2f); }) && ok;
    ok = WriteWhite(folder + "InnerBeam.png", [](float, float v) { return Across(v, 0.2f); }) && ok;
    ok = WriteWhite(folder + "InnerPoint.png",
                    [](float u, float v) { return 1.0f - 4.0f * std::hypot(u - 0.5f, v - 0.5f); }) &&
         ok;
    printf("laser images written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
