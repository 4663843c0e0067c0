#pragma once

// What the boss tests share: a real level scene played by the level mode with
// the test zubble (it hangs where it is put and notes its hits), the level's
// switch codes posted as a switch posts them, and a log of the head node's
// messages.

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <string>
#include <vector>

namespace oztest {

class BossTestEnv : public LevelGameTestEnv {
protected:
    /// A plain level actor with a static box body of the ground.
    static std::string Wall(const char* key, float x, float y, float w, float h)
    {
        return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZLevelActor\", \"Position\": [" +
               std::to_string(x) + ", " + std::to_string(y) + "], \"Size\": [" + std::to_string(w) + ", " +
               std::to_string(h) + "] }";
    }
    /// Plays a scene of the children; the walls named get their bodies; play begins.
    OZLevelScene* Play(const std::string& children, std::initializer_list<const char*> walls = {})
    {
        Start();
        WriteScene("Boss", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Boss");
        if (scene == nullptr) {
            return nullptr;
        }
        for (const char* wall : walls) {
            if (OZLevelActor* actor = dynamic_cast<OZLevelActor*>(scene->FindActorByPath(wall))) {
                actor->RecreatePhysicsBody();
            }
        }
        BeginPlay();
        return scene;
    }
    OZLevelScene* Scene() const { return gpLevelMode->GetScene(); }
    template <typename T> T* Find(const char* path) const { return dynamic_cast<T*>(Scene()->FindActorByPath(path)); }
    TestZubble* Zubble() const { return dynamic_cast<TestZubble*>(Scene()->GetZubble(0)); }
    /// Puts the zubble at the point, at rest.
    void PlaceZubble(const OZVector2& point)
    {
        TestZubble* zubble = Zubble();
        zubble->SetWorldPosition(point);
        if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
            body->SetTransform(point, OZAngle());
            body->SetLinearVelocity(OZVector2());
        }
    }
    /// Posts the code on "SwitchTriggered" at once, as a switch does.
    static void Code(const char* code) { OZSwitchCode::Post(code, OZMessageMgr::Immediate); }
    /// Frames until the seconds of game time have passed (1/64 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f + 0.5f)); }
};

} // namespace oztest
