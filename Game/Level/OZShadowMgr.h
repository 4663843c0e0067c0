#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"

class OZShadow;

/// The one list of live shadows of a level. Once per frame it asks its delegate
/// (the level scene) for the light at each shadow and refreshes the shadow. The
/// level scene makes it, makes it the global manager (gpShadowMgr) and deletes
/// it. Main thread.
class OZShadowMgr {
public:
    /// The light that falls on a point.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// Writes the intensity (0..1) and the direction of the light at the
        /// point; with no light in range the intensity is 0 and the direction is
        /// left as the caller set it.
        virtual void GetLightAt(const OZVector2& point, float& intensity, OZVector2& direction) = 0;
    };

    /// Becomes gpShadowMgr.
    OZShadowMgr();
    /// Deletes every shadow still listed, then clears gpShadowMgr when it is this one.
    ~OZShadowMgr();
    OZShadowMgr(const OZShadowMgr&) = delete;
    OZShadowMgr& operator=(const OZShadowMgr&) = delete;

    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }

    /// For each shadow in order: the delegate's light applied (when there is a
    /// delegate), then the shadow refreshed.
    void Update();

    /// The shadows call these from their constructor and destructor.
    void AddShadow(OZShadow* shadow) { mShadows.Append(shadow); }
    void RemoveShadow(OZShadow* shadow) { mShadows.Remove(shadow); }
    const OZArray<OZShadow*>& GetShadows() const { return mShadows; }

private:
    Delegate* mpDelegate = nullptr;
    OZArray<OZShadow*> mShadows;
};

/// The shadow manager of the level scene that lives; null when there is none.
extern OZShadowMgr* gpShadowMgr;
