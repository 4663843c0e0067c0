/*
 * Stores render states by index and passes each accepted write to a delegate. The setters go
 * through SetState, which drops writes of an equal value unless forced. ApplyToRenderer replays
 * one table into the renderer's, where the same comparison filters out what is already set.
 */
#include "Code/Render/OZRenderStateMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZRenderer.h"

OZRenderStateMgr::OZRenderStateMgr(bool full)
{
    // A material's table is the front part of the full one, so an index means the same state in
    // both.
    mValues.Resize(full ? OZRenderState::Count : OZRenderState::MaterialCount, kUnset);
}

bool OZRenderStateMgr::SetState(int index, unsigned value, bool force)
{
    if (index < 0 || static_cast<size_t>(index) >= mValues.Size()) {
        OZLogError("Render state %d is outside a table of %zu states", index, mValues.Size());
        return false;
    }
    if (!force && mValues[index] == value) {
        return false;
    }
    // The table is sized only in the constructor, so the address given to the delegate below stays
    // valid.
    mValues[index] = value;
    mDirty = true;
    if (mpDelegate != nullptr) {
        mpDelegate->OnRenderStateChanged(index, &mValues[index]);
    }
    return true;
}

bool OZRenderStateMgr::SetStateFlag(int index, uint8_t flag, bool force)
{
    return SetState(index, flag, force);
}

unsigned OZRenderStateMgr::GetState(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mValues.Size()) {
        return kUnset;
    }
    return mValues[index];
}

void OZRenderStateMgr::MarkAllUnset()
{
    for (unsigned& value : mValues) {
        value = kUnset;
    }
}

void OZRenderStateMgr::SetGlobalColorBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // Bytes 0x11, 0x22, 0x33, 0x44 pack to 0x44332211. The casts come before the shifts because an
    // alpha of 128 or more would overflow a signed int.
    unsigned rgba = static_cast<unsigned>(red) | static_cast<unsigned>(green) << 8 | static_cast<unsigned>(blue) << 16 |
                    static_cast<unsigned>(alpha) << 24;
    SetState(OZRenderState::GlobalColor, rgba);
}

void OZRenderStateMgr::SetTextureUnitValue(unsigned value)
{
    // Only the two real units have a slot; an unset unit writes nothing.
    unsigned unit = GetState(OZRenderState::ActiveTexture);
    // A material's table has no ActiveTexture entry, so GetState answers the unset marker and
    // nothing is written.
    if (unit <= 1) {
        SetState(OZRenderState::TextureUnitValue0 + static_cast<int>(unit), value);
    }
}

void OZRenderStateMgr::SetVertexShader(const OZString& name)
{
    int index = OZRenderer::GetShaderIndex(name);
    if (index >= 0) {
        SetState(OZRenderState::VertexShader, static_cast<unsigned>(index));
    }
}

void OZRenderStateMgr::SetPixelShader(const OZString& name)
{
    int index = OZRenderer::GetShaderIndex(name);
    if (index >= 0) {
        SetState(OZRenderState::PixelShader, static_cast<unsigned>(index));
    }
}

void OZRenderStateMgr::ApplyToRenderer() const
{
    // Copying the renderer's table onto itself would change nothing.
    if (gpRenderer == nullptr || gpRenderer->mpStates.get() == this) {
        return;
    }
    OZRenderStateMgr& target = *gpRenderer->mpStates;
    for (size_t i = 0; i < mValues.Size() && i < target.GetCount(); ++i) {
        // An unset entry leaves the renderer's state as earlier drawing left it.
        if (mValues[i] != kUnset) {
            target.SetState(static_cast<int>(i), mValues[i]);
        }
    }
}
