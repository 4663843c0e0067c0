/*
 * Packs glyph bitmaps into one shared alpha texture and keeps a CPU copy of each, so the texture
 * can be filled again after a context loss. AddGlyph only reserves space, copies the bitmap and
 * queues the glyph; UploadPending later sends the queue to the texture under a single bind.
 * OnContextCreated bypasses the queue and uploads from the full glyph list. Both lists hold the
 * same pointers, but only the full list owns them.
 */
#include "Code/Render/OZFontGlyphPage.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureAtlas.h"
#include "Code/Render/OZTextureCacheInfo.h"

#include <cstring>
#include <vector>

unsigned OZFontGlyphPage::GetPageSide()
{
    // 512, 1024 or 2048 for the resolution scales 0.5, 1 and 2; anything else is
    // brought into that range and up to a power of two.
    float side = gPlatformSettings.mResolutionScale * 1024.0f;
    // Written as a negated comparison so that a NaN scale also lands on 512. A scale of 0.75 gives
    // 768, which passes both limits and is rounded up to 1024 below.
    if (!(side >= 512.0f)) {
        side = 512.0f;
    } else if (side > 2048.0f) {
        side = 2048.0f;
    }
    return OZTexture::RoundUpToPowerOfTwo(static_cast<unsigned>(side));
}

OZFontGlyphPage::OZFontGlyphPage()
{
    Init(GetPageSide());
}

OZFontGlyphPage::OZFontGlyphPage(unsigned side)
{
    Init(OZTexture::RoundUpToPowerOfTwo(side < 8 ? 8 : side));
}

void OZFontGlyphPage::Init(unsigned side)
{
    mpTexture = new OZTextureAtlas();
    mpTexture->Init(side, side, OZTextureFormat::Alpha8, "FontGlyphPage");
    ClearTexture();
    // Without a message manager the page still works but is not told of a new context; mListening
    // records which case applies, so the destructor removes only a listener that was added.
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::ContextCreated(), OZMakeCallback(this, &OZFontGlyphPage::OnContextCreated));
        mListening = true;
    }
}

OZFontGlyphPage::~OZFontGlyphPage()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::ContextCreated(), this);
    }
    // The pending entries are also in mGlyphs, so this list is just emptied and the next line
    // deletes each glyph once.
    mPending.Clear();
    mGlyphs.DeleteAll();
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
    }
}

// UploadGlyph writes only the bitmap's own texels, so the gutters between glyphs are zero only
// because of this clear.
void OZFontGlyphPage::ClearTexture()
{
    if (gpRenderer == nullptr || mpTexture == nullptr || mpTexture->GetHandle() == OZTextureCacheInfo::kNoTexture ||
        mpTexture->GetWidth() == 0) {
        return;
    }
    const OZTextureFormat format = mpTexture->GetFormat();
    const uint64_t bytes = OZTextureFormat::GetByteSize(format, mpTexture->GetWidth(), mpTexture->GetHeight());
    std::vector<unsigned char> zeros(bytes > 0 ? bytes : 1, 0);
    gpRenderer->BindTexture(mpTexture->GetHandle(), format);
    gpRenderer->UpdateTexture(format, zeros.data(), 0.0f, 0.0f, static_cast<float>(mpTexture->GetWidth()),
                              static_cast<float>(mpTexture->GetHeight()));
    gpRenderer->AfterGLOperation();
}

OZFontGlyphInfo* OZFontGlyphPage::AddGlyph(const unsigned char* rows, int width, int height, int pitch, long advanceX,
                                           long advanceY, int left, int top, int fontSize)
{
    // A glyph with zero width or height, such as a space, may come with null rows: it has no
    // pixels but still carries an advance.
    if (width < 0 || height < 0 || (width > 0 && height > 0 && (rows == nullptr || pitch < width))) {
        return nullptr;
    }
    // Two extra texels each way leave a gutter on every side. A 10 x 12 bitmap takes a 12 x 14
    // block; with the block at (20, 30) the glyph starts at (21, 31), and on a 1024 page its U
    // runs from 21/1024 to 31/1024.
    OZTextureAtlasBlock* block =
        mpTexture->AllocateBlock(static_cast<unsigned>(width) + 2, static_cast<unsigned>(height) + 2);
    if (block == nullptr) {
        return nullptr;
    }
    OZFontGlyphInfo* glyph = new OZFontGlyphInfo();
    const float x = block->mRect.x;
    const float y = block->mRect.y;
    // Copying row by row drops the padding when pitch exceeds width, and leaves the glyph
    // independent of the caller's buffer.
    glyph->mBitmap.Resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height && width > 0; ++row) {
        memcpy(glyph->mBitmap.Data() + static_cast<size_t>(row) * static_cast<size_t>(width),
               rows + static_cast<size_t>(row) * static_cast<size_t>(pitch), static_cast<size_t>(width));
    }
    const float s = static_cast<float>(mpTexture->GetWidth());
    const float t = static_cast<float>(mpTexture->GetHeight());
    glyph->mTexture = mpTexture->GetHandle();
    glyph->mU0 = (x + 1.0f) / s;
    glyph->mV0 = (y + 1.0f) / t;
    glyph->mU1 = (x + 1.0f + static_cast<float>(width)) / s;
    glyph->mV1 = (y + 1.0f + static_cast<float>(height)) / t;
    glyph->mX = x + 1.0f;
    glyph->mY = y + 1.0f;
    glyph->mWidth = static_cast<float>(width);
    glyph->mHeight = static_cast<float>(height);
    glyph->mTop = static_cast<float>(top);
    glyph->mBearingX = static_cast<float>(left);
    // With a font size of 32 and a top of 24, the bitmap starts 8 pixels below the pen; a top
    // above the font size gives a negative bearing.
    glyph->mBearingY = static_cast<float>(fontSize - top);
    // 26.6 values count 64ths of a pixel, so the shift drops the fraction: 650 becomes 10.
    glyph->mAdvanceX = static_cast<float>(advanceX >> 6);
    glyph->mAdvanceY = static_cast<float>(advanceY >> 6);
    glyph->mpTexture = mpTexture;
    glyph->mpBlock = block;
    mPending.Append(glyph);
    mGlyphs.Append(glyph);
    return glyph;
}

// The caller must have checked gpRenderer and bound the page texture; empty glyphs are skipped.
void OZFontGlyphPage::UploadGlyph(const OZFontGlyphInfo& glyph)
{
    if (glyph.mWidth > 0.0f && glyph.mHeight > 0.0f) {
        gpRenderer->UpdateTexture(mpTexture->GetFormat(), glyph.mBitmap.Data(), glyph.mX, glyph.mY, glyph.mWidth,
                                  glyph.mHeight);
    }
}

void OZFontGlyphPage::UploadPending()
{
    if (mPending.IsEmpty()) {
        return;
    }
    if (gpRenderer != nullptr && mpTexture->GetHandle() != OZTextureCacheInfo::kNoTexture) {
        gpRenderer->BindTexture(mpTexture->GetHandle(), mpTexture->GetFormat());
        for (const OZFontGlyphInfo* glyph : mPending) {
            UploadGlyph(*glyph);
        }
        gpRenderer->AfterGLOperation();
    }
    // Emptied even if no upload was possible; the glyphs stay in mGlyphs, from which
    // OnContextCreated uploads them.
    mPending.Clear();
}

void OZFontGlyphPage::OnContextCreated(const OZCallbackData* data)
{
    (void)data;
    // The texture was made again without content under a new name: the glyphs
    // carry that name into the text batches, so they take the new one.
    const unsigned name = mpTexture->GetHandle();
    // Done before the early return, so the glyphs carry the current name even when nothing can be
    // uploaded.
    for (OZFontGlyphInfo* glyph : mGlyphs) {
        glyph->mTexture = name;
    }
    if (gpRenderer == nullptr || name == OZTextureCacheInfo::kNoTexture) {
        return;
    }
    ClearTexture();
    gpRenderer->BindTexture(name, mpTexture->GetFormat());
    for (const OZFontGlyphInfo* glyph : mGlyphs) {
        UploadGlyph(*glyph);
    }
    gpRenderer->AfterGLOperation();
}
