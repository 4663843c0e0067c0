#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZDrawnArea.h"

#include <memory>

class OZDrawTarget;
class OZMaterial;
class OZMatrix4;

/// A named pass of a draw manager: the objects whose layer keys hold its key,
/// drawn into its own target (or the main target), optionally through an
/// override material, a clear mode of its own and a camera-like source of the
/// projection and view matrices. Main thread only.
class OZDrawLayer {
public:
    /// Supplies a layer's matrices (a camera). Neither pointer may be null.
    class TransformDelegate {
    public:
        virtual ~TransformDelegate() = default;
        virtual const OZMatrix4* GetProjectionMatrix() = 0;
        virtual const OZMatrix4* GetViewMatrix() = 0;
    };

    /// Owns the target (null: the main target).
    OZDrawLayer(const OZHashKey& key, OZDrawTarget* target);
    /// Deletes the target and releases the material.
    ~OZDrawLayer();
    OZDrawLayer(const OZDrawLayer&) = delete;
    OZDrawLayer& operator=(const OZDrawLayer&) = delete;

    const OZHashKey& GetKey() const { return mKey; }

    /// Retains the new material (null allowed) and releases the old one.
    void SetMaterial(OZMaterial* material);
    OZMaterial* GetMaterial() const { return mpMaterial; }
    /// The clear mode used instead of the one the manager renders with.
    void SetClearMode(int mode);
    /// Null until SetClearMode.
    const int* GetClearMode() const { return mpClearMode.get(); }
    /// The layer's own target, or the main target when it has none; never null.
    OZDrawTarget* GetTarget() const;
    /// Deletes the old target and owns the new one (null allowed).
    void SetTarget(OZDrawTarget* target);
    /// Not owned; null for none.
    void SetTransformDelegate(TransformDelegate* delegate) { mpTransformDelegate = delegate; }
    /// A skipped layer is left out of its manager's render: its target is
    /// neither begun nor cleared, and nothing is drawn into it. Off for a new layer.
    void SetSkipped(bool skipped) { mSkipped = skipped; }
    bool IsSkipped() const { return mSkipped; }
    TransformDelegate* GetTransformDelegate() const { return mpTransformDelegate; }
    /// When set, each render of the layer collects where its draws (not its
    /// clear) put pixels into its target, from the renderer's drawn area. Off
    /// for a new layer.
    void SetCollectsDrawnArea(bool collects);
    bool CollectsDrawnArea() const { return mCollectsDrawnArea; }
    /// What the layer's last render collected, shared so that a reader may keep
    /// it past the layer: unbounded until a render collects, and again once the
    /// layer is gone or stops collecting. A skipped layer leaves it as it was.
    std::shared_ptr<const OZDrawnArea> GetDrawnArea() const { return mpDrawnArea; }
    /// The manager's record of a render that collected.
    void SetDrawnArea(const OZDrawnArea& area) { *mpDrawnArea = area; }

    /// Pushes and loads the delegate's matrices (model-view stays selected),
    /// begins the target and makes the material the current layer material.
    void Begin();
    /// Unbinds the element and array buffers, clears the current layer material
    /// (when this layer set it) and pops the delegate's matrices. The target is
    /// ended at the end of the frame.
    void End();

private:
    OZHashKey mKey;
    OZDrawTarget* mpTarget;
    OZMaterial* mpMaterial = nullptr;
    std::unique_ptr<int> mpClearMode;
    TransformDelegate* mpTransformDelegate = nullptr;
    bool mSkipped = false;
    bool mCollectsDrawnArea = false;
    std::shared_ptr<OZDrawnArea> mpDrawnArea;
};
