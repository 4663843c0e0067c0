#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZSet.h"

class OZDrawState;
class OZIDrawObjectOwner;

/// Anything a draw manager draws: batches, custom draw objects, draw managers,
/// meshes, particle effects. How it is drawn (material, depth, transform, layers)
/// is its draw state, shared by every object that draws the same way; an object
/// without a state keeps its own depth and layers. Main thread only.
class OZDrawObject {
public:
    /// Retains the state (may be null). Opaque when the state is; without a state
    /// not opaque, at `depth`, in the layer "Default" only.
    explicit OZDrawObject(OZDrawState* state = nullptr, float depth = 0.0f);
    /// Tells the owner (when registered) to forget the object, then releases the state.
    virtual ~OZDrawObject();
    OZDrawObject(const OZDrawObject&) = delete;
    OZDrawObject& operator=(const OZDrawObject&) = delete;

    /// The key of the layer "Default", where objects without a state start.
    static const OZHashKey& DefaultLayer();

    /// Draws the object now; nothing in the base.
    virtual void Draw() {}
    /// True when this object's depth is strictly less than the other's.
    virtual bool SortsBefore(const OZDrawObject& other) const;
    /// The state's depth when there is a state (shared by every object using it;
    /// the state's batch key stays), else the object's own.
    virtual void SetDepth(float depth);
    virtual float GetDepth() const;
    virtual bool IsVisible() const { return mVisible; }
    /// Per-frame hook, called in draw order before rendering; nothing in the base.
    virtual void PrepareDraw() {}

    /// Whether the layer's key is among the state's layers (with a state) or the object's own.
    bool IsInLayer(const OZHashKey& layer) const;
    /// Makes the layer the only one: the state's (for every object sharing it) or the object's own.
    void SetDrawLayer(const OZHashKey& layer);

    void SetVisible(bool visible) { mVisible = visible; }
    /// Chooses the opaque pass (true) or the transparent pass.
    bool IsOpaque() const { return mOpaque; }
    void SetOpaque(bool opaque) { mOpaque = opaque; }
    /// Not owned by the caller; null without a state.
    OZDrawState* GetDrawState() const { return mpDrawState; }
    /// Gives an object made without a state one (retained; the old one is
    /// released), for sorting and layers: the UI's particle effects sort with the
    /// views by a UI draw state. The opaque flag stays, since a manager files the
    /// object by it when registering it.
    void SetDrawState(OZDrawState* state);
    /// The layers of an object without a state.
    const OZSet<OZHashKey>& GetLayerKeys() const { return mLayerKeys; }

    /// The draw manager the object is registered with; null when none. Set by the
    /// manager when it registers or forgets the object.
    OZIDrawObjectOwner* GetOwner() const { return mpOwner; }
    void SetOwner(OZIDrawObjectOwner* owner) { mpOwner = owner; }

protected:
    float mDepth;
    OZDrawState* mpDrawState;
    OZIDrawObjectOwner* mpOwner = nullptr;
    bool mOpaque = false;
    bool mVisible = true;
    OZSet<OZHashKey> mLayerKeys;
};
