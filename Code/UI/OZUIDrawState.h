#pragma once

#include "Code/Render/OZDrawState.h"

class OZMaterial;
class OZTexture;
class OZTransform;
class OZView;

/// The draw state of UI quads: a draw state in the layer "Default", never
/// opaque, whose depth is the local depth inside its owner view, and whose batch
/// key holds the local depth, the texture, the transform and the owner view, so
/// that the quads of two owner views never share a batch. Sorted by the owner's
/// draw order index, then the local depth (OZUIDrawMgr::SortTransparent).
/// Reference counted; main thread only.
class OZUIDrawState : public OZDrawState {
public:
    OZUIDrawState() = default;
    ~OZUIDrawState() override = default;

    /// The base cleanup (material and transform released); the owner is forgotten.
    void Cleanup() override;

    /// A state of the texture ("white" when null) and the transform (retained; may
    /// be null) at the local depth, owned by the view's draw owner (Algorithms:
    /// the view itself, else its nearest ancestor marked as draw owner, else the view).
    void InitForView(OZView* view, int localDepth, OZTexture* texture, OZTransform* transform);
    /// The same over a material (retained).
    void InitForViewWithMaterial(OZMaterial* material, OZView* view, int localDepth, OZTransform* transform);

    /// True when this state draws first: the smaller owner draw order index, or for
    /// one owner the smaller local depth.
    bool SortsBefore(const OZUIDrawState& other) const;

    /// "Tex:(name - GL name), LocalDepth:(d), ViewDepth:(n), Transform:(t), OwnerView:(v)".
    OZString Describe() const override;
    /// FNV-1a over "%d%d%lld%lld": local depth, GL name of the first texture,
    /// transform identity (0 when none) and owner view identity.
    void ComputeHash() override;

    /// The view whose draw order index places the state; not owned.
    OZView* GetOwnerView() const { return mpOwnerView; }

    /// The view that owns the draw states of `view` for sorting.
    static OZView* FindOwnerView(OZView* view);

private:
    void FinishInit(OZView* view);

    OZView* mpOwnerView = nullptr;
};
