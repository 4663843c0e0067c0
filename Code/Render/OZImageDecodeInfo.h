#pragma once

#include "Code/Render/OZTextureFormat.h"

/// What an image decoder produces from a decoded file (Source kinds).
enum class OZImageSourceKind : int {
    /// grey, and every JPEG
    Grey = 0,
    GreyAlpha = 1,
    RGB = 2,
    RGBA = 3,
    /// palette whose entries are all opaque
    Palette = 4,
    /// palette with at least one entry whose alpha is below 255
    PaletteAlpha = 5,
};

/// The policy an image decoder asks for every image: whether to reverse its rows,
/// which texture format to store it in and whether its converted pixels are worth
/// keeping in the decoder's decoded-pixel cache. Read-only once installed, so one
/// policy serves the main thread and the worker at once. A game replaces it to
/// change the choices (OZImageDecoder::SetDecodeInfo).
class OZImageDecodeInfo {
public:
    OZImageDecodeInfo() = default;
    OZImageDecodeInfo(const OZImageDecodeInfo&) = delete;
    OZImageDecodeInfo& operator=(const OZImageDecodeInfo&) = delete;
    virtual ~OZImageDecodeInfo() = default;

    /// True (the default) to store the rows bottom first, reversing the file's
    /// top-first order: textures take their first row at v = 0, and the engine draws
    /// an image's top at v = 1, so only reversed rows show the right way up. False
    /// keeps the file's order.
    virtual bool FlipsRows() const { return true; }
    /// True when the decoded pixels should be written to the cache: any format but RGBA
    /// 8888, or an image with a side of at least 512 x the resolution scale (truncated).
    virtual bool ShouldCachePixels(OZTextureFormat format, unsigned width, unsigned height, unsigned hash) const;
    /// The texture format for an image of this kind and size; `hash` is the texture
    /// name's hash (0 when the decode has no name). The base answers RGBA 8888.
    virtual OZTextureFormat ChooseFormat(OZImageSourceKind kind, unsigned width, unsigned height, unsigned hash) const;
};

/// The engine's PNG policy: grey -> luminance 8, grey-alpha -> luminance-alpha,
/// RGB and opaque palettes -> RGB 565, RGBA and palettes with alpha -> RGBA 8888.
class OZPNGDecodeInfo : public OZImageDecodeInfo {
public:
    OZTextureFormat ChooseFormat(OZImageSourceKind kind, unsigned width, unsigned height, unsigned hash) const override;
};

/// The engine's JPEG policy: RGB 565 for every image.
class OZJPEGDecodeInfo : public OZImageDecodeInfo {
public:
    OZTextureFormat ChooseFormat(OZImageSourceKind kind, unsigned width, unsigned height, unsigned hash) const override;
};
