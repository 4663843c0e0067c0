/*
 * Makes a texture drawable by attaching it to a framebuffer, with optional depth buffers, and can
 * read the result back or save it as a JPEG. Both Init methods allocate the texture, build and
 * clear the framebuffer objects, then register with the renderer so that Recreate runs after a
 * context change. Drawing goes between BeginRender and EndRender, which switch between this
 * framebuffer and the screen's. Cleanup undoes the registration and the GL objects before the base
 * class lets go of the texture.
 */
#include "Code/Render/OZRenderTarget.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCacheInfo.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const kTextureName = "RenderTarget";

// The whole texture as one quad of width x height at the origin, through the debug
// drawing's full-texture UVs: the texture's first row lands on the quad's bottom
// edge, which the camera above puts on the framebuffer's first row, so the target
// holds the texture's texels one to one, in their own row order.
void DrawTextureQuad(OZRenderer& renderer, OZTexture& texture, float width, float height)
{
    // A colour array left on by earlier drawing would be read for this quad.
    renderer.DisableVertexArray(OZRenderer::Colors);
    OZDebugDraw::DrawTexture(OZVector2(0.0f, 0.0f), &texture, nullptr, width, height);
}

} // namespace

void OZRenderTarget::Init(unsigned width, unsigned height, OZTextureFormat format, bool depth)
{
    // A request for 300 x 200 allocates 512 x 256, and the used fraction becomes 0.5859375 x
    // 0.78125.
    const unsigned roundedWidth = RoundUpToPowerOfTwo(width);
    const unsigned roundedHeight = RoundUpToPowerOfTwo(height);
    mUsedFraction = OZVector2(static_cast<float>(width) / static_cast<float>(roundedWidth),
                              static_cast<float>(height) / static_cast<float>(roundedHeight));
    InitWithPixels(roundedWidth, roundedHeight, format, kTextureName, nullptr);
    // Zeroed first because CreateFramebufferObjects sets mDepthBuffer only when depth is asked
    // for, and decides by it what to clear.
    mDepthBuffer = 0;
    mDepthStencilBuffer = 0;
    CreateFramebufferObjects(depth, true);
    // The flag keeps a second Init from listing the target twice, which would make Recreate run
    // twice for it.
    if (gpRenderer != nullptr && !mRegistered) {
        gpRenderer->AddRenderAsset(this);
        mRegistered = true;
    }
}

void OZRenderTarget::InitWithTextureName(const OZString& name, OZTextureFormat format, bool depth)
{
    // The size is taken from the source's allocated texture, so the whole target is used.
    mUsedFraction = OZVector2(1.0f, 1.0f);
    OZTexture* source = OZTexture::CreateWithName(name);
    // Held until the copy is drawn; the matching Release follows it.
    source->Retain();
    const unsigned width = source->GetWidth();
    const unsigned height = source->GetHeight();
    InitWithPixels(width, height, format, kTextureName, nullptr);
    mDepthBuffer = 0;
    mDepthStencilBuffer = 0;
    CreateFramebufferObjects(depth, true);
    // A side of zero would divide by zero in LoadCamera2D. The copy has to come after
    // CreateFramebufferObjects, whose clear would wipe it.
    if (gpRenderer != nullptr && width > 0 && height > 0) {
        gpRenderer->LoadCamera2D(static_cast<float>(width), static_cast<float>(height));
        BeginRender();
        DrawTextureQuad(*gpRenderer, *source, static_cast<float>(width), static_cast<float>(height));
        EndRender();
    }
    source->Release();
    if (gpRenderer != nullptr && !mRegistered) {
        gpRenderer->AddRenderAsset(this);
        mRegistered = true;
    }
}

void OZRenderTarget::CreateFramebufferObjects(bool depth, bool clear)
{
    // Counted even when there is no renderer and nothing gets made.
    ++mMakings;
    if (gpRenderer == nullptr || mpEntry == nullptr) {
        return;
    }
    mFramebuffer = gpRenderer->CreateFramebuffer(mpEntry->mTexture, mpEntry->mFormat);
    if (depth) {
        mDepthBuffer = gpRenderer->CreateDepthBuffer(mFramebuffer, GetWidth(), GetHeight());
    }
    if (clear) {
        BeginRender();
        // Zero is transparent black in RGBA8.
        gpRenderer->mpStates->SetClearColor(0);
        gpRenderer->Clear(mDepthBuffer != 0 ? OZRenderer::ClearColorDepth : OZRenderer::ClearColorBuffer);
    }
    // Outside the condition, so the screen's framebuffer is bound again whether or not the target
    // was cleared.
    EndRender();
}

void OZRenderTarget::CreateDepthStencil(bool clear)
{
    if (gpRenderer == nullptr || mFramebuffer == 0) {
        return;
    }
    mDepthStencilBuffer = gpRenderer->CreateDepthStencilBuffer(mFramebuffer, GetWidth(), GetHeight());
    if (clear) {
        // A clear ignores the viewport, so binding is enough here and BeginRender is not needed.
        gpRenderer->BindFramebuffer(mFramebuffer);
        gpRenderer->Clear(OZRenderer::ClearDepthStencil);
        EndRender();
    }
}

void OZRenderTarget::BeginRender()
{
    if (gpRenderer == nullptr) {
        return;
    }
    gpRenderer->BindFramebuffer(mFramebuffer);
    // Multiplying back gives the requested size: 512 x 0.5859375 is 300. Texels beyond it are left
    // outside the viewport.
    gpRenderer->SetViewport(OZRect(0.0f, 0.0f, static_cast<float>(GetWidth()) * mUsedFraction.x,
                                   static_cast<float>(GetHeight()) * mUsedFraction.y));
}

void OZRenderTarget::EndRender()
{
    // The screen is framebuffer 0 on a window, or a framebuffer of the host's own.
    if (gpRenderer != nullptr) {
        // The viewport is not put back here, so whoever draws next sets their own.
        gpRenderer->BindFramebuffer(gpRenderer->mScreenFramebuffer);
    }
}

unsigned char* OZRenderTarget::ReadBack()
{
    if (gpRenderer == nullptr || mFramebuffer == 0) {
        return nullptr;
    }
    const unsigned width = GetWidth();
    const unsigned height = GetHeight();
    gpRenderer->Flush();
    BeginRender();
    // Widening the first factor makes the whole product a size_t; 32768 x 32768 x 4 would wrap to
    // 0 in 32 bits.
    unsigned char* pixels = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));
    if (pixels != nullptr) {
        gpRenderer->ReadPixels(0, 0, static_cast<int>(width), static_cast<int>(height), pixels);
    }
    // Reached after a failed allocation too, so the target does not stay bound.
    EndRender();
    return pixels;
}

bool OZRenderTarget::WriteJPEG(const OZString& path, bool flipRows)
{
    const unsigned width = GetWidth();
    const unsigned height = GetHeight();
    unsigned char* rgba = ReadBack();
    if (rgba == nullptr) {
        OZLogError("Cannot read back the render target for %s", path.c_str());
        return false;
    }
    const size_t texels = static_cast<size_t>(width) * height;
    unsigned char* rgb = static_cast<unsigned char*>(malloc(texels * 3));
    if (rgb == nullptr) {
        free(rgba);
        return false;
    }
    for (size_t i = 0; i < texels; ++i) {
        // Copies red, green and blue and skips alpha: texel 2 moves from bytes 8 to 10 into bytes
        // 6 to 8.
        memcpy(rgb + i * 3, rgba + i * 4, 3);
    }
    free(rgba);
    // ReadBack delivers the bottom row first, so a normally drawn picture needs the flip to stand
    // upright in the file.
    if (flipRows) {
        OZImageDecoder::FlipRows(rgb, static_cast<size_t>(width) * 3, height);
    }
    const bool written = OZWriteJPEGFile(path, width, height, rgb);
    free(rgb);
    return written;
}

void OZRenderTarget::DeleteFramebufferObjects()
{
    if (gpRenderer == nullptr) {
        return;
    }
    if (mFramebuffer != 0) {
        gpRenderer->DeleteFramebuffer(mFramebuffer);
    }
    if (mDepthBuffer != 0) {
        gpRenderer->DeleteRenderbuffer(mDepthBuffer);
    }
    if (mDepthStencilBuffer != 0) {
        gpRenderer->DeleteRenderbuffer(mDepthStencilBuffer);
    }
    // Zero means no object, so a second call deletes nothing.
    mFramebuffer = 0;
    mDepthBuffer = 0;
    mDepthStencilBuffer = 0;
}

void OZRenderTarget::Recreate()
{
    // Remembered before the names are dropped, since a nonzero name is the only record of which
    // buffers the target had. The old names are not deleted: they belonged to the former context,
    // and the same numbers may now stand for new objects.
    const bool depth = mDepthBuffer != 0;
    const bool depthStencil = mDepthStencilBuffer != 0;
    mDepthBuffer = 0;
    mDepthStencilBuffer = 0;
    CreateFramebufferObjects(depth, true);
    if (depthStencil) {
        CreateDepthStencil(true);
    }
}

void OZRenderTarget::Cleanup()
{
    // Leaving the renderer's list comes first, as the list holds a plain pointer and would
    // otherwise call into a target that is gone.
    if (mRegistered && gpRenderer != nullptr) {
        gpRenderer->RemoveRenderAsset(this);
    }
    mRegistered = false;
    DeleteFramebufferObjects();
    OZTexture::Cleanup();
}
