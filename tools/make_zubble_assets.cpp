// Writes the zubble's assets of the sample bundle: the ball mesh of every
// character into Data/Meshes/ (one node "Zubble", a UV sphere of diameter 0.4
// centred on the origin, on the material "Skin"), each character's skin and
// its high-resolution variant into Data/Images/Zubbles/, the aim dot
// "UI/AimNode", the two-player highlight "MPHighlight", the power-ups' "Ring",
// "Fireball" and "Zubbles/Tobb/ZubbleFlat" into Data/Images/.
// Deterministic: the same files on every run.
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr double kPi = 3.14159265358979;

struct Character {
    const char* mName;
    unsigned char mBody[3];
    unsigned char mBelly[3];
};

// The characters of Info/Zubbles.json, each with its own two colours.
const Character kCharacters[] = {
    {"Tobb", {70, 150, 230}, {200, 230, 255}}, {"Frell", {90, 190, 80}, {220, 250, 200}},
    {"Gim", {230, 150, 40}, {255, 230, 180}},  {"Orla", {200, 70, 160}, {250, 210, 240}},
    {"Pim", {240, 210, 60}, {255, 250, 210}},
};

const unsigned char kFireball[3] = {255, 150, 40};

bool SavePng(const std::string& path, const Bytes& rgba, unsigned width, unsigned height)
{
    Bytes png;
    if (lodepng::encode(png, rgba, width, height, LCT_RGBA, 8) != 0 || lodepng::save_file(png, path) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

bool SaveBytes(const std::string& path, const OZArray<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.Data(), 1, bytes.Size(), file) == bytes.Size();
    std::fclose(file);
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.Size());
    return ok;
}

unsigned char Byte(double v)
{
    return static_cast<unsigned char>(v <= 0 ? 0 : (v >= 1 ? 255 : std::lround(v * 255)));
}

/// A UV sphere of the radius: `rings` bands from pole to pole, `segments`
/// around; u runs once around, v from the bottom pole to the top one.
OZPODScene Ball(double radius, int rings, int segments)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    std::vector<OZPODSceneBuilder::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int ring = 0; ring <= rings; ++ring) {
        const double v = static_cast<double>(ring) / rings;
        const double polar = kPi * (v - 0.5);
        for (int segment = 0; segment <= segments; ++segment) {
            const double u = static_cast<double>(segment) / segments;
            const double around = 2.0 * kPi * u;
            OZPODSceneBuilder::Vertex vertex;
            vertex.x = static_cast<float>(radius * std::cos(polar) * std::cos(around));
            vertex.y = static_cast<float>(radius * std::sin(polar));
            vertex.z = static_cast<float>(radius * std::cos(polar) * std::sin(around));
            vertex.u = static_cast<float>(u);
            vertex.v = static_cast<float>(v);
            vertices.push_back(vertex);
        }
    }
    const int row = segments + 1;
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const auto a = static_cast<uint16_t>(ring * row + segment);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + row);
            const auto d = static_cast<uint16_t>(c + 1);
            for (uint16_t index : {a, c, b, b, c, d}) {
                indices.push_back(index);
            }
        }
    }
    const int mesh = build.AddMesh(vertices, indices, true, false);
    // The material names no texture: a mesh material keeps only the file name
    // of a texture (no folder), and the zubble gives its mesh its own skin.
    build.AddNode("Zubble", mesh, build.AddMaterial("Skin", -1), -1);
    return scene;
}

/// A skin wrapped round the ball: the body colour with a lighter belly band
/// and two dark eyes on the side that faces the camera.
Bytes Skin(const Character& character, unsigned side)
{
    Bytes rgba(side * side * 4);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const double u = (x + 0.5) / side;
            // Rows are written top first and textures take the image's top at
            // v = 1, the ball's top pole.
            const double v = 1.0 - (y + 0.5) / side;
            const double belly = std::exp(-std::pow((v - 0.35) / 0.12, 2.0));
            const double eyes =
                std::min(std::hypot((u - 0.70) * 2.0, v - 0.62), std::hypot((u - 0.80) * 2.0, v - 0.62));
            unsigned char* pixel = &rgba[(y * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const double body = character.mBody[c] / 255.0;
                const double light = character.mBelly[c] / 255.0;
                double value = body + (light - body) * belly;
                if (eyes < 0.05) {
                    value = 0.08;
                }
                pixel[c] = Byte(value);
            }
            pixel[3] = 255;
        }
    }
    return rgba;
}

/// White with alpha from `inner` to `outer` (fractions of the half side) as
/// a smooth disc (inner 0) or ring.
Bytes Round(unsigned side, double inner, double outer)
{
    Bytes rgba(side * side * 4);
    const double c = (side - 1) / 2.0;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const double r = std::hypot(x - c, y - c) / (side / 2.0);
            double alpha = 0.0;
            if (r <= outer) {
                const double middle = (inner + outer) / 2.0;
                const double half = (outer - inner) / 2.0;
                alpha = inner == 0.0 ? 1.0 - std::pow(r / outer, 4.0) : 1.0 - std::pow((r - middle) / half, 2.0);
            }
            unsigned char* pixel = &rgba[(y * side + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = Byte(alpha);
        }
    }
    return rgba;
}

/// The disc in a colour: the after-image a fast zubble leaves behind.
Bytes Tinted(Bytes rgba, const unsigned char colour[3])
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            rgba[i + c] = colour[c];
        }
    }
    return rgba;
}

} // namespace

int main()
{
    const std::string meshes = OZ_DATA_MESHES;
    const std::string images = OZ_DATA_IMAGES;
    mkdir((images + "Zubbles").c_str(), 0755);
    mkdir((images + "UI").c_str(), 0755);
    bool ok = true;
    const OZArray<uint8_t> ball = OZPODWriter::Write(Ball(0.2, 12, 24), OZPODWriter::Layout::Interleaved);
    for (const Character& character : kCharacters) {
        const std::string name = character.mName;
        ok = SaveBytes(meshes + name + ".pod", ball) && ok;
        ok = SavePng(images + "Zubbles/" + name + ".png", Skin(character, 64), 64, 64) && ok;
        ok = SavePng(images + "Zubbles/" + name + "HD.png", Skin(character, 256), 256, 256) && ok;
    }
    ok = SavePng(images + "UI/AimNode.png", Round(32, 0.0, 0.9), 32, 32) && ok;
    ok = SavePng(images + "MPHighlight.png", Round(128, 0.55, 0.95), 128, 128) && ok;
    // The power-ups' rings, the fireball trail and the first character's flat image.
    ok = SavePng(images + "Ring.png", Round(128, 0.8, 0.98), 128, 128) && ok;
    ok = SavePng(images + "Fireball.png", Tinted(Round(64, 0.0, 1.0), kFireball), 64, 64) && ok;
    mkdir((images + "Zubbles/Tobb").c_str(), 0755);
    ok = SavePng(images + "Zubbles/Tobb/ZubbleFlat.png", Tinted(Round(64, 0.0, 0.95), kCharacters[0].mBody), 64, 64) &&
         ok;
    return ok ? 0 : 1;
}
