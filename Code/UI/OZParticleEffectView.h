#pragma once

#include "Code/Core/OZString.h"
#include "Code/UI/OZView.h"

class OZCallbackData;
class OZParticleEffect;

/// A view that shows a particle effect inside the UI, centred on the view and
/// sorted with the views around it, optionally after a delay. The effect exists
/// from attach to detach, runs on the unscaled frame time (slow motion does not
/// slow it) and follows the view's animations; or, with mMoveSpawnPoint, stays
/// put while the view's translation moves where the particles are born.
/// Main thread only.
class OZParticleEffectView : public OZView {
public:
    /// An effect of "ParticleEffects/" + `effectName` + ".json" that starts
    /// `startDelay` seconds (unscaled) after the view attaches; 0 starts at once.
    /// The view has a transform of its own.
    OZParticleEffectView(const OZRect& frame, const OZString& effectName, float startDelay);
    /// The view's copy with the name, the delay left and the flag; a transform
    /// of its own for the effect, no effect (the next attach makes it).
    OZParticleEffectView(const OZParticleEffectView& other);
    /// Detaches while attached (the effect goes), releases the effect's transform.
    ~OZParticleEffectView() override;

    /// The background quad; then the effect's transform at the view's centre on
    /// the screen, scaled by the content scale (under the view's draw transform
    /// unless the spawn point moves instead), and the effect, registered with
    /// the UI draw manager and started when no delay is left.
    void CreateDrawObjects() override;
    /// The view's handling, then the effect goes.
    void DestroyDrawObjects() override;
    /// Listens for "UpdateUI": counts the delay down, then advances the effect.
    void OnAttached() override;
    void OnDetached() override;
    /// The view's handling; then the effect follows the view (or its spawn point
    /// moves to the view's translation).
    void TransformModified(OZTransform* transform) override;

    /// Restarts the effect now; nothing without one.
    virtual void StartEffect();

    /// Read when the effect is made (attach).
    void SetMoveSpawnPoint(bool moves) { mMoveSpawnPoint = moves; }
    bool GetMoveSpawnPoint() const { return mMoveSpawnPoint; }
    /// Seconds left before the effect starts.
    float GetStartDelay() const { return mStartDelay; }
    const OZString& GetEffectName() const { return mEffectName; }
    /// The effect while attached (owned by the view), else null.
    OZParticleEffect* GetEffect() const { return mpEffect; }
    OZTransform* GetEffectTransform() const { return mpEffectTransform; }

private:
    void OnUpdateUI(const OZCallbackData* data);
    void DeleteEffect();
    /// The view's own translation (0, 0 without a transform).
    OZVector2 GetViewTranslation() const;

    float mStartDelay;
    bool mMoveSpawnPoint = false;
    OZString mEffectName;
    OZParticleEffect* mpEffect = nullptr;
    /// The effect's own transform; one reference held.
    OZTransform* mpEffectTransform;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZParticleEffectView> {
    using Type = OZView;
};
