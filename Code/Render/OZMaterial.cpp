/*
 * Holds the look of a draw and lays it over the renderer between Begin and End. Begin binds the
 * textures, notes the renderer's value of each material state, applies the overrides and hands
 * over shader variables; End uses those notes to put the renderer back. The overrides sit in the
 * material's own state table, which calls back on writes so that the shader ids follow the shader
 * states. An identity hashed from textures and overrides is built on first use and kept until it
 * is set back to 0.
 */
#include "Code/Render/OZMaterial.h"

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZShaderVariableDict.h"
#include "Code/Render/OZTexture.h"

#include <algorithm>
#include <string>

OZMaterial* gpLayerMaterial = nullptr;

namespace {

constexpr unsigned kUnset = OZRenderStateMgr::kUnset;

/// The value GL itself starts with, for the states the renderer's reset may
/// leave unset; kUnset where no value of the state describes GL's start (the
/// stencil mode, the unused state, the shaders).
constexpr unsigned kGLInitialValue[OZRenderState::MaterialCount] = {
    0,           // front face: counter-clockwise
    0xFFFFFFFFu, // global colour: white
    0,           // clear colour: transparent black
    0x3F800000u, // clear depth: 1.0f
    0,           // face culling off
    1,           // depth write on
    0,           // all colour channels
    1,           // stencil write on
    0,           // blending off
    1,           // one, zero
    0,           // depth test off
    1,           // less
    0,           // scissor test off
    kUnset,      // not used
    0,           // stencil test off
    kUnset,      // stencil mode
    kUnset,      // vertex shader
    kUnset,      // pixel shader
};

} // namespace

OZMaterial* OZMaterial::Create()
{
    return new OZMaterial();
}

OZMaterial* OZMaterial::CreateWithTexture(OZTexture* texture)
{
    OZMaterial* material = Create();
    material->InitWithTexture(texture);
    material->ReleaseLater();
    return material;
}

OZMaterial::OZMaterial() : mRenderStates(false)
{
    mRenderStates.SetDelegate(this);
    // The hash of an empty text is what GetRenderStateHash works out for a table with no override
    // set, so the two agree from the start.
    mRenderStateHash = OZHashBytes("", 0);
}

OZMaterial::~OZMaterial()
{
    // Cleanup has run when the count reached 0; a material deleted directly
    // gives its textures and variables back here.
    Cleanup();
    // The table is a member and outlives this body, so it must not keep a pointer to a material
    // that is being destroyed.
    mRenderStates.SetDelegate(nullptr);
}

// May run twice, by count and again from the destructor: the first run empties both lists, so the
// second finds nothing to give back.
void OZMaterial::Cleanup()
{
    for (auto& entry : mShaderVariables) {
        delete entry.second;
    }
    mShaderVariables.Clear();
    ReleaseTextures();
}

// Textures, colours and the overrides themselves stay as they are; an initialiser called again
// therefore appends to the textures already held.
void OZMaterial::ResetForInit()
{
    mVertexShaderId = 0;
    mPixelShaderId = 0;
    mRenderStates.SetDelegate(this);
    mId = 0;
    mUseLayerMaterial = true;
}

// Takes over a count the caller already has and adds none itself. The opaque flag follows the
// texture held last: an RGB 565 one sets it, and a following one with alpha clears it.
void OZMaterial::HoldTexture(OZTexture* texture)
{
    mTextures.Append(texture);
    mOpaque = IsOpaqueFormat(texture->GetFormat());
}

void OZMaterial::InitWithTextureName(const OZString& name)
{
    ResetForInit();
    if (name.empty()) {
        if (mTextures.IsEmpty()) {
            mOpaque = true;
        }
        return;
    }
    // The new texture's first count passes straight to the material, so there is no Retain here as
    // there is in InitWithTexture.
    OZTexture* texture = new OZTexture();
    texture->InitWithName(name);
    HoldTexture(texture);
}

void OZMaterial::InitWithTexture(OZTexture* texture)
{
    ResetForInit();
    if (texture == nullptr) {
        if (mTextures.IsEmpty()) {
            mOpaque = true;
        }
        return;
    }
    texture->Retain();
    HoldTexture(texture);
}

void OZMaterial::AddTexture(OZTexture* texture)
{
    if (texture == nullptr) {
        OZLogError("A material was given no texture to add");
        return;
    }
    // Retained before the others go: the texture may be one of them, held only here.
    texture->Retain();
    ReleaseTextures();
    HoldTexture(texture);
}

void OZMaterial::ReleaseTextures()
{
    OZArray<OZTexture*> textures;
    // The member list is emptied before the first Release, so code reached from a release can't
    // find a texture that has already been given up.
    std::swap(textures, mTextures);
    for (OZTexture* texture : textures) {
        texture->Release();
    }
}

void OZMaterial::AppendTexture(OZTexture* texture)
{
    if (texture != nullptr) {
        texture->Retain();
        mTextures.Append(texture);
    }
}

bool OZMaterial::RemoveTexture(OZTexture* texture)
{
    // The texture is released only if it was found in the list, which keeps its count in step with
    // the material's holds.
    if (texture == nullptr || !mTextures.Remove(texture)) {
        return false;
    }
    texture->Release();
    return true;
}

OZTexture* OZMaterial::GetTexture(size_t index) const
{
    if (mTextures.IsEmpty()) {
        return nullptr;
    }
    // With two textures, index 1 and index 5 both give the second one.
    return index < mTextures.Size() ? mTextures[index] : mTextures.Back();
}

void OZMaterial::SetColor(const OZColor& color)
{
    mColors.Clear();
    mColors.Append(color);
}

void OZMaterial::SetShaderVariables(uint32_t shaderId, OZShaderVariableDict* variables)
{
    OZShaderVariableDict* old = mShaderVariables.Get(shaderId, nullptr);
    // Filing the same dictionary again must stop here; going on would delete it and then store the
    // dangling pointer.
    if (old == variables) {
        return;
    }
    delete old;
    if (variables != nullptr) {
        mShaderVariables.Set(shaderId, variables);
    } else {
        mShaderVariables.Remove(shaderId);
    }
    // ComputeId hashes the address or the textures depending on whether variables exist, so the
    // kept identity no longer holds.
    mId = 0;
}

OZShaderVariableDict* OZMaterial::GetShaderVariables(uint32_t shaderId) const
{
    return mShaderVariables.Get(shaderId, nullptr);
}

void OZMaterial::Begin()
{
    if (gpRenderer == nullptr) {
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    OZRenderStateMgr& states = *renderer.mpStates;

    // Textures past the second are held but not bound. Without textures the loop doesn't run and
    // the material's colour isn't applied.
    const int units = static_cast<int>(std::min<size_t>(mTextures.Size(), kMaxTextureUnits));
    for (int i = 0; i < units; ++i) {
        if (i == 0) {
            if (mColors.IsEmpty()) {
                states.SetGlobalColorBytes(255, 255, 255, 255);
            } else {
                const OZColor& color = mColors[0];
                states.SetGlobalColorBytes(color.r, color.g, color.b, 255);
            }
        } else {
            states.SetState(OZRenderState::ActiveTexture, static_cast<unsigned>(i));
        }
        mTextures[i]->Bind();
    }
    // Unit 0 is made active again, so that texture calls made during the draw don't land on the
    // last unit bound.
    if (units >= 2) {
        states.SetState(OZRenderState::ActiveTexture, 0);
    }

    // Only the states and shader ids come from the source; the variables further down are this
    // material's own, looked up under the source's shader ids.
    const OZMaterial& source = (mUseLayerMaterial && gpLayerMaterial != nullptr) ? *gpLayerMaterial : *this;
    const OZRenderStateMgr& applied = source.mRenderStates;
    // The renderer's table is written through (it stays a true record of GL), so
    // its values before are kept here for End.
    for (int i = 0; i < OZRenderState::MaterialCount; ++i) {
        const unsigned value = applied.GetState(i);
        // Must be read before ApplyToRenderer overwrites the table. With depth write at 1 in the
        // renderer and an override of 0, the state counts as changed and 1 is kept; an override of
        // 1 changes nothing, and End skips it.
        mChanged[i] = value != kUnset && states.GetState(i) != value;
        mPrevious[i] = states.GetState(i);
    }
    applied.ApplyToRenderer();
    mpApplied = &applied;

    const uint32_t vertexShader = source.mVertexShaderId;
    const uint32_t pixelShader = source.mPixelShaderId;
    if (vertexShader != 0) {
        if (const OZShaderVariableDict* variables = mShaderVariables.Get(vertexShader, nullptr)) {
            renderer.mpVertexShaderVars = variables;
        }
    }
    if (pixelShader != 0) {
        if (const OZShaderVariableDict* variables = mShaderVariables.Get(pixelShader, nullptr)) {
            renderer.mpPixelShaderVars = variables;
        }
    }
}

void OZMaterial::End()
{
    if (gpRenderer == nullptr) {
        return;
    }
    OZRenderer& renderer = *gpRenderer;
    OZRenderStateMgr& states = *renderer.mpStates;

    if (!mTextures.IsEmpty()) {
        states.SetGlobalColor(0xFFFFFFFFu);
        // The units are counted afresh, so the texture list has to stay the same between Begin and
        // End; a lent texture is to be removed after End.
        const int units = static_cast<int>(std::min<size_t>(mTextures.Size(), kMaxTextureUnits));
        for (int i = 1; i < units; ++i) {
            states.SetState(OZRenderState::ActiveTexture, static_cast<unsigned>(i));
            states.SetState(OZRenderState::Texturing0 + i, 0);
        }
        states.SetState(OZRenderState::ActiveTexture, 0);
    }

    // Null when Begin has not run since the last End, in which case there are no states to
    // restore.
    if (mpApplied != nullptr) {
        for (int i = 0; i < OZRenderState::MaterialCount; ++i) {
            if (!mChanged[i]) {
                continue;
            }
            mChanged[i] = false;
            // A state the renderer had no value for goes back to GL's own start
            // where one describes it; otherwise the table keeps the applied value,
            // which is what GL holds.
            const unsigned previous = mPrevious[i] != kUnset ? mPrevious[i] : kGLInitialValue[i];
            // For the colour, a value equal to kUnset is still written, because any 32 bits are a
            // real colour there.
            if (previous != kUnset || i == OZRenderState::GlobalColor) {
                states.SetState(i, previous);
            }
        }
        mpApplied = nullptr;
    }

    renderer.mpVertexShaderVars = nullptr;
    renderer.mpPixelShaderVars = nullptr;
}

uint32_t OZMaterial::GetId()
{
    // 0 marks an identity not worked out yet. Should a hash come out as 0, it is simply computed
    // again on each call, with the same result.
    if (mId == 0) {
        ComputeId();
    }
    return mId;
}

void OZMaterial::ComputeId()
{
    std::string text;
    if (!mShaderVariables.IsEmpty()) {
        // Such materials never share a key.
        text = std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    } else {
        // A texture with handle 7 that clamps in S but not in T and samples nearest adds "7_10_n";
        // one clamped both ways and not nearest adds just "7". The order of the textures counts,
        // and colours play no part.
        for (const OZTexture* texture : mTextures) {
            text += std::to_string(texture->GetHandle());
            if (!(texture->mClampS && texture->mClampT)) {
                text += '_';
                text += texture->mClampS ? '1' : '0';
                text += texture->mClampT ? '1' : '0';
            }
            if (texture->IsNearest()) {
                text += "_n";
            }
        }
        text += std::to_string(GetRenderStateHash());
    }
    mId = OZHashBytes(text.data(), text.size());
}

uint32_t OZMaterial::GetRenderStateHash()
{
    if (mRenderStates.IsDirty()) {
        mRenderStates.SetDirty(false);
        std::string text;
        // Set states go in as index followed by value, in index order: state 4 at 0 and state 10
        // at 1 give "40101". Unset states add nothing.
        const OZArray<unsigned>& values = mRenderStates.GetValues();
        for (size_t i = 0; i < values.Size(); ++i) {
            if (values[i] != kUnset) {
                text += std::to_string(static_cast<int>(i));
                text += std::to_string(static_cast<int>(values[i]));
            }
        }
        mRenderStateHash = OZHashBytes(text.data(), text.size());
    }
    return mRenderStateHash;
}

void OZMaterial::OnRenderStateChanged(int index, const unsigned* value)
{
    if (index != OZRenderState::VertexShader && index != OZRenderState::PixelShader) {
        return;
    }
    // The state's value is a number the renderer turns into a shader key; the key's hash is the id
    // under which SetShaderVariables files variables. An unset state gives 0, which Begin takes as
    // no shader chosen.
    const uint32_t id = *value == kUnset ? 0 : OZRenderer::GetShaderKey(static_cast<int>(*value)).GetHash();
    if (index == OZRenderState::VertexShader) {
        mVertexShaderId = id;
    } else {
        mPixelShaderId = id;
    }
}

bool OZMaterial::IsOpaqueFormat(int format)
{
    // Formats outside these three count as having transparency, which also decides the pass a mesh
    // part is drawn in.
    return format == OZTextureFormat::Luminance8 || format == OZTextureFormat::RGB888 ||
           format == OZTextureFormat::RGB565;
}
