/*
 * Turns an image file into one GL texture and keeps the entry's size, format and UV rectangle in
 * step with it. Load registers the entry with the renderer and goes on to LoadFile, which tries
 * the decoder for the path's extension and turns to LoadPVR when there is none or it yields no
 * pixels. Recreate runs the same LoadFile after a context loss. CreateFromPixels serves decoded
 * images and also uncompressed PVR files whose sides are not powers of two. Later uploads name no
 * texture: they go to the one CreateTexture has just bound, so that call comes first.
 */
#include "Code/Render/OZTextureCacheInfo.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZPVRTexture.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"

#include <cstdlib>
#include <cstring>

#ifndef GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif

namespace {

// Whether the GL takes PVRTC data as it is; asked once (every context here is of
// one kind).
bool HasPVRTCExtension()
{
    // The initialiser runs on the first call, so a GL context must be current by then. A null
    // extension string counts as no support, which sends PVRTC files to the software decoder.
    static const bool has = [] {
        const GLubyte* extensions = OZ_GL_RESULT(GetString, GL_EXTENSIONS);
        return extensions != nullptr &&
               strstr(reinterpret_cast<const char*>(extensions), "GL_IMG_texture_compression_pvrtc") != nullptr;
    }();
    return has;
}

// GL format and type of an uncompressed texture format.
bool GLLayout(OZTextureFormat format, GLenum& glFormat, GLenum& glType)
{
    // PVRTC and unknown values return false and leave both outputs as the caller set them.
    switch (static_cast<int>(format)) {
    case OZTextureFormat::Alpha8:
        glFormat = GL_ALPHA;
        glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::Luminance8:
        glFormat = GL_LUMINANCE;
        glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::LuminanceAlpha88:
        glFormat = GL_LUMINANCE_ALPHA;
        glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::RGBA8888:
        glFormat = GL_RGBA;
        glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::RGBA4444:
        glFormat = GL_RGBA;
        glType = GL_UNSIGNED_SHORT_4_4_4_4;
        return true;
    case OZTextureFormat::RGB888:
        glFormat = GL_RGB;
        glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::RGB565:
        glFormat = GL_RGB;
        glType = GL_UNSIGNED_SHORT_5_6_5;
        return true;
    default:
        return false;
    }
}

} // namespace

OZTextureCacheInfo::~OZTextureCacheInfo()
{
    // Keeps the renderer from holding a pointer to a dead entry. The GL texture is not deleted
    // here; Unload does that.
    if (mRegistered && gpRenderer != nullptr) {
        gpRenderer->RemoveRenderAsset(this);
    }
}

void OZTextureCacheInfo::Load()
{
    // A padded image shrinks the UV rectangle and a power-of-two PVR never sets it, so it has to
    // start at full size. The wrap flags are reset before the texture is created because
    // CreateTexture reads them.
    mUVRect = OZRect(0.0f, 0.0f, 1.0f, 1.0f);
    mClampS = true;
    mClampT = true;
    if (mPath.empty()) {
        return;
    }
    // The flag keeps a second Load without an Unload from adding the entry twice.
    if (!mRegistered && gpRenderer != nullptr) {
        gpRenderer->AddRenderAsset(this);
        mRegistered = true;
    }
    LoadFile();
}

void OZTextureCacheInfo::Unload()
{
    // Clearing the name afterwards makes a repeated Unload delete nothing.
    if (mTexture != kNoTexture && gpRenderer != nullptr) {
        gpRenderer->DeleteTexture(mTexture);
    }
    mTexture = kNoTexture;
    if (mRegistered && gpRenderer != nullptr) {
        gpRenderer->RemoveRenderAsset(this);
    }
    mRegistered = false;
}

void OZTextureCacheInfo::Recreate()
{
    // The old name is dropped, not deleted, since in the new context the same number could belong
    // to another texture. Unlike Load, this keeps the wrap flags, so the texture returns with the
    // wrapping it had.
    mTexture = kNoTexture;
    LoadFile();
}

void OZTextureCacheInfo::LoadFile()
{
    mTexture = kNoTexture;
    // The GL texture is made anew, with linear filtering.
    mNearest = false;
    // A dot counts only after the last slash: "Images/Hero.png" gives "png", while
    // "Images.hd/Hero" gives an empty extension.
    const size_t dot = mPath.rfind('.');
    const size_t slash = mPath.rfind('/');
    const OZString extension =
        dot != OZString::npos && (slash == OZString::npos || dot > slash) ? mPath.substr(dot + 1) : OZString();
    const OZImageDecoder* decoder = mpCache != nullptr ? mpCache->FindImageDecoder(extension) : nullptr;
    const bool decodeOnly = mpCache != nullptr && mpCache->IsDecodeOnly();
    if (decoder != nullptr) {
        unsigned width = 0;
        unsigned height = 0;
        int format = OZTextureFormat::Unknown;
        unsigned char* pixels = decoder->DecodeFile(mPath, &width, &height, &format, &mHash);
        // A failed decode takes this path too, as free accepts null. With no texture made,
        // IsLoaded stays false.
        if (decodeOnly) {
            free(pixels);
            mWidth = 0;
            mHeight = 0;
            mFormat = OZTextureFormat::Unknown;
            return;
        }
        // Null pixels fall through to LoadPVR, whatever the extension; if that cannot parse the
        // file either, the entry ends with size 0 and no texture.
        if (pixels != nullptr) {
            CreateFromPixels(pixels, width, height, format);
            free(pixels);
            return;
        }
    }
    if (decodeOnly) {
        return;
    }
    LoadPVR();
}

void OZTextureCacheInfo::CreateFromPixels(const unsigned char* pixels, unsigned width, unsigned height,
                                          OZTextureFormat format)
{
    if (gpRenderer == nullptr) {
        return;
    }
    // A 300 x 200 image gets a 512 x 256 texture and a UV size of 300/512 = 0.586 by 200/256 =
    // 0.781. Power-of-two sides stay as they are and give 1 by 1.
    const unsigned roundedWidth = OZTexture::RoundUpToPowerOfTwo(width);
    const unsigned roundedHeight = OZTexture::RoundUpToPowerOfTwo(height);
    mWidth = roundedWidth;
    mHeight = roundedHeight;
    mFormat = format;
    mUVRect = OZRect(0.0f, 0.0f, static_cast<float>(width) / static_cast<float>(roundedWidth),
                     static_cast<float>(height) / static_cast<float>(roundedHeight));
    if (roundedWidth != width || roundedHeight != height) {
        const uint64_t bytes = OZTextureFormat::GetByteSize(format, roundedWidth, roundedHeight);
        // The zeros give the padding defined texels, which linear filtering can reach at the
        // image's edge. At least one byte is requested because calloc may return null for a size
        // of 0.
        void* zeros = calloc(bytes > 0 ? bytes : 1, 1);
        mTexture = gpRenderer->CreateTexture(roundedWidth, roundedHeight, format, mClampS, mClampT, zeros);
        free(zeros);
        gpRenderer->UpdateTexture(format, pixels, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    } else {
        mTexture = gpRenderer->CreateTexture(width, height, format, mClampS, mClampT, pixels);
    }
}

void OZTextureCacheInfo::LoadPVR()
{
    // Cleared first, so that each early return below leaves an entry that reports no size and no
    // format.
    mWidth = 0;
    mHeight = 0;
    mFormat = OZTextureFormat::Unknown;
    if (gpFileMgr == nullptr || gpRenderer == nullptr) {
        return;
    }
    OZArray<unsigned char> bytes;
    gpFileMgr->ReadFile(bytes, mPath);
    OZPVRTexture pvr;
    // The code below indexes the first and the last level, so it counts on a successful Parse
    // giving at least one.
    if (bytes.IsEmpty() || !OZPVRTexture::Parse(bytes.Data(), bytes.Size(), mPath, pvr)) {
        return;
    }
    const OZTextureFormat format = pvr.mFormat;
    const bool compressed = OZTextureFormat::IsCompressed(format);
    // Textures take their first row at v = 0, where the engine draws an image's
    // bottom: a file whose rows run top first has them reversed on the way in.
    const bool flip = !pvr.mRowsBottomFirst;
    if (compressed && (!HasPVRTCExtension() || flip)) {
        // Decoded in software and uploaded as RGBA (PVRTC blocks cannot be turned
        // upside down as they are); the entry keeps its PVRTC format.
        for (size_t i = 0; i < pvr.mLevels.Size(); ++i) {
            const OZPVRTexture::Level& level = pvr.mLevels[i];
            unsigned char* rgba = pvr.DecodeLevelRGBA(bytes.Data(), i);
            if (rgba == nullptr) {
                // Without the base level there is no texture to attach the others to, so the entry
                // stays empty.
                if (i == 0) {
                    return;
                }
                continue;
            }
            if (flip) {
                OZImageDecoder::FlipRows(rgba, static_cast<size_t>(level.mWidth) * 4, level.mHeight);
            }
            if (i == 0) {
                mTexture = gpRenderer->CreateTexture(pvr.mWidth, pvr.mHeight, OZTextureFormat::RGBA8888, mClampS,
                                                     mClampT, rgba);
            } else {
                OZ_GL(TexImage2D, GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA, level.mWidth, level.mHeight, 0,
                      GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            }
            free(rgba);
        }
    } else if (compressed) {
        // Generated and bound with the wrap and filter settings; no level defined.
        mTexture = gpRenderer->CreateTexture(pvr.mWidth, pvr.mHeight, format, mClampS, mClampT, nullptr);
        const GLenum glFormat = format == OZTextureFormat::PVRTC4 ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
                                                                  : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        for (size_t i = 0; i < pvr.mLevels.Size(); ++i) {
            const OZPVRTexture::Level& level = pvr.mLevels[i];
            OZ_GL(CompressedTexImage2D, GL_TEXTURE_2D, static_cast<GLint>(i), glFormat, level.mWidth, level.mHeight, 0,
                  static_cast<GLsizei>(level.mSize), bytes.Data() + level.mOffset);
        }
    } else {
        if (flip) {
            // The bytes are ours: each level is reversed where it lies.
            for (const OZPVRTexture::Level& level : pvr.mLevels) {
                // The size of a one-row image is the row stride: a 64-texel RGB565 level has rows
                // of 128 bytes.
                const uint64_t rowBytes = OZTextureFormat::GetByteSize(format, level.mWidth, 1);
                OZImageDecoder::FlipRows(bytes.Data() + level.mOffset, static_cast<size_t>(rowBytes), level.mHeight);
            }
        }
        const OZPVRTexture::Level& base = pvr.mLevels[0];
        if (OZTexture::RoundUpToPowerOfTwo(pvr.mWidth) != pvr.mWidth ||
            OZTexture::RoundUpToPowerOfTwo(pvr.mHeight) != pvr.mHeight) {
            // Like a decoded image: into the corner of a power-of-two texture, no mipmaps.
            CreateFromPixels(bytes.Data() + base.mOffset, pvr.mWidth, pvr.mHeight, format);
            // Returning here matters: the assignments at the end would replace the rounded size
            // set by CreateFromPixels with the file's own.
            return;
        }
        mTexture =
            gpRenderer->CreateTexture(pvr.mWidth, pvr.mHeight, format, mClampS, mClampT, bytes.Data() + base.mOffset);
        GLenum glFormat = 0;
        GLenum glType = 0;
        GLLayout(format, glFormat, glType);
        // Starts at 1 because CreateTexture has already uploaded level 0.
        for (size_t i = 1; i < pvr.mLevels.Size(); ++i) {
            const OZPVRTexture::Level& level = pvr.mLevels[i];
            OZ_GL(TexImage2D, GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(glFormat), level.mWidth,
                  level.mHeight, 0, glFormat, glType, bytes.Data() + level.mOffset);
        }
    }
    // Mipmaps are sampled only when the chain goes down to 1 x 1: an incomplete
    // chain with a mipmap filter would make the texture unusable.
    const OZPVRTexture::Level& last = pvr.mLevels[pvr.mLevels.Size() - 1];
    // A 64 x 64 file reaches 1 x 1 with its seventh level; one that stops at 2 x 2 keeps the
    // filter CreateTexture set.
    if (pvr.mLevels.Size() > 1 && last.mWidth == 1 && last.mHeight == 1) {
        OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    mWidth = pvr.mWidth;
    mHeight = pvr.mHeight;
    mFormat = format;
    // After software decoding, CreateTexture was told RGBA8888; binding again passes the renderer
    // the entry's own PVRTC format.
    gpRenderer->BindTexture(mTexture, mFormat);
    gpRenderer->SetTextureWrap(mClampS, mClampT);
    gpRenderer->AfterGLOperation();
}
