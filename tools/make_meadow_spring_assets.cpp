// Writes what the meadow's spring and the enemies' landing dust load: the
// spring's mesh "Meshes/Spring.pod" (one node "Spring", a unit quad centred on
// the origin on the material "Spring"), its texture "Images/Spring.png" (a
// coil of wire under a round red pad), the base it stands on
// "Images/SpringBase.png" (a wooden block with iron corners) and the puff an
// enemy raises when it lands, "Images/Dust.png" (a soft brown cloud, widest
// in the middle). Drawn from a few shapes, so every run writes the same files.
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"

#include "image_tool.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using imagetool::Color;
using imagetool::Image;

void Over(Image& image, unsigned x, unsigned y, const Color& c, float a)
{
    if (a <= 0.0f) {
        return;
    }
    const unsigned char* p = &image.rgba[(y * image.w + x) * 4];
    const Color old{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    const float alpha = c.a * std::min(a, 1.0f);
    const float outA = alpha + old.a * (1.0f - alpha);
    if (outA <= 0.0f) {
        return;
    }
    const auto mix = [&](float src, float dst) { return (src * alpha + dst * old.a * (1.0f - alpha)) / outA; };
    image.Set(x, y, mix(c.r, old.r), mix(c.g, old.g), mix(c.b, old.b), outA);
}

template <typename Paint> void Each(Image& image, Paint paint)
{
    for (unsigned y = 0; y < image.h; ++y) {
        for (unsigned x = 0; x < image.w; ++x) {
            paint(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
}

const Color kSteel{0.70f, 0.72f, 0.78f, 1.0f};
const Color kSteelDark{0.35f, 0.37f, 0.44f, 1.0f};
const Color kPad{0.86f, 0.22f, 0.18f, 1.0f};
const Color kPadLight{1.0f, 0.55f, 0.45f, 1.0f};
const Color kWood{0.62f, 0.42f, 0.22f, 1.0f};
const Color kWoodDark{0.40f, 0.26f, 0.12f, 1.0f};

/// The coil: five loops of wire from the bottom to just under the pad, the pad
/// a red rounded bar across the top with a light rim.
Image Spring(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float top = s * 0.22f;
        const float bottom = s * 0.95f;
        if (py > top && py < bottom) {
            // The wire: a zigzag across the middle half of the width.
            const float t = (py - top) / (bottom - top) * 5.0f;
            const float phase = t - std::floor(t);
            const float cx = s * (0.28f + 0.44f * (phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f));
            const float d = std::fabs(px - cx);
            const float wire = std::clamp(s * 0.045f - d + 0.5f, 0.0f, 1.0f);
            Over(image, x, y, phase < 0.5f ? kSteel : kSteelDark, wire);
        }
        Over(image, x, y, kPad, imagetool::RoundRect(px, py, s * 0.08f, s * 0.04f, s * 0.92f, s * 0.24f, s * 0.08f));
        Over(image, x, y, kPadLight,
             imagetool::RoundRect(px, py, s * 0.16f, s * 0.07f, s * 0.84f, s * 0.11f, s * 0.02f));
    });
    return image;
}

/// A low wooden block with dark iron corners: what the coil stands on.
Image SpringBase(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float block = imagetool::RoundRect(px, py, fw * 0.04f, fh * 0.8f, fw * 0.96f, fh, 2.0f);
        const bool grain = (y % 5) == 0;
        Over(image, x, y, grain ? kWoodDark : kWood, block);
        for (float cx : {fw * 0.1f, fw * 0.9f}) {
            Over(image, x, y, kSteelDark, imagetool::Disc(px, py, cx, fh * 0.9f, fh * 0.05f));
        }
    });
    return image;
}

/// A soft brown cloud: opaque nowhere, thickest along its middle line.
Image Dust(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color dust{0.66f, 0.55f, 0.40f, 0.8f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float u = (px - fw * 0.5f) / (fw * 0.5f);
        const float v = (py - fh * 0.5f) / (fh * 0.5f);
        const float a = std::clamp(1.0f - (u * u + v * v), 0.0f, 1.0f);
        Over(image, x, y, dust, a * a);
    });
    return image;
}

OZPODScene SpringMesh()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int material = build.AddMaterial("Spring", build.AddTexture("Spring.png"));
    build.AddNode("Spring", build.AddQuad(-0.5f, -0.5f, 1.0f, 1.0f, 0.0f), material, -1);
    return scene;
}

bool SaveBytes(const std::string& path, const OZArray<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.Data(), 1, bytes.Size(), file) == bytes.Size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main()
{
    const std::string meshes = OZ_DATA_MESHES;
    const std::string images = OZ_DATA_IMAGES;
    bool ok = SaveBytes(meshes + "Spring.pod", OZPODWriter::Write(SpringMesh(), OZPODWriter::Layout::Interleaved));
    ok = imagetool::WriteImage(images + "Spring.png", Spring(64)) && ok;
    ok = imagetool::WriteImage(images + "SpringBase.png", SpringBase(64, 64)) && ok;
    ok = imagetool::WriteImage(images + "Dust.png", Dust(64, 16)) && ok;
    std::printf("spring and dust written\n");
    return ok ? 0 : 1;
}
