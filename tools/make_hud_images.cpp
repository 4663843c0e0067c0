// Writes the images of the level HUD into the sample bundle's "Images/": the
// tip panel's background "Tiles/BlackFade", black that is most opaque at its
// top and fades toward its bottom. Drawn pixel by pixel; no outside artwork.
//   make_hud_images [folder]   (default: the repository's Data/Images/)

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : OZ_BUNDLE_IMAGES;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    constexpr unsigned kSize = 32;
    std::vector<unsigned char> rgba(kSize * kSize * 4, 0);
    for (unsigned y = 0; y < kSize; ++y) {
        // Alpha 0.85 at the top to 0.55 at the bottom.
        const float t = static_cast<float>(y) / static_cast<float>(kSize - 1);
        const auto alpha = static_cast<unsigned char>(std::lround((0.85f - 0.3f * t) * 255.0f));
        for (unsigned x = 0; x < kSize; ++x) {
            rgba[(y * kSize + x) * 4 + 3] = alpha;
        }
    }
    const std::string path = folder + "Tiles/BlackFade.png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const unsigned error = lodepng::encode(path, rgba, kSize, kSize, LCT_RGBA, 8);
    if (error != 0) {
        fprintf(stderr, "%s: %s\n", path.c_str(), lodepng_error_text(error));
        return 1;
    }
    return 0;
}
