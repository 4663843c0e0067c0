/*
 * Makes textures from worker jobs in two ways. The plain request does all its work in Run, on the
 * loading context. The pixel request splits it: the constructor finds the file, Run decodes it
 * into mpPixels, and Complete turns the pixels into a texture, so no GL call is made on the
 * worker.
 */
#include "Code/Render/OZTextureRequest.h"

#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"

#include <cstdlib>

OZTextureRequest::OZTextureRequest(const OZString& name, OZCallback* callback) : mName(name)
{
    SetCallback(callback);
}

OZTextureRequest::~OZTextureRequest()
{
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
    }
}

void OZTextureRequest::Run()
{
    if (gpRenderer != nullptr) {
        gpRenderer->UseLoadingContext();
    }
    OZTexture* texture = new OZTexture();
    texture->InitWithName(mName);
    mpTexture = texture;
    if (gpRenderer != nullptr) {
        gpRenderer->Flush();
    }
}

OZTexturePixelDataLoadRequest::OZTexturePixelDataLoadRequest(const OZString& name, OZCallback* callback)
    : OZTextureRequest(name, callback)
{
    // When no file is found mPath stays empty, and Run then does nothing.
    if (gpTextureCache != nullptr) {
        gpTextureCache->FindImageFile(name, mPath);
    }
    SetCompleteAlone(true);
}

OZTexturePixelDataLoadRequest::~OZTexturePixelDataLoadRequest()
{
    // Frees pixels that Complete never consumed.
    free(mpPixels);
}

void OZTexturePixelDataLoadRequest::Run()
{
    if (!mPath.empty()) {
        DecodeFile();
    }
}

void OZTexturePixelDataLoadRequest::DecodeFile()
{
    const size_t dot = mPath.rfind('.');
    const OZImageDecoder* decoder = dot != OZString::npos && gpTextureCache != nullptr
                                        ? gpTextureCache->FindImageDecoder(mPath.substr(dot + 1))
                                        : nullptr;
    if (decoder == nullptr) {
        return;
    }
    // Hash 0: the worker never touches the decoded-pixel cache.
    const unsigned hash = 0;
    int format = OZTextureFormat::Unknown;
    mpPixels = decoder->DecodeFile(mPath, &mWidth, &mHeight, &format, &hash);
    mFormat = format;
}

void OZTexturePixelDataLoadRequest::Complete()
{
    if (mpPixels != nullptr) {
        OZTexture* texture = new OZTexture();
        texture->InitWithPixels(mWidth, mHeight, mFormat, mName, mpPixels);
        mpTexture = texture;
        free(mpPixels);
        // Cleared so that the destructor does not free the pixels a second time.
        mpPixels = nullptr;
    }
    // Comes last so that the callback finds mpTexture already set.
    OZJob::Complete();
}
