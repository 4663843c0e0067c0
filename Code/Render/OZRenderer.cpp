/*
 * Drives GL through a table of states: setters write to mpStates, which reports accepted changes
 * back to the renderer as its delegate. It also keeps the process-wide shader-name registry,
 * gathers the screen area touched by draws between BeginDrawnArea and EndDrawnArea, and holds the
 * list of assets that must survive a context change. After such a change RecreateAssets forgets
 * the recorded states, then rebuilds pixel textures, then assets, and then announces the new
 * context.
 */
#include "Code/Render/OZRenderer.h"

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZSet.h"
#include "Code/Render/OZDebugDraw.h"
#include "Code/Render/OZIRenderAsset.h"
#include "Code/Render/OZTextBatch.h"

#include <mutex>

// The destructor clears this, but the constructor does not set it; whoever creates the renderer
// does.
OZRenderer* gpRenderer = nullptr;

namespace {

/// The process-wide shader-name registry: names and keys in registration order
/// and the index of each key. It outlives every renderer. Materials may register
/// names on the loading thread while the main thread draws, hence the lock.
struct ShaderNameRegistry {
    std::mutex mLock;
    // Parallel to mKeys: entry i of both belongs to shader i. Nothing is removed, so an index once
    // handed out keeps its meaning.
    OZArray<OZString> mNames;
    OZArray<OZHashKey> mKeys;
    OZDictionary<OZHashKey, int> mIndices;
    /// Names refused because the registry was full; each is logged once.
    OZSet<OZHashKey> mRefused;
};

ShaderNameRegistry& Registry()
{
    // Left undestroyed, so lookups still work while other statics are torn down.
    static ShaderNameRegistry* registry = new ShaderNameRegistry;
    return *registry;
}

// Belongs to the process rather than a renderer, so a later renderer finds it already installed.
OZRenderer::PixelTextureRecreator sPixelTextureRecreator = nullptr;

} // namespace

int OZRenderer::GetShaderIndex(const OZString& name)
{
    OZHashKey key(name);
    ShaderNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mLock);
    // Looked up before the size test, so names already registered still resolve once the registry
    // is full.
    if (const int* index = registry.mIndices.FindValue(key)) {
        return *index;
    }
    // A program key keeps each shader index in 8 bits: a 257th name would
    // alias another's programs, so it is refused.
    if (registry.mNames.Size() >= static_cast<size_t>(kMaxShaderNames)) {
        if (registry.mRefused.Insert(key)) {
            OZLogError("Shader \"%s\" not registered: the registry already holds %d names", name.c_str(),
                       kMaxShaderNames);
        }
        return -1;
    }
    // The size before appending is the new index: the third name gets 2.
    int index = static_cast<int>(registry.mNames.Size());
    registry.mNames.Append(name);
    registry.mKeys.Append(key);
    registry.mIndices.Insert(key, index);
    return index;
}

OZString OZRenderer::GetShaderName(int index)
{
    ShaderNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mLock);
    if (index < 0 || static_cast<size_t>(index) >= registry.mNames.Size()) {
        return OZString();
    }
    // Returned as a copy made under the lock; a reference could dangle when another thread's
    // registration grows the array.
    return registry.mNames[index];
}

OZHashKey OZRenderer::GetShaderKey(int index)
{
    ShaderNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mLock);
    if (index < 0 || static_cast<size_t>(index) >= registry.mKeys.Size()) {
        return OZHashKey::Null;
    }
    return registry.mKeys[index];
}

int OZRenderer::GetShaderCount()
{
    ShaderNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mLock);
    return static_cast<int>(registry.mNames.Size());
}

void OZRenderer::SetPixelTextureRecreator(PixelTextureRecreator recreator)
{
    sPixelTextureRecreator = recreator;
}

OZRenderer::OZRenderer() : mpStates(new OZRenderStateMgr(true)), mViewport(gPlatformSettings.GetScreenRect())
{
    mpStates->SetDelegate(this);
    gpTransformRenderer = this;
    gpDebugDrawer = OZDebugDraw::GetDrawer();
}

void OZRenderer::BeginDrawnArea()
{
    mCollectingArea = true;
    mDrawnArea = OZDrawnArea();
    // A box announced before collecting began must not be taken for the first draw.
    mNextDraw = NextDraw::Unknown;
}

OZDrawnArea OZRenderer::EndDrawnArea()
{
    if (!mCollectingArea) {
        return OZDrawnArea();
    }
    mCollectingArea = false;
    mNextDraw = NextDraw::Unknown;
    return mDrawnArea;
}

void OZRenderer::SetNextDrawBox(const OZVector3& low, const OZVector3& high)
{
    // Describes one draw only; NoteDraw uses it up.
    mNextDraw = NextDraw::Box;
    mNextLow = low;
    mNextHigh = high;
}

void OZRenderer::SetNextDrawEmpty()
{
    mNextDraw = NextDraw::Empty;
}

void OZRenderer::NoteDraw(const OZMatrix4* projection, const OZMatrix4* modelView)
{
    // Taken and reset before any return, so a description cannot leak to a later draw even when no
    // area is being collected.
    const NextDraw next = mNextDraw;
    mNextDraw = NextDraw::Unknown;
    if (!mCollectingArea || next == NextDraw::Empty) {
        return;
    }
    // Without a box or both matrices the extent cannot be worked out, so the area records an
    // unknown draw instead of leaving it out.
    if (next == NextDraw::Unknown || projection == nullptr || modelView == nullptr) {
        mDrawnArea.AddUnknown();
        return;
    }
    mDrawnArea.AddBox(mNextLow, mNextHigh, *projection, *modelView, mViewport);
}

OZRenderer::~OZRenderer()
{
    // Compared first, so that destroying an old renderer leaves the pointer alone if a newer one
    // has taken its place.
    if (gpRenderer == this) {
        gpRenderer = nullptr;
    }
    if (gpTransformRenderer == this) {
        gpTransformRenderer = nullptr;
    }
    if (gpDebugDrawer == OZDebugDraw::GetDrawer()) {
        gpDebugDrawer = nullptr;
    }
    // The assets belong to their owners, who delete them.
    mRenderAssets.Clear();
    OZTextBatch::DeleteAll(mTextBatches);
}

void OZRenderer::LoadCamera(const OZMatrix4& projection, const OZMatrix4& view)
{
    // The mode selects the stack that LoadMatrix fills, so each switch must precede its load.
    // Model-view stays selected afterwards.
    SetMatrixMode(OZMatrixStack::Projection);
    LoadMatrix(projection);
    SetMatrixMode(OZMatrixStack::ModelView);
    LoadMatrix(view);
}

void OZRenderer::LoadCamera2D(float width, float height)
{
    OZMatrix4 projection;
    // Maps x from 0..width to -1..1 and y from 0..height to 1..-1, putting the origin at the top
    // left. At width 800, x = 400 gives 400 * 2 / 800 - 1 = 0. Neither size may be zero.
    projection[0] = 2.0f / width;
    projection[5] = -2.0f / height;
    projection[10] = -1.0f;
    projection[12] = -1.0f;
    projection[13] = 1.0f;
    LoadCamera(projection, OZMatrix4::Identity);
}

void OZRenderer::SetMatrixMode(int stack)
{
    mpStates->SetState(OZRenderState::MatrixMode, static_cast<unsigned>(stack));
}

void OZRenderer::SetScissorTest(bool enabled)
{
    mpStates->SetScissorTest(enabled);
}

void OZRenderer::SetArrayBuffer(unsigned name)
{
    mpStates->SetState(OZRenderState::ArrayBuffer, name);
}

void OZRenderer::SetElementBuffer(unsigned name)
{
    mpStates->SetState(OZRenderState::ElementBuffer, name);
}

void OZRenderer::SetBlendPass(int pass)
{
    // Other pass numbers leave the states untouched.
    if (pass != 0 && pass != 1) {
        return;
    }
    bool transparent = pass == 1;
    mpStates->SetBlend(transparent);
    mpStates->SetDepthTest(true);
    // Transparent surfaces are tested against depth but do not write it, so they cannot hide what
    // is drawn behind them later.
    mpStates->SetDepthWrite(!transparent);
    mpStates->SetStateFlag(OZRenderState::StencilWrite, 0);
}

void OZRenderer::BindTexture(unsigned name, OZTextureFormat format)
{
    // The table must not record a binding made in the loading context: a later bind of the same
    // name for drawing would look unchanged and be skipped.
    if (IsLoadingContextCurrent()) {
        BindTextureUntracked(name);
        return;
    }
    // An unset active unit counts as unit 0. With unit 1 the three writes go to states 29, 31 and
    // 35.
    int unit = mpStates->GetState(OZRenderState::ActiveTexture) == 1 ? 1 : 0;
    mpStates->SetStateFlag(OZRenderState::Texturing0 + unit, 1);
    mpStates->SetState(OZRenderState::Texture0 + unit, name);
    mpStates->SetState(OZRenderState::TextureFormat0 + unit, static_cast<unsigned>(format));
}

void OZRenderer::AddRenderAsset(OZIRenderAsset* asset)
{
    // The list does not own the asset or check for duplicates, so callers add it once and remove
    // it before it dies.
    if (asset != nullptr) {
        mRenderAssets.Append(asset);
    }
}

void OZRenderer::RemoveRenderAsset(OZIRenderAsset* asset)
{
    mRenderAssets.Remove(asset);
}

void OZRenderer::ResetContext()
{
    InvalidateAssets();
    RecreateAssets();
}

void OZRenderer::RecreateAssets()
{
    // A new context starts from GL's defaults, so the old record is dropped before anything is
    // made; otherwise writes equal to it would be skipped.
    ResetStates();
    // Must precede the assets, because a render target attaches its texture's new name to its
    // framebuffer.
    RecreatePixelTextures();
    // By index: an asset may add another while it is made again.
    for (size_t i = 0; i < mRenderAssets.Size(); ++i) {
        mRenderAssets[i]->Recreate();
    }
    if (gpMessageMgr != nullptr) {
        // Posted after the loop, so handlers find the assets already rebuilt.
        gpMessageMgr->PostMessage(OZMsg::ContextCreated(), nullptr, OZMessageMgr::Immediate);
        gpMessageMgr->PostMessage(OZMsg::ContextCreationComplete(), nullptr, OZMessageMgr::Immediate);
    }
    AfterGLOperation();
}

void OZRenderer::RecreatePixelTextures()
{
    if (sPixelTextureRecreator != nullptr) {
        sPixelTextureRecreator(*this);
    }
}

void OZRenderer::DebugReportAssets()
{
    for (size_t i = 0; i < mRenderAssets.Size(); ++i) {
        mRenderAssets[i]->DebugReport();
    }
}

void OZRenderer::InvalidateAssets()
{
    for (size_t i = 0; i < mRenderAssets.Size(); ++i) {
        mRenderAssets[i]->Invalidate();
    }
}

void OZRenderer::ResetStates()
{
    // Changes only the record and makes no GL call; the next write of each state then goes
    // through.
    mpStates->MarkAllUnset();
}
