#pragma once

// What the enemy tests share: a real level scene played by the level mode with
// the test zubble, an enemy of the bundle's skeleton, head, body and clothing
// prototypes, and a log of the enemy messages in the order they arrive.

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Characters/OZEnemyActor.h"
#include "Game/Characters/OZEnemyBhv.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <string>
#include <utility>
#include <vector>

namespace oztest {

/// Notes "ZubbleDetected", "EnemyDestroyed" and "HeadShotKill" with their
/// subjects, in order.
class EnemyMessageLog {
public:
    EnemyMessageLog()
    {
        gpMessageMgr->AddListener(OZGameMsg::ZubbleDetected(), OZMakeCallback(this, &EnemyMessageLog::OnDetected));
        gpMessageMgr->AddListener(OZGameMsg::EnemyDestroyed(), OZMakeCallback(this, &EnemyMessageLog::OnDestroyed));
        gpMessageMgr->AddListener(OZGameMsg::HeadShotKill(), OZMakeCallback(this, &EnemyMessageLog::OnHeadShot));
    }
    ~EnemyMessageLog()
    {
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleDetected(), this);
            gpMessageMgr->RemoveListener(OZGameMsg::EnemyDestroyed(), this);
            gpMessageMgr->RemoveListener(OZGameMsg::HeadShotKill(), this);
        }
    }
    EnemyMessageLog(const EnemyMessageLog&) = delete;
    EnemyMessageLog& operator=(const EnemyMessageLog&) = delete;

    void OnDetected(const OZCallbackData* data) { Note("ZubbleDetected", data); }
    void OnDestroyed(const OZCallbackData* data) { Note("EnemyDestroyed", data); }
    void OnHeadShot(const OZCallbackData* data) { Note("HeadShotKill", data); }
    void Note(const char* name, const OZCallbackData* data)
    {
        mEntries.emplace_back(name, data != nullptr ? data->mpSender : nullptr);
    }

    std::vector<std::pair<std::string, void*>> mEntries;
};

class EnemyTestEnv : public LevelGameTestEnv {
protected:
    /// An enemy info of the members given (the enemy's "Key" is "Enemy").
    static std::string EnemyInfo(const std::string& members)
    {
        return "{ \"Key\": \"Enemy\", \"Class\": \"OZEnemyActor\", \"Position\": [6, 1], \"Size\": [1.54471, "
               "2.18306]" +
               (members.empty() ? std::string() : ", " + members) + " }";
    }
    /// A wall of the ground group at the position, of the size.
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
        WriteScene("Enemies", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Enemies");
        if (scene == nullptr) {
            return nullptr;
        }
        for (const char* wall : walls) {
            if (OZLevelActor* actor = dynamic_cast<OZLevelActor*>(scene->FindActorByPath(wall))) {
                actor->RecreatePhysicsBody();
            }
        }
        BeginPlay();
        mpLog = std::make_unique<EnemyMessageLog>();
        return scene;
    }
    /// Plays a scene of one enemy of the members given and puts the zubble at
    /// the point; the enemy once it is in the behaviour `attack` a frame later,
    /// else null (with the failure noted).
    OZEnemyActor* StartAttack(const std::string& members, const OZVector2& zubble, const OZHashKey& attack)
    {
        const bool played = Play(EnemyInfo(members)) != nullptr;
        EXPECT_TRUE(played);
        OZEnemyActor* enemy = played ? Enemy() : nullptr;
        EXPECT_NE(enemy, nullptr);
        if (enemy == nullptr) {
            return nullptr;
        }
        PlaceZubble(zubble);
        Frames(1);
        const bool attacking = enemy->IsInBehavior(attack);
        EXPECT_TRUE(attacking);
        return attacking ? enemy : nullptr;
    }
    OZEnemyActor* Enemy(const char* path = "Enemy") const
    {
        return dynamic_cast<OZEnemyActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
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
    /// Frames until the seconds of game time have passed (1/64 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f + 0.5f)); }
    void TearDown() override
    {
        mpLog.reset();
        LevelGameTestEnv::TearDown();
    }

    std::unique_ptr<EnemyMessageLog> mpLog;
};

} // namespace oztest
