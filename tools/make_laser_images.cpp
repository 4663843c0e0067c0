// Writes the beam textures of lasers under the bundle's "Images/Laser/": the
// outer glow (tinted by the laser's colour in the game) and the white inner
// core, each as an edge (the soft end of the beam, fading along x), a beam
// (a band along x, fading across y) and a point (a round glow at each end).
//   make_laser_images [folder]   (default: the repository's Data/Images/)

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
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
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const unsigned error = lodepng::encode(path, rgba, kSide, kSide, LCT_RGBA, 8);
    if (error != 0) {
        fprintf(stderr, "%s: %s\n", path.c_str(), lodepng_error_text(error));
        return false;
    }
    return true;
}

/// 1 on the beam's axis falling to 0 at `half` of the height away from it.
float Across(float v, float half)
{
    return 1.0f - std::fabs(v - 0.5f) / half;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : OZ_BUNDLE_IMAGES;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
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
