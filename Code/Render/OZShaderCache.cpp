/*
 * Turns a shader name and a variant number into a compiled GL shader. GetShader looks in mShaders
 * first; on a miss it acquires the source, wraps it in an OZShaderInfo, compiles that and files it
 * under the hash. A missing source or a failed compile is filed too, so later requests return 0
 * without a new attempt.
 */
#include "Code/Render/OZShaderCache.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZShaderInfo.h"

void OZShaderSourceInfo::Load()
{
    if (mPath.empty() || gpFileMgr == nullptr) {
        return;
    }
    gpFileMgr->ReadFile(mBuffer, mPath);
    // An empty buffer gives null text, which OZShaderInfo::Compile treats as having no source.
    mpText = mBuffer.IsEmpty() ? nullptr : reinterpret_cast<const char*>(mBuffer.Data());
    mLength = static_cast<unsigned>(mBuffer.Size());
}

void OZShaderSourceInfo::Unload()
{
    mBuffer.Clear();
    // The text points into mBuffer, so it has to be dropped together with it.
    mpText = nullptr;
    mLength = 0;
}

OZShaderCache::OZShaderCache() : OZResourceCache<OZShaderSourceInfo>("vsh", "Shaders/Vertex/")
{
    AddSearchInfo("fsh", "Shaders/Pixel/");
}

OZShaderCache::~OZShaderCache()
{
    // Each shader gives its source back to this cache, which is still whole here.
    mShaders.DeleteAll();
}

unsigned OZShaderCache::ShaderHash(const OZString& name, int variant)
{
    OZString text(name);
    text.AppendNumber(variant);
    return OZHashBytes(text.data(), text.size());
}

OZShaderInfo* OZShaderCache::FindShader(const OZString& name, int variant) const
{
    return mShaders.Get(ShaderHash(name, variant), nullptr);
}

unsigned OZShaderCache::GetShader(const OZString& name, int variant)
{
    const unsigned hash = ShaderHash(name, variant);
    if (OZShaderInfo* shader = mShaders.Get(hash, nullptr)) {
        return shader->mShader;
    }
    OZShaderSourceInfo* source = Acquire(name);
    if (source == nullptr) {
        OZLogError("Shader source \"%s\" not found (Shaders/Vertex/%s.vsh or Shaders/Pixel/%s.fsh)", name.c_str(),
                   name.c_str(), name.c_str());
    }
    OZShaderInfo* shader = new OZShaderInfo(this, source);
    if (gpRenderer != nullptr) {
        // The shader takes itself off this list again in its destructor.
        gpRenderer->AddRenderAsset(shader);
    }
    shader->Compile(variant);
    mShaders.Set(hash, shader);
    return shader->mShader;
}
