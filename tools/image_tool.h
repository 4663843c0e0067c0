#pragma once

// What the image tools share: the output folder from the command line, PNG
// writing, an RGBA canvas and the coverage shapes they draw with. Every shape
// is 1 inside, 0 outside, with a one-pixel ramp at the edge.

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace imagetool {

/// The folder named by the first argument, else `fallback`, ending in '/'.
inline std::string OutputFolder(int argc, char** argv, const char* fallback)
{
    std::string folder = argc > 1 ? argv[1] : fallback;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

/// Writes 8-bit pixels of `type` as a PNG, making the folders on the way;
/// prints the reason and returns false when it cannot.
inline bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, unsigned w, unsigned h,
                     LodePNGColorType type = LCT_RGBA)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const unsigned error = lodepng::encode(path, pixels, w, h, type, 8);
    if (error != 0) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), lodepng_error_text(error));
        return false;
    }
    return true;
}

struct Color {
    float r, g, b, a;
};

inline Color Mix(const Color& x, const Color& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

/// An RGBA image drawn pixel by pixel; channels in [0, 1], clamped.
struct Image {
    Image(unsigned width, unsigned height) : w(width), h(height), rgba(width * height * 4, 0) {}
    void Set(unsigned x, unsigned y, float r, float g, float b, float a)
    {
        unsigned char* p = &rgba[(y * w + x) * 4];
        const float values[4] = {r, g, b, a};
        for (int c = 0; c < 4; ++c) {
            p[c] = static_cast<unsigned char>(std::lround(std::clamp(values[c], 0.0f, 1.0f) * 255.0f));
        }
    }
    void Set(unsigned x, unsigned y, const Color& c) { Set(x, y, c.r, c.g, c.b, c.a); }
    unsigned w;
    unsigned h;
    std::vector<unsigned char> rgba;
};

inline bool WriteImage(const std::string& path, const Image& image)
{
    return WritePng(path, image.rgba, image.w, image.h, LCT_RGBA);
}

/// A disc of radius r around (cx, cy).
inline float Disc(float x, float y, float cx, float cy, float r)
{
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

/// The rounded rectangle (x0, y0)-(x1, y1) with corner radius r.
inline float RoundRect(float x, float y, float x0, float y0, float x1, float y1, float r)
{
    const float cx = std::clamp(x, x0 + r, x1 - r);
    const float cy = std::clamp(y, y0 + r, y1 - r);
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

/// A stroke `width` wide along the segment from (ax, ay) to (bx, by).
inline float Segment(float x, float y, float ax, float ay, float bx, float by, float width)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + t * dx - x;
    const float py = ay + t * dy - y;
    return std::clamp(width * 0.5f - std::sqrt(px * px + py * py) + 0.5f, 0.0f, 1.0f);
}

} // namespace imagetool
