#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimActor.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Anim/OZAnimTestSupport.h"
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
    // Built from data, an actor carries the key of the class it was built as.
    std::unique_ptr<OZActor> built(OZActorInfo::CreateActorOfClass(OZClassKeyOf<OZParticleEffectActor>()));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetClassKey(), OZClassKeyOf<OZParticleEffectActor>());

    std::unique_ptr<OZActor> meshActor(create("OZAnimMeshActor"));
    ASSERT_EQ(meshActor->GetChildren().Size(), 1u) << "its inner mesh actor";
    OZActor* inner = meshActor->GetChildren()[0];
    EXPECT_TRUE(inner->IsKindOf(OZClassKeyOf<OZMeshActor>()));
    EXPECT_EQ(static_cast<OZMeshActor*>(inner)->GetMeshName(), "");
    EXPECT_TRUE(meshActor->IsKindOf(OZClassKeyOf<OZAnimActor>())) << "through the class records";
    EXPECT_EQ(static_cast<OZAnimActor*>(meshActor.get())->GetAnimation(), nullptr);
}

TEST_F(OZAnimActorTest, ClonesGetAnimationsMeshesAndEffectsOfTheirOwn)
{
    PutAnim("T/Tree", R"({"Nodes": {"P": {"Anims": ["Idle"], "Transitions": ["Q"]}, "Q": {"Anims": ["Idle"]}}})");
    const char* ramp = R"({"Channels": {"X": {"KeyData": {"Times": [0, 0.125], "Values": [0, 1]}}}})";
    for (const char* name : {"T/P_Idle", "T/Q_Idle", "T/P_ToQ", "Ramp"}) {
        PutAnim(name, ramp);
    }
    const OZTypedFactory<OZActor>* factory = OZTypedFactory<OZActor>::FindFactory();
    auto clone = [factory](OZActor* source) {
        return std::unique_ptr<OZActor>(factory->FindCreator(source->GetClassKey())->Clone(source));
    };

    // A manager: a new one of the same tree, from the node the source is in.
    OZAnimActor managed("T/", Id("P"));
    managed.GetAnimMgr()->GoToNode(Id("Q"), Id("Idle"));
    std::unique_ptr<OZActor> managedCopy = clone(&managed);
    OZAnimMgr* copyMgr = static_cast<OZAnimActor*>(managedCopy.get())->GetAnimMgr();
    ASSERT_NE(copyMgr, nullptr);
    EXPECT_NE(copyMgr, managed.GetAnimMgr());
    EXPECT_EQ(copyMgr->GetCurrentNode(), Id("Q"));
    EXPECT_EQ(copyMgr->GetDelegate(), static_cast<OZAnimMgr::Delegate*>(static_cast<OZAnimActor*>(managedCopy.get())));

    // A plain animation of a file: a new one of that file; one built in code: none.
    OZAnimActor plain(new OZAnimation("Ramp"));
    std::unique_ptr<OZActor> plainCopy = clone(&plain);
    OZAnimation* copied = static_cast<OZAnimActor*>(plainCopy.get())->GetAnimation();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, plain.GetAnimation());
    EXPECT_NE(copied->GetChannel(Id("X")), nullptr);
    OZAnimActor coded(Ramp(1.0f));
    EXPECT_EQ(static_cast<OZAnimActor*>(clone(&coded).get())->GetAnimation(), nullptr);

    // An animated mesh actor: a mesh actor of its own, of the same mesh.
    OZAnimMeshActor mesh(new OZAnimation("Ramp"), "Rig");
    mesh.SetTrackedNode(2);
    std::unique_ptr<OZActor> meshCopy = clone(&mesh);
    auto* copyMesh = static_cast<OZAnimMeshActor*>(meshCopy.get());
    ASSERT_NE(copyMesh->GetMeshActor(), nullptr);
    EXPECT_NE(copyMesh->GetMeshActor(), mesh.GetMeshActor());
    EXPECT_EQ(copyMesh->GetChildren(), (OZArray<OZActor*>{copyMesh->GetMeshActor()}));
    EXPECT_EQ(copyMesh->GetMeshActor()->GetMeshName(), "Rig");
    EXPECT_EQ(copyMesh->GetTrackedNode(), 2);

    // A named effect is made on entry: the copy keeps the name and the pending start.
    OZParticleEffectActor named("Spray");
    // Made in code it has the key of OZActor; the builder gives it its own.
    named.SetClassKey(OZClassKeyOf<OZParticleEffectActor>());
    named.StartAtTime(1.0f);
    std::unique_ptr<OZActor> namedCopy = clone(&named);
    auto* copyEffect = static_cast<OZParticleEffectActor*>(namedCopy.get());
    EXPECT_EQ(copyEffect->GetEffectName(), "Spray");
    EXPECT_TRUE(copyEffect->IsStartPending());
    EXPECT_EQ(copyEffect->GetStartSeedTime(), 1.0f);
}

} // namespace
