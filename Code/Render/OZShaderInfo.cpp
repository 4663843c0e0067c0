/*
 * Compiles one source for one variant by handing GL a generated prefix of defines followed by the
 * source text. The variant chooses both the defines and the shader stage, and it is remembered so
 * that Recreate can repeat the compile after Invalidate has dropped the name. A failed compile
 * leaves mShader at 0.
 */
#include "Code/Render/OZShaderInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZShaderCache.h"

#include <cstring>

const char OZShaderInfo::kPrefix[] =
    "#define OZ_PREFIX precision highp float;\n#define OZ_LOWP lowp\n#define OZ_MEDP mediump\n";

OZShaderInfo::OZShaderInfo(OZShaderCache* cache, OZShaderSourceInfo* source) : mpSource(source), mpCache(cache) {}

OZShaderInfo::~OZShaderInfo()
{
    if (gpRenderer != nullptr) {
        gpRenderer->RemoveRenderAsset(this);
    }
    if (mShader != 0) {
        OZ_GL(DeleteShader, mShader);
    }
    if (mpSource != nullptr && mpCache != nullptr) {
        mpCache->Release(mpSource);
    }
}

OZString OZShaderInfo::BuildPrefix(int variant)
{
    OZString prefix(kPrefix);
    // The vertex variants differ in their inputs: 1 has neither colour nor texture, 2 colour, 3
    // texture, 4 both. Of the pixel variants, 5 and 6 are textured, and the rest get the bare
    // prefix.
    switch (variant) {
    case 2:
        prefix += "#define OZ_COLOR\n";
        break;
    case 3:
        prefix += "#define OZ_TEX\n";
        break;
    case 4:
        prefix += "#define OZ_COLOR\n#define OZ_TEX\n";
        break;
    case 5:
        prefix += "#define OZ_TEX\n#define OZ_TEX_RGBA\n";
        break;
    case 6:
        prefix += "#define OZ_TEX\n";
        break;
    default:
        break;
    }
    return prefix;
}

void OZShaderInfo::Compile(int variant)
{
    mVariant = variant;
    if (mpSource == nullptr || mpSource->GetText() == nullptr) {
        mShader = 0;
        return;
    }
    // Variant 0 is the pixel variant of an unknown texture format: a fragment
    // shader like the other pixel variants.
    GLuint shader = OZ_GL_RESULT(CreateShader, IsVertexVariant(variant) ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const OZString prefix = BuildPrefix(variant);
    const GLchar* strings[2] = {prefix.c_str(), mpSource->GetText()};
    const GLint lengths[2] = {static_cast<GLint>(strlen(prefix.c_str())), static_cast<GLint>(mpSource->GetLength())};
    OZ_GL(ShaderSource, shader, 2, strings, lengths);
    OZ_GL(CompileShader, shader);
    GLint compiled = GL_FALSE;
    OZ_GL(GetShaderiv, shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char message[512] = {0};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        OZLogError("Shader %s (variant %d) did not compile: %s", mpSource->GetName().c_str(), variant, message);
        // A shader that failed to compile still exists in GL, so it is deleted before its name is
        // forgotten.
        OZ_GL(DeleteShader, shader);
        shader = 0;
    }
    mShader = shader;
}

void OZShaderInfo::Recreate()
{
    if (mpSource != nullptr) {
        Compile(mVariant);
    }
}

void OZShaderInfo::Invalidate()
{
    // The name died with its context. Zeroing it without a GL call also keeps the destructor from
    // deleting an unrelated shader that has the same number in a new context.
    mShader = 0;
}
