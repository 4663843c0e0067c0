// Writes the level images of the rails' family into Data/Images/Level/ (or the
// folder given as the first argument): the pipe's exterior, interior and
// connector pieces and the circuit's node, junction and wires, small flat
// images in distinct colours so that a drawn level shows which piece is which.
// Deterministic: the same files on every run.

#include "image_tool.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Image {
    const char* mName;
    unsigned mWidth;
    unsigned mHeight;
    unsigned char mColor[3];
    /// A disc on a transparent ground instead of a filled rectangle.
    bool mDisc;
};

const Image kImages[] = {
    {"PipeExterior", 64, 16, {60, 140, 70}, false},    {"PipeExteriorShort", 32, 16, {60, 150, 80}, false},
    {"PipeInterior", 32, 16, {20, 50, 25}, false},     {"PipeConnector", 16, 16, {80, 170, 90}, true},
    {"PipeConnector30", 16, 16, {90, 170, 90}, true},  {"PipeConnector30Reverse", 16, 16, {90, 180, 100}, true},
    {"PipeConnector60", 16, 16, {100, 170, 90}, true}, {"PipeConnector60Reverse", 16, 16, {100, 180, 100}, true},
    {"PipeConnector90", 16, 16, {110, 170, 90}, true}, {"PipeConnector90Reverse", 16, 16, {110, 180, 100}, true},
    {"CircuitNode", 16, 16, {230, 200, 60}, true},     {"CircuitJunction", 8, 8, {255, 255, 255}, true},
    {"CircuitInactive", 16, 4, {90, 90, 110}, false},  {"CircuitActive", 16, 8, {120, 220, 255}, false},
};

bool Write(const std::string& folder, const Image& image)
{
    std::vector<unsigned char> rgba(image.mWidth * image.mHeight * 4, 0);
    const double cx = (image.mWidth - 1) / 2.0;
    const double cy = (image.mHeight - 1) / 2.0;
    for (unsigned y = 0; y < image.mHeight; ++y) {
        for (unsigned x = 0; x < image.mWidth; ++x) {
            if (image.mDisc && std::hypot((x - cx) / (image.mWidth / 2.0), (y - cy) / (image.mHeight / 2.0)) > 1.0) {
                continue;
            }
            unsigned char* p = &rgba[(y * image.mWidth + x) * 4];
            p[0] = image.mColor[0];
            p[1] = image.mColor[1];
            p[2] = image.mColor[2];
            p[3] = 255;
        }
    }
    return imagetool::WritePng(folder + image.mName + ".png", rgba, image.mWidth, image.mHeight);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_LEVEL_IMAGES);
    for (const Image& image : kImages) {
        if (!Write(folder, image)) {
            return 1;
        }
    }
    std::printf("level images written to %s\n", folder.c_str());
    return 0;
}
