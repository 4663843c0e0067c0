/*
 * Moves a group actor in and out of a fixed camera view and reads back its visibility, its member
 * list and the order of the calls its members log. Visibility is worked out during a frame, so a
 * test sets a position, runs mEnv.Frame and only then looks. The fixture builds the actors but
 * leaves activating the scene to the test. Loading bounds and size from an info is checked last
 * and needs no frame.
 */
#include "Code/Data/OZInfo.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

// Group actors switch their members on and off with the camera; scene actors
// carry the world's size.

using oztest::CallLog;
using oztest::LogActor;

namespace {

class OZGroupActorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A camera seeing exactly (0, 0) to (200, 100).
        mScene.SetCamera(new OZCamera2D(OZRect(0.0f, 100.0f, 200.0f, -100.0f), OZRect(0.0f, 0.0f, 200.0f, 100.0f)));
        mGroup = new OZGroupActor();
        mGroup->SetGroupBounds(OZRect(-100.0f, -100.0f, 200.0f, 200.0f));
        mMember = new LogActor(&mLog, "member");
        mGroup->AddChild(mMember);
        mScene.AddActor(mGroup);
    }

    // The declaration order matters: members are destroyed in reverse, so the scene and its actors
    // go first, while the services and the log that takes their "delete" lines still exist.
    oztest::SceneEnv mEnv;
    CallLog mLog;
    OZScene mScene;
    OZGroupActor* mGroup = nullptr;
    LogActor* mMember = nullptr;
};

TEST_F(OZGroupActorTest, TheBoundsAreVisibleAtATouchingEdgeAndHidden0_01Beyond)
{
    mScene.Activate();
    EXPECT_FALSE(mGroup->IsVisible()) << "a group starts hidden";
    struct Case {
        float x;
        bool visible;
    };
    // The box spans x - 100 to x + 100; the camera sees x from 0 to 200.
    const Case cases[] = {{300.0f, true}, {300.01f, false}, {-100.0f, true}, {-100.01f, false}, {100.0f, true}};
    // Each case flips the state left by the one before, beginning from hidden, so a stale flag
    // fails at once.
    for (const Case& c : cases) {
        mGroup->SetPosition(OZVector2(c.x, 0.0f));
        mEnv.Frame(mScene);
        EXPECT_EQ(mGroup->IsVisible(), c.visible) << c.x;
    }
}

TEST_F(OZGroupActorTest, MembersOfAHiddenGroupAreNeitherUpdatedNorTransformedAndHearWhenItComesIntoView)
{
    OZActor* still = new LogActor(&mLog, "still");
    still->SetStatic(true);
    mGroup->AddChild(still);
    mGroup->SetPosition(OZVector2(1000.0f, 0.0f));
    mScene.Activate();
    EXPECT_TRUE(mGroup->GetMemberUpdateActors().Contains(mMember));
    EXPECT_TRUE(mGroup->GetMemberUpdateActors().Contains(mGroup)) << "a group belongs to itself";
    EXPECT_FALSE(mGroup->GetMemberUpdateActors().Contains(still));
    EXPECT_FALSE(mScene.GetUpdateActors().Contains(mMember));
    EXPECT_EQ(mMember->GetGroup(), mGroup);
    mMember->mOnUpdate = [](LogActor& self) { self.Translate(OZVector2(1.0f, 0.0f)); };
    mLog.clear();
    mEnv.Frame(mScene);
    mEnv.Frame(mScene);
    EXPECT_EQ(mMember->mUpdates, 0);
    EXPECT_TRUE(mLog.empty());

    mGroup->SetPosition(OZVector2(0.0f, 0.0f));
    mEnv.Frame(mScene);
    // A single frame finds the group visible, tells the member, updates it and transforms it, in
    // that order. The static actor, which is not in the member update list, logs nothing.
    EXPECT_EQ(mLog, (CallLog{"entered view member", "update member", "transform member"}));
    mGroup->SetPosition(OZVector2(1000.0f, 0.0f));
    mLog.clear();
    mEnv.Frame(mScene);
    EXPECT_EQ(mLog.front(), "left view member");
    EXPECT_EQ(mMember->mUpdates, 1) << "the frame that hides the group does not update its members";
}

TEST_F(OZGroupActorTest, AMemberTakingALaterOneAwayAsTheGroupComesIntoViewLeavesNoDanglingEntry)
{
    // Deletes a member that stands later in the group's list. RemoveChild comes before delete so
    // that the group can drop its entry, and the pointer is cleared so that coming into view again
    // does not delete it twice.
    struct Taker : LogActor {
        using LogActor::LogActor;
        void OnGroupEnteredView() override
        {
            LogActor::OnGroupEnteredView();
            if (mpVictim != nullptr) {
                mpVictim->GetParent()->RemoveChild(mpVictim);
                delete mpVictim;
                mpVictim = nullptr;
            }
        }
        OZActor* mpVictim = nullptr;
    };
    mGroup->SetPosition(OZVector2(1000.0f, 0.0f));
    mScene.Activate();
    Taker* taker = new Taker(&mLog, "taker");
    mGroup->AddChild(taker);
    LogActor* victim = new LogActor(&mLog, "victim");
    mGroup->AddChild(victim);
    taker->mpVictim = victim;
    mLog.clear();
    mGroup->SetPosition(OZVector2(0.0f, 0.0f));
    mEnv.Frame(mScene);
    // The members were added as member, taker, victim. The victim is deleted before its turn, so
    // it logs neither an entry nor an update.
    EXPECT_EQ(mLog, (CallLog{"entered view member", "entered view taker", "delete victim", "update member",
                             "update taker", "transform member", "transform taker"}));
    EXPECT_FALSE(mGroup->GetMemberUpdateActors().Contains(victim));
}

TEST_F(OZGroupActorTest, AGroupWithoutAParentNeverChangesItsVisibility)
{
    OZScene scene;
    OZGroupActor* root = new OZGroupActor();
    // These bounds lie within the default camera's view, so the group stays hidden for want of a
    // parent and not because of its position.
    root->SetGroupBounds(OZRect(0.0f, 0.0f, 10.0f, 10.0f));
    scene.SetRootActor(root);
    scene.Activate();
    EXPECT_FALSE(root->IsVisible());
    mEnv.Frame(scene);
    EXPECT_FALSE(root->IsVisible());
    EXPECT_EQ(scene.GetGroupActors().Size(), 1u);
}

TEST_F(OZGroupActorTest, ANestedGroupIsAGroupOfItsOwn)
{
    OZGroupActor* inner = new OZGroupActor();
    LogActor* innerMember = new LogActor(&mLog, "inner member");
    inner->AddChild(innerMember);
    mGroup->AddChild(inner);
    mScene.Activate();
    EXPECT_EQ(innerMember->GetGroup(), inner);
    EXPECT_EQ(inner->GetGroup(), inner);
    EXPECT_TRUE(inner->GetMemberUpdateActors().Contains(innerMember));
    EXPECT_FALSE(mGroup->GetMemberUpdateActors().Contains(innerMember));
    EXPECT_EQ(mScene.GetGroupActors().Size(), 2u);

    // Members leave their group's list with the scene.
    mScene.RemoveActor(mGroup);
    EXPECT_TRUE(inner->GetMemberUpdateActors().IsEmpty());
    EXPECT_TRUE(mScene.GetGroupActors().IsEmpty());
    // Once removed from the scene the group is the test's to delete.
    delete mGroup;
}

TEST_F(OZGroupActorTest, InfosGiveTheGroupItsBoundsAndTheSceneActorItsSize)
{
    OZTypedFactory<void> values(OZHashKey::Null);
    OZRegisterValueTypes(values);
    // Declared after values and so destroyed before it, while the factory still exists.
    oztest::ScopedGlobal<OZTypedFactory<void>> setValues(gpValueTypeFactory, &values);
    OZActorInfo info;
    // The temporary unique_ptr deletes its OZValue at the end of the statement, so the raw pointer
    // is good only during the call.
    info.SetValue("Bounds", std::unique_ptr<OZValue>(new OZValue(new OZRect(1.0f, 2.0f, 3.0f, 4.0f))).get());
    info.SetValue("Size", std::unique_ptr<OZValue>(new OZValue(new OZSize(640.0f, 480.0f))).get());
    OZGroupActor group;
    group.LoadFromInfo(&info);
    EXPECT_EQ(group.GetGroupBounds(), OZRect(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(group.GetClassKey(), OZClassKeyOf<OZGroupActor>());
    OZSceneActor root;
    root.LoadFromInfo(&info);
    EXPECT_EQ(root.GetSize(), OZSize(640.0f, 480.0f));
    EXPECT_EQ(root.GetClassKey(), OZClassKeyOf<OZActor>()) << "the builder gives it its registered key";
}

} // namespace
