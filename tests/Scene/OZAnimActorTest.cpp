#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZAnimActor.h"
#include "Code/Scene/OZAnimChannel.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimation.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZAnimTestSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Animated actors: a looping plain animation or an animation manager, stepped
// while the draw group is shown; and the creators of the animated classes.

namespace {

uint32_t Id(const char* name)
{
    return OZHashName(name);
}

/// An animated actor that counts ApplyAnimation.
class CountingActor : public OZAnimActor {
public:
    using OZAnimActor::OZAnimActor;
    void ApplyAnimation() override { ++mApplied; }
    int mApplied = 0;
};

/// A float channel "X" from 0 to 1 over `seconds`.
OZAnimation* Ramp(float seconds)
{
    OZAnimation* animation = new OZAnimation();
    OZAnimKeyData* keys = new OZAnimKeyData();
    OZAnimChannel::AddKey<float>(keys, 0.0f, 0.0f);
    OZAnimChannel::AddKey<float>(keys, 1.0f, seconds);
    animation->AddChannel(Id("X"), new OZAnimChannel(OZAnimChannel::Float, keys, true, 0, 0));
    return animation;
}

float X(const OZAnimation* animation)
{
    return animation->GetChannel(Id("X"))->GetFloat();
}

class OZAnimActorTest : public oztest::AnimFileTest {
protected:
    void Frame() { mEnv.Frame(mScene, 0.0625); }

    oztest::SceneEnv mEnv;
    OZScene mScene;
};

TEST_F(OZAnimActorTest, APlainAnimationLoopsAndAnEndExactlyOnAFrameRestartsInThatUpdate)
{
    CountingActor* actor = new CountingActor(Ramp(0.125f));
    mScene.AddActor(actor);
    mScene.Activate();
    EXPECT_EQ(actor->mApplied, 1) << "applied on entering the scene";
    Frame();
    EXPECT_EQ(X(actor->GetAnimation()), 0.5f);
    Frame();
    EXPECT_EQ(X(actor->GetAnimation()), 0.0f) << "ended with overshoot 0: restarted at once";
    EXPECT_FALSE(actor->GetAnimation()->IsFinished());
    Frame();
    EXPECT_EQ(X(actor->GetAnimation()), 0.5f);
    EXPECT_EQ(actor->mApplied, 4);

    OZAnimation* other = Ramp(1.0f);
    OZAnimation* first = actor->GetAnimation();
    actor->SetAnimation(other);
    EXPECT_EQ(actor->GetAnimation(), other);
    EXPECT_EQ(actor->mApplied, 5);
    // The shown one is the actor's; the one before is the caller's again.
    delete first;
}

TEST_F(OZAnimActorTest, AnActorInAHiddenDrawGroupDoesNotAdvance)
{
    mScene.SetCamera(new OZCamera2D(OZRect(0.0f, 100.0f, 200.0f, -100.0f), OZRect(0.0f, 0.0f, 200.0f, 100.0f)));
    mScene.SetDrawGroupBounds(1, OZRect(5000.0f, 5000.0f, 10.0f, 10.0f));
    CountingActor* actor = new CountingActor(Ramp(1.0f));
    actor->SetDrawGroup(1);
    mScene.AddActor(actor);
    mScene.Activate();
    Frame();
    Frame();
    EXPECT_EQ(X(actor->GetAnimation()), 0.0f);
    mScene.SetDrawGroupBounds(1, OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    Frame();
    EXPECT_EQ(X(actor->GetAnimation()), 0.0625f);
}

TEST_F(OZAnimActorTest, WithAManagerTheActorShowsItsAnimationAndIdlesWhenTheQueueRunsDry)
{
    PutAnim("T/Tree", R"({"Nodes": {"P": {"Anims": ["Idle", "Wave"]}}})");
    const char* ramp = R"({"Channels": {"X": {"KeyData": {"Times": [0, 0.125], "Values": [0, 1]}}}})";
    PutAnim("T/P_Idle", ramp);
    PutAnim("T/P_Wave", ramp);
    CountingActor* actor = new CountingActor("T/", Id("P"));
    mScene.AddActor(actor);
    mScene.Activate();
    OZAnimMgr* mgr = actor->GetAnimMgr();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->GetDelegate(), actor);
    OZAnimation* idle = mgr->GetTree()->GetNodeAnimation(Id("P"), Id("Idle"));
    EXPECT_EQ(actor->GetAnimation(), idle);

    mgr->PlayVariant(Id("Wave"));
    OZAnimation* wave = mgr->GetTree()->GetNodeAnimation(Id("P"), Id("Wave"));
    EXPECT_EQ(actor->GetAnimation(), wave) << "told by the manager";
    Frame();
    Frame();
    EXPECT_EQ(actor->GetAnimation(), idle) << "Wave ended: the current node's Idle";
    EXPECT_EQ(mgr->GetVariant(), Id("Idle"));
}

TEST_F(OZAnimActorTest, TheFactoryMakesTheAnimatedClassesWithTheirKeysAndParents)
{
    // The scene environment registers the engine's classes as the game does.
    const OZTypedFactory<OZActor>* factory = OZTypedFactory<OZActor>::FindFactory();
    ASSERT_NE(factory, nullptr);
    auto create = [factory](const char* name) -> OZActor* {
        OZTypedFactory<OZActor>::Creator* creator = factory->FindCreator(OZHashKey(name));
        return creator != nullptr ? creator->Create() : nullptr;
    };
    struct Case {
        const char* name;
        const char* key;
        const char* parent;
    };
    const Case cases[] = {
        {"OZAnimActor", "OZAnimActor", "OZActor"},
        {"OZMeshActor", "OZMeshActor", "OZActor"},
        {"OZAnimMeshActor", "OZAnimMeshActor", "OZAnimActor"},
        // Made in code it keeps the key of OZActor; the actor builder sets its own.
        {"OZParticleEffectActor", "OZActor", "OZActor"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OZActor> actor(create(c.name));
        ASSERT_NE(actor, nullptr) << c.name;
        EXPECT_EQ(actor->GetClassKey(), OZHashKey(c.key)) << c.name;
        const OZClassInfo* info = factory->FindClassInfo(OZHashKey(c.name));
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->GetParentClassName(), OZHashKey(c.parent)) << c.name;
    }
    std::unique_ptr<OZActor> meshActor(create("OZAnimMeshActor"));
    ASSERT_EQ(meshActor->GetChildren().Size(), 1u) << "its inner mesh actor";
    OZActor* inner = meshActor->GetChildren()[0];
    EXPECT_TRUE(inner->IsKindOf(OZClassKeyOf<OZMeshActor>()));
    EXPECT_EQ(static_cast<OZMeshActor*>(inner)->GetMeshName(), "");
    EXPECT_TRUE(meshActor->IsKindOf(OZClassKeyOf<OZAnimActor>())) << "through the class records";
    EXPECT_EQ(static_cast<OZAnimActor*>(meshActor.get())->GetAnimation(), nullptr);
}

} // namespace
