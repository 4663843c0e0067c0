#include "Code/Render/OZTextureSheet.h"

void OZTextureSheet::InitWithName(const OZString& name, float frameWidth, float frameHeight)
{
    OZTexture::InitWithName(name);
    SetFrameSize(frameWidth, frameHeight);
}

void OZTextureSheet::InitWithPixels(unsigned width, unsigned height, OZTextureFormat format, const OZString& name,
                                    float frameWidth, float frameHeight)
{
    OZTexture::InitWithPixels(width, height, format, name, nullptr);
    SetFrameSize(frameWidth, frameHeight);
}

void OZTextureSheet::SetFrameSize(float frameWidth, float frameHeight)
{
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    // Frames are cut from the image, which lies in the low corner of a
    // power-of-two texture (its bottom row at v = 0, its top at the used height):
    // counting frames in the allocated size would take rows of padding for frames.
    // For a power-of-two image the two sizes agree.
    const OZSize used = GetContentSize();
    mFrameSize = OZVector2(frameWidth, frameHeight);
    // A frame size of 0 (or less) holds no frames rather than dividing by it.
    mColumns = frameWidth > 0.0f ? static_cast<int>(used.width / frameWidth) : 0;
    mRows = frameHeight > 0.0f ? static_cast<int>(used.height / frameHeight) : 0;
    mFrameCount = mColumns * mRows;
    mFrameUV = width > 0.0f && height > 0.0f ? OZVector2(frameWidth / width, frameHeight / height) : OZVector2();
    // The rows hang from the image's top: what is left below the last whole row.
    mOffsetV =
        height > 0.0f
            ? static_cast<float>(static_cast<int>(used.height - static_cast<float>(mRows) * frameHeight)) / height
            : 0.0f;
}
