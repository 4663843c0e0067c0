#pragma once

// What the tests of the walking bosses share: a real level scene played by the level
// mode with the test zubble, a boss of the bundle's figure placed from the
// level data with the children it takes, and a log of the switch codes and
// zubble deaths in the order they arrive.

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <string>
#include <vector>

namespace oztest {

/// Notes every "SwitchTriggered" code and every "ZubbleDied", in order.
class WalkingBossLog {
public:
    WalkingBossLog()
    {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &WalkingBossLog::OnCode));
        gpMessageMgr->AddListener(OZGameMsg::ZubbleDied(), OZMakeCallback(this, &WalkingBossLog::OnDied));
    }
    ~WalkingBossLog()
    {
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleDied(), this);
        }
    }
    WalkingBossLog(const WalkingBossLog&) = delete;
    WalkingBossLog& operator=(const WalkingBossLog&) = delete;

    void OnCode(const OZCallbackData* data)
    {
        const OZString* code = OZSwitchCode::CodeOf(data);
        mCodes.push_back(code != nullptr ? std::string(code->c_str()) : std::string("?"));
    }
    void OnDied(const OZCallbackData*) { ++mDeaths; }
    bool Heard(const std::string& code) const
    {
        for (const std::string& c : mCodes) {
            if (c == code) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> mCodes;
    int mDeaths = 0;
};

class WalkingBossTestEnv : public LevelGameTestEnv {
protected:
    /// A wall of the ground group at the position, of the size.
    static std::string Wall(const char* key, float x, float y, float w, float h)
    {
        return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZLevelActor\", \"Position\": [" +
               std::to_string(x) + ", " + std::to_string(y) + "], \"Size\": [" + std::to_string(w) + ", " +
               std::to_string(h) + "] }";
    }
    /// A boss node with the speed, its path leading to the child's offset.
    static std::string Node(const char* key, float x, float y)
    {
        return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZBossNode\", \"Position\": [" +
               std::to_string(x) + ", " + std::to_string(y) +
               "], \"Velocity\": 2, \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [1, 0] } "
               "] }";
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
        mpLog = std::make_unique<WalkingBossLog>();
        return scene;
    }
    TestZubble* Zubble() const { return dynamic_cast<TestZubble*>(gpLevelMode->GetScene()->GetZubble(0)); }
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
    /// Posts the code on "SwitchTriggered" at once, as a level switch does.
    static void Send(const char* code) { OZSwitchCode::Post(code, OZMessageMgr::Immediate); }
    /// Frames until the seconds of game time have passed (1/64 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f + 0.5f)); }
    /// The scene's actors of the class, not yet destroyed.
    static size_t CountOf(const char* className)
    {
        return CountUnder(gpLevelMode->GetScene()->GetRootActor(), OZHashKey(className));
    }
    static size_t CountUnder(OZActor* actor, const OZHashKey& key)
    {
        if (actor == nullptr) {
            return 0;
        }
        size_t count = actor->IsKindOf(key) && !actor->IsDestroyed() ? 1 : 0;
        for (OZActor* child : actor->GetChildren()) {
            count += CountUnder(child, key);
        }
        return count;
    }
    void TearDown() override
    {
        mpLog.reset();
        LevelGameTestEnv::TearDown();
    }

    std::unique_ptr<WalkingBossLog> mpLog;
};

} // namespace oztest
