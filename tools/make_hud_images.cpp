// Writes the images of the level HUD into the sample bundle's "Images/": the
// tip panel's background "Tiles/BlackFade", black that is most opaque at its
// top and fades toward its bottom. Drawn pixel by pixel; no outside artwork.
//   make_hud_images [folder]   (default: the repository's Data/Images/)

#include "image_tool.h"

#include <cmath>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_BUNDLE_IMAGES);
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
    return imagetool::WritePng(folder + "Tiles/BlackFade.png", rgba, kSize, kSize) ? 0 : 1;
}
