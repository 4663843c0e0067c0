#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZResourceCache.h"
#include "Code/Core/OZString.h"

class OZShaderInfo;

/// One shader source file, read whole.
class OZShaderSourceInfo : public OZCacheInfo {
public:
    /// Reads the whole file when the entry has a path.
    void Load() override;
    /// Empties the buffer.
    void Unload() override;

    /// The source text (not NUL-terminated: use GetLength); null when empty.
    const char* GetText() const { return mpText; }
    unsigned GetLength() const { return mLength; }

    OZArray<unsigned char> mBuffer;
    const char* mpText = nullptr;
    unsigned mLength = 0;
};

/// The shader sources, found as "Shaders/Vertex/" + name + ".vsh", else
/// "Shaders/Pixel/" + name + ".fsh" (so one name names one source, and the
/// vertex file wins), and the shaders compiled from them, one per (name, variant).
/// Owned by the renderer; main thread.
class OZShaderCache : public OZResourceCache<OZShaderSourceInfo> {
public:
    OZShaderCache();
    /// Deletes the compiled shaders (their GL shaders with them) and gives their
    /// sources back.
    ~OZShaderCache() override;

    /// The GL name of the shader compiled from the name's source for a variant,
    /// compiling it on first use; 0 when the source is missing or does not compile.
    unsigned GetShader(const OZString& name, int variant);
    /// The compiled shader filed for (name, variant), or null.
    OZShaderInfo* FindShader(const OZString& name, int variant) const;
    size_t GetShaderCount() const { return mShaders.Size(); }

    /// The hash filing a compiled shader: of the name followed by the variant in decimal.
    static unsigned ShaderHash(const OZString& name, int variant);

    /// Compiled shaders by ShaderHash; owned.
    OZDictionary<unsigned, OZShaderInfo*> mShaders;
};
