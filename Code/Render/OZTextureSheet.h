#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Render/OZTexture.h"

/// A texture divided into equal frames, laid out in rows from the top left.
class OZTextureSheet : public OZTexture {
public:
    /// The cached texture of the name, divided into frames of the given size (texels).
    virtual void InitWithName(const OZString& name, float frameWidth, float frameHeight);
    /// A texture made from pixels (see OZTexture::InitWithPixels), divided into frames.
    virtual void InitWithPixels(unsigned width, unsigned height, OZTextureFormat format, const OZString& name,
                                float frameWidth, float frameHeight);
    using OZTexture::InitWithName;
    using OZTexture::InitWithPixels;

    /// Columns and rows of whole frames in the image (the used part of the
    /// texture, the whole of it for a power-of-two image), the frame count, the
    /// frame size in texture coordinates, and the V offset of the rows' top: the
    /// part of the image's height below the last whole row, over the allocated height.
    void SetFrameSize(float frameWidth, float frameHeight);

    OZVector2 mFrameSize;
    int mColumns = 0;
    int mRows = 0;
    int mFrameCount = 0;
    OZVector2 mFrameUV;
    float mOffsetV = 0.0f;
};
