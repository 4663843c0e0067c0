#pragma once

#include "Code/Core/OZString.h"
#include "Code/Render/OZIRenderAsset.h"

class OZShaderCache;
class OZShaderSourceInfo;

/// One shader compiled from a source for one variant. Forgets its GL name when
/// the context is lost and compiles again when it is replaced.
class OZShaderInfo : public OZIRenderAsset {
public:
    /// The text before every source: the precision macros.
    static const char kPrefix[];

    /// The source is held (one reference of `cache`) for the life of the shader;
    /// null for a shader whose source is missing, which never compiles.
    OZShaderInfo(OZShaderCache* cache, OZShaderSourceInfo* source);
    /// Leaves the renderer's asset list, deletes the GL shader and gives the source back.
    ~OZShaderInfo() override;
    OZShaderInfo(const OZShaderInfo&) = delete;
    OZShaderInfo& operator=(const OZShaderInfo&) = delete;

    /// Compiles the source for a variant: 1..4 as a vertex shader, every other
    /// variant (the pixel variants) as a fragment shader. GL name 0 on failure
    /// (logged with the compiler's message) or without a source.
    void Compile(int variant);
    void Recreate() override;
    void Invalidate() override;

    /// The whole text given to the compiler before the source: kPrefix and the
    /// variant's defines.
    static OZString BuildPrefix(int variant);
    /// True for the variants compiled as vertex shaders (1..4).
    static bool IsVertexVariant(int variant) { return variant >= 1 && variant <= 4; }

    int mVariant = 0;
    /// GL name; 0 when none.
    unsigned mShader = 0;
    OZShaderSourceInfo* mpSource = nullptr;

private:
    OZShaderCache* mpCache = nullptr;
};
