/*
 * Keeps the registered draw objects in an opaque and a transparent list, groups sprites into
 * batches by draw state, and draws everything layer by layer. Batches are filed in mBatches under
 * their state's hash, with further ones of the same hash in mUnfiledBatches. A frame drops empty
 * batches, then gathers each layer's visible objects into temporary lists, draws the opaque ones,
 * and sorts and draws the transparent ones. Those lists are published through ActiveLists, so that
 * RemoveDrawObject can null an entry in the middle of a draw. The manager deletes its batches,
 * layers and child managers, but only detaches other objects.
 */
#include "Code/Render/OZBaseDrawMgr.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZBaseDrawBatch.h"
#include "Code/Render/OZCustomDrawObject.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZIndexBuffer.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"

#include <algorithm>
#include <vector>

// One layer's objects for a single render or prepare, gathered anew each time, so that registering
// or removing objects during a draw does not disturb the loops.
struct OZBaseDrawMgr::LayerLists {
    OZArray<OZDrawObject*> mOpaque;
    OZArray<OZDrawObject*> mTransparent;
};

namespace {

// The per-layer lists being drawn or prepared, by any manager. An object removed
// meanwhile is nulled in them, so that a draw deleting an object (its own or
// another's) never reaches a deleted object.
std::vector<OZArray<OZDrawObject*>*>& ActiveLists()
{
    static std::vector<OZArray<OZDrawObject*>*> lists;
    return lists;
}

// Publishes a list in ActiveLists for as long as the scope lives. The list must outlive the scope,
// so it is declared first. The destructor looks its entry up by address, so scopes of nested
// renders may be open at once.
class ActiveScope {
public:
    explicit ActiveScope(OZArray<OZDrawObject*>& list) : mList(list) { ActiveLists().push_back(&list); }
    ~ActiveScope()
    {
        auto& lists = ActiveLists();
        lists.erase(std::find(lists.begin(), lists.end(), &mList));
    }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

private:
    OZArray<OZDrawObject*>& mList;
};

// Entries are nulled rather than erased, because a loop further up the stack may be indexing the
// list and would skip an object if the later ones moved down.
void ForgetWhileActive(OZDrawObject* object)
{
    for (OZArray<OZDrawObject*>* list : ActiveLists()) {
        for (OZDrawObject*& entry : *list) {
            if (entry == object) {
                entry = nullptr;
            }
        }
    }
}

// Needed before a sort, whose comparison dereferences each entry. The order of the remaining
// objects is kept.
void DropNulls(OZArray<OZDrawObject*>& list)
{
    OZArray<OZDrawObject*> kept;
    for (OZDrawObject* object : list) {
        if (object != nullptr) {
            kept.Append(object);
        }
    }
    list = kept;
}

// A draw state, when there is one, overrides the object's own flag.
bool OpaqueFlagOf(const OZDrawObject& object)
{
    const OZDrawState* state = object.GetDrawState();
    return state != nullptr ? state->IsOpaque() : object.IsOpaque();
}

} // namespace

OZBaseDrawMgr::OZBaseDrawMgr(float depth)
    : OZDrawObject(nullptr, depth), mpDefaultLayer(new OZDrawLayer(OZDrawObject::DefaultLayer(), nullptr))
{
    // Without a message manager nothing is registered, and mListening keeps the destructor from
    // removing a listener that was never added.
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::ContextCreationComplete(),
                                  OZMakeCallback(this, &OZBaseDrawMgr::OnContextCreationComplete));
        mListening = true;
    }
}

OZBaseDrawMgr::~OZBaseDrawMgr()
{
    // Told while still whole, so that a parent can drop it from its children.
    if (OZIDrawObjectOwner* owner = GetOwner()) {
        // Cleared before the call, so that the parent's RemoveDrawObject finds no owner to reset
        // and just drops its references to this manager.
        SetOwner(nullptr);
        owner->RemoveDrawObject(this);
    }
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::ContextCreationComplete(), this);
    }
    // The batches are copied out and both containers emptied before anything is deleted, so no
    // lookup can return a batch that is already gone.
    OZArray<OZBaseDrawBatch*> batches;
    for (auto& entry : mBatches) {
        if (entry.second != nullptr) {
            batches.Append(entry.second);
        }
    }
    mBatches.Clear();
    batches.AppendAll(mUnfiledBatches);
    mUnfiledBatches.Clear();
    for (OZBaseDrawBatch* batch : batches) {
        // Unregistering first clears the batch's owner and its list entries, so that no pointer to
        // it remains here after the delete.
        RemoveDrawObject(batch);
        delete batch;
    }
    OZArray<OZBaseDrawMgr*> children;
    // The children are swapped out and lose their owner first. Otherwise each child's destructor
    // would call RemoveDrawObject here while the loop runs.
    std::swap(children, mChildMgrs);
    for (OZBaseDrawMgr* child : children) {
        child->SetOwner(nullptr);
        delete child;
    }
    mLayers.DeleteAll();
    for (OZMaterial* material : mPostProcessMaterials) {
        // Gives back the reference taken by AddPostProcessMaterial.
        material->Release();
    }
    mPostProcessMaterials.Clear();
    delete mpDefaultLayer;
    mpDefaultLayer = nullptr;
    // Objects outliving their manager must not tell it about their end.
    for (OZArray<OZDrawObject*>* list : {&mOpaqueObjects, &mTransparentObjects}) {
        for (OZDrawObject* object : *list) {
            ForgetWhileActive(object);
            object->SetOwner(nullptr);
        }
        list->Clear();
    }
}

// The flag is read once, here, and picks the list; changing it later does not move the object.
// There is no check for duplicates, so an object must be added only once or it is drawn twice.
// Null is ignored.
void OZBaseDrawMgr::AddDrawObject(OZDrawObject* object)
{
    if (object == nullptr) {
        return;
    }
    object->SetOwner(this);
    (OpaqueFlagOf(*object) ? mOpaqueObjects : mTransparentObjects).Append(object);
}

void OZBaseDrawMgr::RemoveDrawObject(OZDrawObject* object)
{
    if (object == nullptr) {
        return;
    }
    // The list of its flag first; the other too, so that an object whose flag
    // changed while registered is never left behind as a dangling entry.
    const bool opaque = OpaqueFlagOf(*object);
    if (!(opaque ? mOpaqueObjects : mTransparentObjects).Remove(object)) {
        (opaque ? mTransparentObjects : mOpaqueObjects).Remove(object);
    }
    // A child manager is a draw object too and arrives here from its own destructor. It sits in
    // mChildMgrs, not in the two lists, unless it was also added as an object.
    for (size_t i = 0; i < mChildMgrs.Size(); ++i) {
        if (static_cast<OZDrawObject*>(mChildMgrs[i]) == object) {
            mChildMgrs.Erase(i);
            break;
        }
    }
    ForgetWhileActive(object);
    // An object that has meanwhile been given to another owner keeps that owner.
    if (object->GetOwner() == this) {
        object->SetOwner(nullptr);
    }
}

// Returns the batch filed under the state's hash, or makes, files and registers one. It does not
// ask whether the batch has room; that is left to GetBatchWithRoom. Null gives null.
OZBaseDrawBatch* OZBaseDrawMgr::GetBatchForState(OZDrawState* state)
{
    if (state == nullptr) {
        return nullptr;
    }
    const int key = static_cast<int>(state->GetHash());
    if (OZBaseDrawBatch* batch = mBatches.Get(key, nullptr)) {
        return batch;
    }
    OZBaseDrawBatch* batch = CreateBatch(state);
    mBatches.Set(key, batch);
    AddDrawObject(batch);
    return batch;
}

// Tries the filed batch, then the further ones of the same hash, and makes a new one only when
// none has room. For example, a filed batch with 65,534 vertices and no freed run of four cannot
// take a quad, so the quad goes to an unfiled batch. A count below 1 or above the limit gets the
// filed batch, since a new batch would not help either.
OZBaseDrawBatch* OZBaseDrawMgr::GetBatchWithRoom(OZDrawState* state, int vertexCount)
{
    OZBaseDrawBatch* filed = GetBatchForState(state);
    if (filed == nullptr || filed->HasRoomFor(vertexCount) || vertexCount < 1 ||
        vertexCount > OZIndexBuffer::kMaxVertices) {
        return filed;
    }
    const uint32_t key = state->GetHash();
    for (OZBaseDrawBatch* batch : mUnfiledBatches) {
        if (batch->GetDrawState()->GetHash() == key && batch->HasRoomFor(vertexCount)) {
            return batch;
        }
    }
    OZBaseDrawBatch* batch = CreateBatch(state);
    mUnfiledBatches.Append(batch);
    AddDrawObject(batch);
    return batch;
}

size_t OZBaseDrawMgr::GetBatchCount() const
{
    size_t count = mUnfiledBatches.Size();
    for (const auto& entry : mBatches) {
        if (entry.second != nullptr) {
            ++count;
        }
    }
    return count;
}

// The sprite makers below cast the result to OZSprite::Batch without a check, so the vertex type
// here must stay the one sprites use.
OZBaseDrawBatch* OZBaseDrawMgr::CreateBatch(OZDrawState* state)
{
    return new OZTypedDrawBatch<OZVertex>(state);
}

// Takes ownership: the destructor deletes the added layers. Their order here is the order in which
// they are drawn.
void OZBaseDrawMgr::AddDrawLayer(OZDrawLayer* layer)
{
    if (layer != nullptr) {
        mLayers.Append(layer);
    }
}

// Keys are compared by hash alone. The default layer is tested first, so an added layer with its
// key is never returned. An unknown key gives null.
OZDrawLayer* OZBaseDrawMgr::FindDrawLayer(const OZHashKey& key) const
{
    if (key.GetHash() == OZDrawObject::DefaultLayer().GetHash()) {
        return mpDefaultLayer;
    }
    for (OZDrawLayer* layer : mLayers) {
        if (layer->GetKey().GetHash() == key.GetHash()) {
            return layer;
        }
    }
    return nullptr;
}

// Appends the layer's visible objects, the children's before the manager's own, which is also how
// ties in the transparent sort end up. A hidden child hides all it holds. The walk goes one level
// deep: a child's own child managers are not entered. With ownOpaque false the manager's own
// opaque objects are left out.
void OZBaseDrawMgr::CollectLayer(const OZDrawLayer& layer, bool ownOpaque, LayerLists& lists) const
{
    const OZHashKey& key = layer.GetKey();
    for (const OZBaseDrawMgr* child : mChildMgrs) {
        if (!child->IsVisible()) {
            continue;
        }
        for (OZDrawObject* object : child->mOpaqueObjects) {
            if (object->IsInLayer(key) && object->IsVisible()) {
                lists.mOpaque.Append(object);
            }
        }
        for (OZDrawObject* object : child->mTransparentObjects) {
            if (object->IsInLayer(key) && object->IsVisible()) {
                lists.mTransparent.Append(object);
            }
        }
    }
    if (ownOpaque) {
        for (OZDrawObject* object : mOpaqueObjects) {
            if (object->IsInLayer(key) && object->IsVisible()) {
                lists.mOpaque.Append(object);
            }
        }
    }
    for (OZDrawObject* object : mTransparentObjects) {
        if (object->IsInLayer(key) && object->IsVisible()) {
            lists.mTransparent.Append(object);
        }
    }
}

// Must follow the same rules as CollectLayer, one level of children included, or its answer would
// no longer match what a render draws.
bool OZBaseDrawMgr::HasVisibleObjects(const OZHashKey& layerKey) const
{
    // The objects CollectLayer would gather for the layer.
    const auto anyIn = [&layerKey](const OZArray<OZDrawObject*>& objects) {
        for (const OZDrawObject* object : objects) {
            if (object->IsInLayer(layerKey) && object->IsVisible()) {
                return true;
            }
        }
        return false;
    };
    for (const OZBaseDrawMgr* child : mChildMgrs) {
        if (child->IsVisible() && (anyIn(child->mOpaqueObjects) || anyIn(child->mTransparentObjects))) {
            return true;
        }
    }
    return anyIn(mOpaqueObjects) || anyIn(mTransparentObjects);
}

// Draws the added layers in order and the default layer last, then runs the post-process materials
// on the default layer's target. Empty batches go first, so none of them is gathered into a
// layer's lists.
void OZBaseDrawMgr::Render(int clearMode)
{
    RemoveEmptyBatches(true);
    // Copied: a draw may add layers; they take part from the next render.
    const OZArray<OZDrawLayer*> layers = mLayers;
    for (OZDrawLayer* layer : layers) {
        if (!layer->IsSkipped()) {
            RenderLayer(*layer, clearMode);
        }
    }
    RenderLayer(*mpDefaultLayer, clearMode);
    // The check also guards &materials[0], which needs at least one element.
    if (!mPostProcessMaterials.IsEmpty()) {
        const OZArray<OZMaterial*> materials = mPostProcessMaterials;
        OZDrawTarget::RunPostProcess(mpDefaultLayer->GetTarget(), &materials[0], materials.Size());
    }
}

void OZBaseDrawMgr::AddPostProcessMaterial(OZMaterial* material)
{
    if (material != nullptr) {
        material->Retain();
        mPostProcessMaterials.Append(material);
    }
}

// Draws one layer between its Begin and End: clear, opaque pass, then transparent pass. When the
// layer collects its drawn area, BeginDrawnArea and EndDrawnArea enclose both passes but not the
// clear.
void OZBaseDrawMgr::RenderLayer(OZDrawLayer& layer, int clearMode)
{
    OZDrawTarget* target = layer.GetTarget();
    OZDrawTarget::NoteUsed(target);
    layer.Begin();
    // A clear mode set on the layer takes precedence over the one given to Render.
    OZDrawTarget::Clear(target, layer.GetClearMode() != nullptr ? *layer.GetClearMode() : clearMode);
    const bool collect = layer.CollectsDrawnArea() && gpRenderer != nullptr;
    if (collect) {
        gpRenderer->BeginDrawnArea();
    }

    // The manager's own opaque objects are collected with the children's; they
    // draw after them, as the registration lists are never walked while drawing.
    LayerLists lists;
    CollectLayer(layer, true, lists);
    // Declared after the lists, so that the scopes end first and ActiveLists never points at a
    // destroyed list.
    ActiveScope opaqueScope(lists.mOpaque);
    ActiveScope transparentScope(lists.mTransparent);
    if (!mOpaqueObjects.IsEmpty() || !lists.mOpaque.IsEmpty()) {
        if (gpRenderer != nullptr) {
            gpRenderer->SetBlendPass(0);
        }
        // Each run of batches that may draw in any order goes front to back
        // (the states are those the objects drawn before it left).
        const bool reorder = layer.GetMaterial() == nullptr && gpRenderer != nullptr && gpRenderer->mpStates;
        // The index just past the last run put in order; objects below it are not sorted again. If
        // entries 0 to 3 are batches and 4 is a custom object, the run ends at 4. The custom
        // object draws, and at 5 the states it left decide whether a new run may start.
        size_t runEnd = 0;
        for (size_t i = 0; i < lists.mOpaque.Size(); ++i) {
            if (reorder && i >= runEnd && PassAllowsOpaqueOrder(*gpRenderer->mpStates)) {
                runEnd = OrderOpaqueRun(lists.mOpaque, i);
            }
            // Read from the list only now, since an earlier draw may have nulled the entry.
            if (OZDrawObject* object = lists.mOpaque[i]) {
                object->Draw();
            }
        }
    }
    // The opaque draws may have removed transparent objects, and the sort cannot take nulls.
    DropNulls(lists.mTransparent);
    if (!lists.mTransparent.IsEmpty()) {
        if (gpRenderer != nullptr) {
            gpRenderer->SetBlendPass(1);
        }
        SortTransparent(lists.mTransparent);
        for (size_t i = 0; i < lists.mTransparent.Size(); ++i) {
            if (OZDrawObject* object = lists.mTransparent[i]) {
                object->Draw();
            }
        }
    }
    if (collect) {
        layer.SetDrawnArea(gpRenderer->EndDrawnArea());
    }
    layer.End();
}

namespace {

/// Whether a material's state is unset or the value the pass must hold.
bool LeftToPass(const OZRenderStateMgr& states, int index, unsigned passValue)
{
    const unsigned value = states.GetState(index);
    return value == OZRenderStateMgr::kUnset || value == passValue;
}

/// A batch whose material leaves the states of draw-order independence to the
/// pass.
bool IsOrderFreeBatch(const OZDrawObject* object)
{
    // Meshes and custom objects are not batches, so they end a run and keep their place in the
    // order.
    if (dynamic_cast<const OZBaseDrawBatch*>(object) == nullptr) {
        return false;
    }
    const OZDrawState* state = object->GetDrawState();
    if (state == nullptr || !state->IsOpaque()) {
        return false;
    }
    if (const OZMaterial* material = state->GetMaterial()) {
        namespace RS = OZRenderState;
        const OZRenderStateMgr& states = material->GetRenderStates();
        // A state may be unset or equal to the value the pass holds. The depth function is
        // stricter and must be unset, because PassAllowsOpaqueOrder accepts two functions and
        // there is no single value to compare with.
        if (!LeftToPass(states, RS::DepthWrite, 1) || !LeftToPass(states, RS::ColorMask, 0) ||
            !LeftToPass(states, RS::StencilWrite, 0) || !LeftToPass(states, RS::Blend, 0) ||
            !LeftToPass(states, RS::DepthTest, 1) || states.GetState(RS::DepthFunc) != OZRenderStateMgr::kUnset ||
            !LeftToPass(states, RS::StencilTest, 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Sorts the order-free batches starting at begin and returns the index after them. It returns
// begin itself when the first entry is null or not order-free, and the caller then simply draws
// on. Whole depths 1, 3, 3, 2 become 3, 3, 2, 1.
size_t OZBaseDrawMgr::OrderOpaqueRun(OZArray<OZDrawObject*>& list, size_t begin)
{
    size_t end = begin;
    while (end < list.Size() && list[end] != nullptr && IsOrderFreeBatch(list[end])) {
        ++end;
    }
    // A stable insertion sort, greatest whole depth first: a run is short and
    // mostly in order already, and the frame allocates nothing for it.
    const auto wholeDepth = [](const OZDrawObject* object) { return OZSprite::ZFromDepth(object->GetDepth()); };
    for (size_t i = begin + 1; i < end; ++i) {
        OZDrawObject* object = list[i];
        const int key = wholeDepth(object);
        size_t j = i;
        // The strict comparison stops at equal depths, so batches on the same whole depth keep
        // their order.
        for (; j > begin && wholeDepth(list[j - 1]) < key; --j) {
            list[j] = list[j - 1];
        }
        list[j] = object;
    }
    return end;
}

// With depth test and depth write on and blending off, the nearest fragment wins whatever is drawn
// first. Under LessEqual the later of two equal depths wins, so ties must not be swapped. Depth
// test and write must be known to be 1, whereas an unset stencil test or colour mask is accepted.
bool OZBaseDrawMgr::PassAllowsOpaqueOrder(const OZRenderStateMgr& states)
{
    namespace RS = OZRenderState;
    const unsigned func = states.GetState(RS::DepthFunc);
    return states.GetState(RS::DepthTest) == 1 && states.GetState(RS::DepthWrite) == 1 &&
           (func == OZDepthFunc::Less || func == OZDepthFunc::LessEqual) && states.GetState(RS::Blend) == 0 &&
           LeftToPass(states, RS::ColorMask, 0) && states.GetState(RS::StencilWrite) == 0 &&
           states.GetState(RS::StencilTest) != 1;
}

void OZBaseDrawMgr::PrepareDraw()
{
    // As Render: the batches emptied since the last frame (views deleted
    // meanwhile) go first, so that no sort reads their states.
    RemoveEmptyBatches(true);
    // A copy, as in Render, so that layers added while preparing do not disturb the loop. Skipped
    // layers are prepared as well.
    const OZArray<OZDrawLayer*> layers = mLayers;
    for (OZDrawLayer* layer : layers) {
        PrepareLayer(layer);
    }
    PrepareLayer(mpDefaultLayer);
}

// Walks the layer like RenderLayer, without clearing, blend passes or opaque reordering, and
// returns how many objects were prepared; 0 for a null layer.
int OZBaseDrawMgr::PrepareLayer(OZDrawLayer* layer)
{
    if (layer == nullptr) {
        return 0;
    }
    LayerLists lists;
    CollectLayer(*layer, true, lists);
    ActiveScope opaqueScope(lists.mOpaque);
    ActiveScope transparentScope(lists.mTransparent);
    int prepared = 0;
    for (size_t i = 0; i < lists.mOpaque.Size(); ++i) {
        if (OZDrawObject* object = lists.mOpaque[i]) {
            object->PrepareDraw();
            ++prepared;
        }
    }
    DropNulls(lists.mTransparent);
    if (!lists.mTransparent.IsEmpty()) {
        SortTransparent(lists.mTransparent);
        for (size_t i = 0; i < lists.mTransparent.Size(); ++i) {
            if (OZDrawObject* object = lists.mTransparent[i]) {
                object->PrepareDraw();
                ++prepared;
            }
        }
    }
    return prepared;
}

void OZBaseDrawMgr::SortTransparent(OZArray<OZDrawObject*>& list)
{
    // Stable, so objects of which neither sorts before the other stay in the order CollectLayer
    // gathered them and do not swap from frame to frame.
    std::stable_sort(list.begin(), list.end(),
                     [](const OZDrawObject* a, const OZDrawObject* b) { return a->SortsBefore(*b); });
}

// Deletes the batches with nothing left to draw and blanks the freed runs of the others. The flag
// covers the direct children only: false includes hidden ones, but below them hidden managers are
// passed over again.
void OZBaseDrawMgr::RemoveEmptyBatches(bool visibleChildrenOnly)
{
    for (OZBaseDrawMgr* child : mChildMgrs) {
        if (!visibleChildrenOnly || child->IsVisible()) {
            child->RemoveEmptyBatches(true);
        }
    }
    // Filed batches are only noted here and removed later, because taking entries out of the map
    // would upset the loop over it.
    OZArray<OZBaseDrawBatch*> empty;
    for (auto& entry : mBatches) {
        OZBaseDrawBatch* batch = entry.second;
        if (batch == nullptr) {
            continue;
        }
        if (batch->IsEmpty()) {
            empty.Append(batch);
        } else {
            batch->ZeroFreedSpace();
        }
    }
    // The index advances only past a batch that stays, as Erase moves the next one into the
    // current place.
    for (size_t i = 0; i < mUnfiledBatches.Size();) {
        if (mUnfiledBatches[i]->IsEmpty()) {
            OZBaseDrawBatch* batch = mUnfiledBatches[i];
            mUnfiledBatches.Erase(i);
            RemoveDrawObject(batch);
            delete batch;
        } else {
            mUnfiledBatches[i++]->ZeroFreedSpace();
        }
    }
    for (OZBaseDrawBatch* batch : empty) {
        // Filed under the state's current key; an entry found elsewhere (the key
        // was reset and recomputed differently) is removed by address instead.
        const int key = static_cast<int>(batch->GetDrawState()->GetHash());
        if (mBatches.Get(key, nullptr) == batch) {
            mBatches.Remove(key);
        } else {
            for (auto it = mBatches.begin(); it != mBatches.end(); ++it) {
                if (it->second == batch) {
                    mBatches.Erase(it);
                    break;
                }
            }
        }
        RemoveDrawObject(batch);
        delete batch;
        // A further batch of the key (none of them is empty now) takes the entry.
        if (mBatches.Get(key, nullptr) == nullptr) {
            for (size_t i = 0; i < mUnfiledBatches.Size(); ++i) {
                if (static_cast<int>(mUnfiledBatches[i]->GetDrawState()->GetHash()) == key) {
                    mBatches.Set(key, mUnfiledBatches[i]);
                    mUnfiledBatches.Erase(i);
                    break;
                }
            }
        }
    }
}

// Asks for room for the four vertices of one quad. The sprite's z comes from the state's own
// depth. Null gives null.
OZSprite* OZBaseDrawMgr::CreateSpriteForState(OZDrawState* state)
{
    if (state == nullptr) {
        return nullptr;
    }
    // Every batch the manager makes holds OZVertex vertices.
    auto* batch = static_cast<OZSprite::Batch*>(GetBatchWithRoom(state, 4));
    return new OZSprite(OZSprite::ZFromDepth(state->GetDepth()), batch);
}

OZSprite* OZBaseDrawMgr::CreateSprite(OZTexture* texture, OZTransform* transform, bool forceTransparent,
                                      const OZHashKey& layer, float depth)
{
    OZDrawState* state = OZDrawState::CreateWithTexture(texture, transform, forceTransparent, depth);
    // Added before the batch is looked up, because the batch is found by, or made from, the state
    // as it stands at that moment.
    state->AddLayerKey(layer);
    auto* batch = static_cast<OZSprite::Batch*>(GetBatchWithRoom(state, 4));
    return new OZSprite(OZSprite::ZFromDepth(depth), batch);
}

OZSprite* OZBaseDrawMgr::CreateQuadSprite(OZMaterial* material, int quadCount, bool forceTransparent, float depth)
{
    OZDrawState* state = OZDrawState::CreateWithMaterial(material, nullptr, forceTransparent, depth);
    state->AddLayerKey(OZDrawObject::DefaultLayer());
    // Computed in 64 bits, so that a huge quad count cannot overflow. 20,000 quads need 80,000
    // vertices, more than 16-bit indices reach, so 0 is passed and GetBatchWithRoom returns the
    // filed batch without looking for room.
    const int64_t vertices = 4 * static_cast<int64_t>(quadCount);
    auto* batch = static_cast<OZSprite::Batch*>(
        GetBatchWithRoom(state, vertices <= OZIndexBuffer::kMaxVertices ? static_cast<int>(vertices) : 0));
    return new OZSprite(OZSprite::ZFromDepth(depth), batch, quadCount);
}

// The mesh is registered here but not owned: the manager's destructor only detaches it, so whoever
// receives it has to delete it.
OZSkinnedMesh* OZBaseDrawMgr::CreateSkinnedMesh(const OZString& filePath, bool forceTransparent, float depth)
{
    OZSkinnedMesh* mesh = new OZSkinnedMesh(filePath);
    // Meshes have no draw state: their own flag picks the pass.
    if (forceTransparent) {
        // Must come before AddDrawObject, which reads the flag to choose the list.
        mesh->SetOpaque(false);
    }
    mesh->SetDepth(depth);
    AddDrawObject(mesh);
    return mesh;
}

// Particle effects and frame sprites.

OZParticleEffect* OZBaseDrawMgr::CreateParticleEffect(const OZString& name, bool useDepthAsZ, float depth)
{
    OZParticleEffect* effect = new OZParticleEffect(name, useDepthAsZ, depth);
    // Registered, not owned, like a skinned mesh.
    AddDrawObject(effect);
    return effect;
}

OZSprite* OZBaseDrawMgr::CreateFrameSprite(OZMaterial* material, const OZSprite::Mesh& mesh, OZTransform* transform,
                                           float depth)
{
    OZDrawState* state = OZDrawState::CreateWithMaterial(material, transform, false, depth);
    state->AddLayerKey(OZDrawObject::DefaultLayer());
    // The whole mesh has to fit in one batch, so room is asked for all its vertices at once.
    auto* batch = static_cast<OZSprite::Batch*>(GetBatchWithRoom(state, mesh.vertexCount));
    return new OZSprite(OZSprite::ZFromDepth(depth), batch, mesh);
}

OZSprite* OZBaseDrawMgr::CreateFrameSprite(OZMaterial* material, const OZPODScene& scene, int node,
                                           OZTransform* transform, float depth)
{
    OZSprite::Mesh mesh = OZSprite::MeshOfNode(scene, node);
    // An empty mesh is refused before a state or batch is made for it, and the caller must expect
    // null.
    if (mesh.vertexCount == 0) {
        OZLogError("A frame sprite cannot be made from scene node %d: it has no mesh with texture coordinates", node);
        return nullptr;
    }
    return CreateFrameSprite(material, mesh, transform, depth);
}

// The child belongs to this manager, which deletes it at the end. Deleting it earlier is fine too,
// since its destructor unregisters it here. It is not in the object lists: CollectLayer reaches
// its contents through mChildMgrs.
OZDrawMgr* OZBaseDrawMgr::CreateChildDrawMgr(float depth)
{
    OZDrawMgr* child = new OZDrawMgr(OZString(), depth);
    child->SetOwner(this);
    mChildMgrs.Append(child);
    return child;
}

OZCustomDrawObject* OZBaseDrawMgr::CreateCustomDrawObject(OZCallback* callback, bool forceTransparent,
                                                          OZTransform* transform, float depth)
{
    OZDrawState* state = OZDrawState::CreateWithTexture(nullptr, transform, forceTransparent, depth);
    state->AddLayerKey(OZDrawObject::DefaultLayer());
    // The object carries its own state and joins no batch, so it is drawn by itself at its place
    // in the list.
    OZCustomDrawObject* object = new OZCustomDrawObject(callback, state, depth);
    AddDrawObject(object);
    return object;
}

// Files the batches anew after a context has been created, because their states' hashes may come
// out differently. All hashes are reset first, so that every key below is computed afresh. The
// unfiled batches need no move, since GetBatchWithRoom reads their hash at each search.
void OZBaseDrawMgr::OnContextCreationComplete(const OZCallbackData* data)
{
    (void)data;
    for (OZArray<OZDrawObject*>* list : {&mOpaqueObjects, &mTransparentObjects}) {
        for (OZDrawObject* object : *list) {
            if (OZDrawState* state = object->GetDrawState()) {
                state->ResetHash();
            }
        }
    }
    OZArray<OZBaseDrawBatch*> batches;
    for (auto& entry : mBatches) {
        if (entry.second != nullptr) {
            batches.Append(entry.second);
        }
    }
    // The old keys no longer count, so the map is rebuilt from the copied list.
    mBatches.Clear();
    for (OZBaseDrawBatch* batch : batches) {
        // Two batches yielding one key: the later keeps the entry; the earlier
        // stays registered and drawn, kept aside so that it is still deleted.
        const int key = static_cast<int>(batch->GetDrawState()->GetHash());
        // With batches A, B and C on one key, B sets A aside, then C sets B aside and keeps the
        // entry.
        if (OZBaseDrawBatch* earlier = mBatches.Get(key, nullptr)) {
            mUnfiledBatches.Append(earlier);
        }
        mBatches.Set(key, batch);
    }
}
