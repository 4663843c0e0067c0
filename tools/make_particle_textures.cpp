// Writes the particle textures of the sample bundle into Data/Images/ (or the
// folder given as the first argument): "Particle", a soft white dot, and
// "Sparkle", a sheet of four 32 x 32 frames (two across, two down) of a star that
// grows and fades. Deterministic: the same files on every run.

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void SavePng(const std::string& path, const Bytes& rgba, unsigned width, unsigned height)
{
    Bytes png;
    if (lodepng::encode(png, rgba, width, height, LCT_RGBA, 8) != 0 || lodepng::save_file(png, path) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

unsigned char Byte(double v)
{
    return static_cast<unsigned char>(v <= 0 ? 0 : (v >= 1 ? 255 : std::lround(v * 255)));
}

/// White, with alpha falling smoothly from the centre to the edge of a disc.
void SoftDot(Bytes& rgba, unsigned stride, unsigned x0, unsigned y0, unsigned side, double radius, double rays)
{
    const double c = (side - 1) / 2.0;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const double dx = x - c;
            const double dy = y - c;
            const double r = std::sqrt(dx * dx + dy * dy) / (side / 2.0);
            double a = 1 - r / radius;
            if (rays > 0) {
                // Four thin rays along the axes make a star.
                const double ray = std::exp(-std::fabs(dx * dy) / (side * 0.25)) * (1 - r) * rays;
                a = std::fmax(a, ray);
            }
            a = a * a * (3 - 2 * a);
            unsigned char* p = &rgba[((y0 + y) * stride + x0 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = Byte(a);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : OZ_DATA_IMAGES;

    Bytes dot(64 * 64 * 4, 0);
    SoftDot(dot, 64, 0, 0, 64, 1.0, 0.0);
    SavePng(folder + "Particle.png", dot, 64, 64);

    Bytes sheet(64 * 64 * 4, 0);
    const double radii[4] = {0.35, 0.55, 0.75, 0.5};
    const double rays[4] = {0.4, 0.7, 1.0, 0.5};
    for (unsigned frame = 0; frame < 4; ++frame) {
        SoftDot(sheet, 64, (frame % 2) * 32, (frame / 2) * 32, 32, radii[frame], rays[frame]);
    }
    SavePng(folder + "Sparkle.png", sheet, 64, 64);
    return 0;
}
