/*
 * Replaces four of the zubble hooks with recorders and fixed answers, so a test can see what a
 * gadget asked of the zubble and choose what the zubble replies. What a gadget sends lands in
 * sPowerUps and sRetouchLocks; what it asks for is read from sRail and sBlocked, which a test sets
 * beforehand. The records are static and shared by the tests, so the constructor empties them for
 * each one.
 */
#pragma once

// What the tests of springs, pads, wheels and joints share: the zubble hooks
// these actors call, recorded (a power-up also starts the test zubble's timer),
// and the test zubble of player 0 placed by hand.

#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <vector>

namespace oztest {

struct PowerUpCall {
    int mPowerUp;
    OZVector2 mPosition;
    float mSeconds;
};

class GadgetTestEnv : public LevelGameTestEnv {
protected:
    GadgetTestEnv()
    {
        sPowerUps.clear();
        sRetouchLocks.clear();
        sRail = nullptr;
        sBlocked = false;
    }

    // Null when no level is being played or player 0 has no test zubble.
    TestZubble* Zubble() const
    {
        OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
        return scene != nullptr ? dynamic_cast<TestZubble*>(scene->GetZubble(0)) : nullptr;
    }
    /// The zubble and its body at the point with the velocity.
    void PlaceZubble(const OZVector2& point, const OZVector2& velocity = OZVector2())
    {
        TestZubble* zubble = Zubble();
        zubble->SetWorldPosition(point);
        if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
            body->SetPosition(point);
            body->SetLinearVelocity(velocity);
        }
        zubble->ApplyTransform(false);
    }
    template <typename T> T* Find(const char* path) const
    {
        return dynamic_cast<T*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }

    // Static because the hook functions have no fixture to reach, and inline so that several test
    // files can include this header.
    static inline std::vector<PowerUpCall> sPowerUps;
    static inline std::vector<float> sRetouchLocks;
    static inline OZActor* sRail = nullptr;
    static inline bool sBlocked = false;

private:
    static void StartPowerUp(OZIZubble* zubble, int powerUp, const OZVector2& position, float seconds)
    {
        sPowerUps.push_back({powerUp, position, seconds});
        // The call is recorded for whatever zubble made it, but the timer is started on a test
        // zubble alone.
        if (TestZubble* test = dynamic_cast<TestZubble*>(zubble)) {
            test->SetPowerUpTime(powerUp, seconds);
        }
    }
    static void SetRetouchLock(OZIZubble*, float seconds) { sRetouchLocks.push_back(seconds); }
    static OZActor* GetRiddenRail(const OZIZubble*) { return sRail; }
    static bool IsSpringBlocked(const OZIZubble*) { return sBlocked; }

    // Held as members, so the replacements are made before the constructor's body runs and belong
    // to one test's fixture.
    ScopedGlobal<void(OZIZubble*, int, const OZVector2&, float)> mStartPowerUp{OZZubbleHooks::sStartPowerUp,
                                                                               &StartPowerUp};
    ScopedGlobal<void(OZIZubble*, float)> mRetouch{OZZubbleHooks::sSetRetouchLock, &SetRetouchLock};
    ScopedGlobal<OZActor*(const OZIZubble*)> mRail{OZZubbleHooks::sGetRiddenRail, &GetRiddenRail};
    ScopedGlobal<bool(const OZIZubble*)> mBlocked{OZZubbleHooks::sIsSpringBlocked, &IsSpringBlocked};
};

} // namespace oztest
