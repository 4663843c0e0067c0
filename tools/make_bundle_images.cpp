// Writes the few images of the sample bundle's "Images/" folder: "white", the
// texture draw states use when given none, and "missing", the texture cache's
// default (magenta, so that an image that is not there shows).
//   make_bundle_images [folder]   (default: the repository's Data/Images/)

#include <lodepng.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Write(const std::string& path, const std::vector<unsigned char>& pixels, unsigned w, unsigned h,
           LodePNGColorType type)
{
    const unsigned error = lodepng::encode(path, pixels, w, h, type, 8);
    if (error != 0) {
        fprintf(stderr, "%s: %s\n", path.c_str(), lodepng_error_text(error));
        return false;
    }
    return true;
}

std::vector<unsigned char> Solid(unsigned w, unsigned h, std::vector<unsigned char> pixel)
{
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < w * h; ++i) {
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : OZ_BUNDLE_IMAGES;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    bool ok = Write(folder + "white.png", Solid(2, 2, {255, 255, 255, 255}), 2, 2, LCT_RGBA);
    // Opaque: decoded to RGB 565, which the decoded-pixel cache keeps.
    ok = Write(folder + "missing.png", Solid(2, 2, {255, 0, 255}), 2, 2, LCT_RGB) && ok;
    printf("bundle images written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
