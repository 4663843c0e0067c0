#pragma once

#include "Code/Core/OZJob.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZTextureFormat.h"

class OZCallback;
class OZTexture;

/// A worker job that makes the cached texture of a name on the worker's GL context.
/// Kept as the base of the pixel job; nothing queues a plain one.
class OZTextureRequest : public OZJob {
public:
    /// Takes ownership of the callback (may be null), told on completion with the job
    /// as sender.
    OZTextureRequest(const OZString& name, OZCallback* callback);
    /// Releases the job's count of the texture: a listener that wants it retains it.
    ~OZTextureRequest() override;

    /// Worker thread: loading context, cached texture, flush.
    void Run() override;

    /// The texture produced, null until then (or when nothing could be made).
    OZTexture* GetTexture() const { return mpTexture; }
    const OZString& GetName() const { return mName; }

protected:
    OZTexture* mpTexture = nullptr;
    OZString mName;
};

/// A worker job that decodes an image (without the decoded-pixel cache) on the worker
/// and makes its texture on the main thread when it completes, in a frame of its own.
/// Never loads PVR files. The callback is told even when nothing was decoded.
class OZTexturePixelDataLoadRequest : public OZTextureRequest {
public:
    /// Finds the image file now, on the constructing thread.
    OZTexturePixelDataLoadRequest(const OZString& name, OZCallback* callback);
    ~OZTexturePixelDataLoadRequest() override;

    /// Worker thread: decodes the file found for the name. No GL call.
    void Run() override;
    /// Main thread: the texture from the pixels (when there are any), then the callback.
    void Complete() override;

    const OZString& GetPath() const { return mPath; }

private:
    void DecodeFile();

    unsigned char* mpPixels = nullptr;
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    OZTextureFormat mFormat;
    OZString mPath;
};
