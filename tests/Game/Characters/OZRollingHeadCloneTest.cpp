/*
 * Typed tests drive two head classes through the same clone cases, and a small untyped fixture
 * does the same for OZBossNode. A head is either created bare by the factory's creator or placed
 * in a played level by PlayHead. The creator then clones it, and ExpectSameFight and ExpectOwnBody
 * compare the pair. The state comparison has to run straight after cloning, before a frame
 * advances the source. Later steps delete, destroy or add one of the two and send further codes,
 * to show that the other carries on.
 */
#include "Code/Core/OZArea.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZScene.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZCleopatra.h"
#include "Game/Characters/OZHeadMaster.h"
#include "tests/Game/Characters/OZBossTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The rolling heads copied through the game's actor factory: the copy stands
// at the same step of the fight, owns a body and an area of its own, has no
// figure until it enters a scene, and either one can be deleted first. Both
// heads run every case.

namespace {

// Head is the concrete class, so one body of each helper serves both types, and the class key
// derived from Head picks the matching creator.
template <typename Head> class OZRollingHeadCloneTest : public oztest::BossTestEnv {
protected:
    static const char* ClassName() { return OZClassKeyOf<Head>().GetName().c_str(); }
    OZClassFactory<OZActor>::Creator* Creator()
    {
        // The lookup goes by class key. A failed lookup is recorded here but does not stop the
        // test, because a function that returns a value cannot use ASSERT; callers check the
        // pointer again.
        auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<Head>());
        EXPECT_NE(creator, nullptr);
        return creator;
    }
    std::unique_ptr<Head> CopyOf(Head* source)
    {
        // The caller owns the result. With no creator the pointer is empty, so tests assert on it
        // before use.
        auto* creator = Creator();
        return std::unique_ptr<Head>(creator != nullptr ? static_cast<Head*>(creator->Clone(source)) : nullptr);
    }
    /// The head at (6, 2.25) resting on a floor, the zubble hanging at the point.
    Head* PlayHead(const OZVector2& zubble, const std::string& more = std::string())
    {
        // The numbers make the head touch the floor: a radius of 1.75 below y 2.25 ends at 0.5,
        // and a floor 0.5 high centred on 0.25 has its top at 0.5. The comma before the extra
        // actors is added only when there are some, which keeps the list valid.
        if (Play(std::string("{ \"Key\": \"Head\", \"Class\": \"") + ClassName() + "\", \"Position\": [6, 2.25] }," +
                     Wall("Floor", 30.0f, 0.25f, 80.0f, 0.5f) + (more.empty() ? "" : "," + more),
                 {"Floor"}) == nullptr) {
            return nullptr;
        }
        // The zubble is moved only after Play has succeeded, since it belongs to the level being
        // played.
        PlaceZubble(zubble);
        return Find<Head>("Head");
    }
    /// The body of the copy is its own: the same circle, not in a world.
    static void ExpectOwnBody(Head* copy, Head* source)
    {
        OZPhysicsObject* mine = copy->GetPhysicsObject();
        OZPhysicsObject* theirs = source->GetPhysicsObject();
        // An ASSERT in a helper leaves only the helper, so the calling test goes on after a
        // failure here.
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(mine, theirs);
        EXPECT_EQ(mine->GetWorld(), nullptr) << "the copy joins no world until it enters a scene";
        // Exactly one fixture is required before index 0 is read. A clone that added a second
        // circle to a copied one would fail here.
        ASSERT_EQ(mine->GetFixtureDefs().Size(), 1u);
        EXPECT_EQ(mine->GetFixtureDefs()[0].mShape, OZFixtureDef::Circle);
        EXPECT_FLOAT_EQ(mine->GetFixtureDefs()[0].mDensity, theirs->GetFixtureDefs()[0].mDensity);
        // The fixture's size holds the diameter and the area below holds the radius: 3.5 / 2 =
        // 1.75. Changing the head's size means changing both numbers.
        EXPECT_FLOAT_EQ(mine->GetFixtureDefs()[0].mSize.x, 3.5f);
        const OZCircleArea* area = dynamic_cast<const OZCircleArea*>(copy->GetArea());
        ASSERT_NE(area, nullptr);
        EXPECT_NE(copy->GetArea(), source->GetArea());
        EXPECT_FLOAT_EQ(area->GetRadius(), 1.75f);
    }
    static void ExpectSameFight(Head* copy, Head* source)
    {
        // Timers and speeds are compared exactly, without a tolerance, because a copy should carry
        // the same values and not recompute them.
        EXPECT_EQ(copy->GetState(), source->GetState());
        EXPECT_EQ(copy->GetTimer(), source->GetTimer());
        EXPECT_EQ(copy->GetMaxSpeed(), source->GetMaxSpeed());
        EXPECT_EQ(copy->GetCalmTimer(), source->GetCalmTimer());
        EXPECT_EQ(copy->IsFinalFall(), source->IsFinalFall());
        EXPECT_EQ(copy->GetBreakCategory(), 4u);
        // The ease is compared field by field, elapsed time included, so a copy that restarted the
        // flash from zero would fail even with the right duration and curve.
        const OZEase<float>& flash = copy->GetHitFlash();
        EXPECT_EQ(flash.IsFinished(), source->GetHitFlash().IsFinished());
        EXPECT_EQ(flash.mElapsed, source->GetHitFlash().mElapsed);
        EXPECT_EQ(flash.mDuration, source->GetHitFlash().mDuration);
        EXPECT_EQ(flash.mCurve, source->GetHitFlash().mCurve);
        EXPECT_EQ(flash.mType, source->GetHitFlash().mType);
        EXPECT_EQ(copy->GetUprightEase().mStart, source->GetUprightEase().mStart);
        EXPECT_EQ(copy->GetUprightEase().mDuration, source->GetUprightEase().mDuration);
    }
};

using Heads = ::testing::Types<OZHeadMaster, OZCleopatra>;
TYPED_TEST_SUITE(OZRollingHeadCloneTest, Heads);

// Neither object enters a scene here, so the test owns both and returns them through the creator.
// In a typed test the fixture is a dependent base class, which is why its members are reached
// through this.
TYPED_TEST(OZRollingHeadCloneTest, ACopyOfAHeadNeverAddedHasNoFigureAndGoesInEitherOrder)
{
    this->Start();
    auto* creator = this->Creator();
    ASSERT_NE(creator, nullptr);
    // A fresh pair is made for each order. Whichever goes second would show a pointer it still
    // shared with the first.
    for (bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst ? "source first" : "copy first");
        TypeParam* source = static_cast<TypeParam*>(creator->Create());
        ASSERT_NE(source, nullptr);
        TypeParam* copy = static_cast<TypeParam*>(creator->Clone(source));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetClassKey(), OZClassKeyOf<TypeParam>());
        EXPECT_EQ(copy->GetMesh(), nullptr) << "no figure, exactly like its source";
        EXPECT_EQ(source->GetMesh(), nullptr);
        EXPECT_EQ(copy->GetEyeLook(), nullptr);
        EXPECT_EQ(copy->GetState(), static_cast<int>(TypeParam::Idle));
        this->ExpectOwnBody(copy, source);
        this->ExpectSameFight(copy, source);
        if (sourceFirst) {
            creator->Destroy(source);
            creator->Destroy(copy);
        } else {
            creator->Destroy(copy);
            creator->Destroy(source);
        }
    }
}

// The copy is taken while a timer, a flash and a stun are all in progress, so fields left at their
// defaults would differ from the source.
TYPED_TEST(OZRollingHeadCloneTest, ACopyTakenMidFightKeepsItsStepAndLeavesTheSourcePlaying)
{
    TypeParam* head = this->PlayHead(OZVector2(14.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->GetMesh(), nullptr);
    this->Code("BossDrop");
    this->Seconds(0.5f);
    // A giant ram: the flash runs and the head is stunned.
    this->Zubble()->StartPowerUp(OZZubbleActor::Giant, this->Zubble()->GetWorldPosition(), 8.0f);
    this->Frames(1);
    // The contact is delivered by a direct call, so the stun does not depend on the two bodies
    // meeting in the simulation.
    head->OnZubbleContact(this->Zubble());
    ASSERT_EQ(head->GetState(), static_cast<int>(TypeParam::Stunned));
    // Without a running flash the later comparison would only match two finished eases and prove
    // little.
    ASSERT_FALSE(head->GetHitFlash().IsFinished());

    std::unique_ptr<TypeParam> copy = this->CopyOf(head);
    ASSERT_NE(copy, nullptr);
    this->ExpectSameFight(copy.get(), head);
    this->ExpectOwnBody(copy.get(), head);
    EXPECT_EQ(copy->GetMesh(), nullptr) << "the figure is the source's child";
    EXPECT_EQ(copy->GetEyeLook(), nullptr);
    EXPECT_EQ(copy->GetEyeLookFar(), nullptr);
    EXPECT_FALSE(copy->AreEyesShown());
    EXPECT_EQ(copy->GetShadow(), nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_FALSE(this->Scene()->HasActiveCollider(copy.get()));
    // The source moves from Stunned to Fall while the copy stays Stunned, so the code reached
    // exactly one of the two.
    this->Code("BossFall");
    EXPECT_EQ(copy->GetState(), static_cast<int>(TypeParam::Stunned)) << "a copy hears no codes";
    EXPECT_EQ(head->GetState(), static_cast<int>(TypeParam::Fall));

    // The copy goes first; the source keeps its figure, body and listeners.
    copy.reset();
    // A few frames run after the deletion so that anything the copy wrongly took along would be
    // missed by the source during its updates.
    this->Frames(4);
    EXPECT_NE(head->GetMesh(), nullptr);
    EXPECT_NE(head->GetPhysicsObject()->GetWorld(), nullptr);
    EXPECT_TRUE(this->Scene()->HasActiveCollider(head));
    this->Code("BossChase");
    EXPECT_EQ(head->GetState(), static_cast<int>(TypeParam::Chase));

    // A copy that outlives the level it was taken from.
    copy = this->CopyOf(head);
    ASSERT_NE(copy, nullptr);
    // The level ends while the test still holds the copy. From here on head must not be touched;
    // only the copy is read.
    gpMenuMode->ReturnToWorldSelect();
    this->Frames(3);
    EXPECT_EQ(copy->GetState(), static_cast<int>(TypeParam::Chase));
    copy.reset();
}

TYPED_TEST(OZRollingHeadCloneTest, ACopyAddedToTheSceneBuildsItsFigureAndFightsOnWithoutItsSource)
{
    TypeParam* head = this->PlayHead(OZVector2(20.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    this->Code("BossDrop");
    this->Seconds(0.25f);
    // The raw pointer is released because the scene takes the copy over at AddChild; keeping the
    // unique_ptr would delete it twice.
    TypeParam* copy = this->CopyOf(head).release();
    ASSERT_NE(copy, nullptr);
    // A key of its own keeps the path "Head" pointing at the source alone, which the lookup after
    // its removal relies on.
    copy->SetKeyPath("HeadCopy");
    this->Scene()->GetRootActor()->AddChild(copy);
    // No frame has run since AddChild, so the scene, figure, body and collider must all be set up
    // during that call.
    ASSERT_EQ(copy->GetScene(), this->Scene());
    ASSERT_NE(copy->GetMesh(), nullptr) << "a figure of its own";
    EXPECT_NE(copy->GetMesh(), head->GetMesh());
    EXPECT_EQ(copy->GetMesh()->GetParent(), copy);
    EXPECT_NE(copy->GetEyeLook(), nullptr);
    EXPECT_NE(copy->GetEyeLook(), head->GetEyeLook()) << "its figure's own eye layer";
    EXPECT_TRUE(copy->AreEyesShown());
    EXPECT_NE(copy->GetPhysicsObject()->GetWorld(), nullptr) << "its body joins the world with it";
    EXPECT_TRUE(this->Scene()->HasActiveCollider(copy));

    // Both heard the drop's timer run down from the same step.
    this->Seconds(1.0f);
    EXPECT_EQ(copy->GetState(), static_cast<int>(TypeParam::Angry));
    EXPECT_EQ(head->GetState(), static_cast<int>(TypeParam::Angry));

    // The source leaves; the copy still hears the level's codes, once.
    head->Destroy();
    this->Frames(2);
    // The template keyword is needed because Find is a member template of a dependent base.
    EXPECT_EQ(this->template Find<TypeParam>("Head"), nullptr);
    this->Code("BossFall");
    EXPECT_EQ(copy->GetState(), static_cast<int>(TypeParam::Fall));
    this->Frames(8);
    copy->Destroy();
    this->Frames(2);
    // Both heads are gone by now, so this code has neither to reach. There is nothing to compare;
    // a registration left behind would call into a deleted head.
    this->Code("BossChase");
    gpMenuMode->ReturnToWorldSelect();
    this->Frames(3);
}

class OZBossNodeCopyTest : public oztest::BossTestEnv {};

TEST_F(OZBossNodeCopyTest, ACopyOfABossNodeKeepsItsSpeedAndNoneOfItsChildren)
{
    ASSERT_NE(Play("{ \"Key\": \"Node\", \"Class\": \"OZBossNode\", \"Position\": [0, 0], \"Velocity\": 13,"
                   "  \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [3, 4] } ] }"),
              nullptr);
    OZBossNode* node = Find<OZBossNode>("Node");
    ASSERT_NE(node, nullptr);
    // The level data gives only x and y, so z is set here. The offset (3, 4, 12) has length 13,
    // equal to the speed, which makes the velocity exactly (3, 4) in the plane. Were z ignored,
    // the length would be 5 and x would come out as 7.8.
    node->GetChildren()[0]->SetPosition3D(OZVector3(3.0f, 4.0f, 12.0f));
    const OZVector2 before = node->GetVelocity();
    ASSERT_NEAR(before.x, 3.0f, 1e-5f);
    auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<OZBossNode>());
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<OZBossNode> copy(static_cast<OZBossNode*>(creator->Clone(node)));
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetSpeed(), 13.0f);
    EXPECT_TRUE(copy->GetChildren().IsEmpty()) << "the marker is the source's child";
    // The speed is copied but the direction comes from the first child, so a childless copy yields
    // a zero vector despite its speed of 13.
    EXPECT_EQ(copy->GetVelocity(), OZVector2()) << "no direction without a first child";
    copy.reset();
    Frames(2);
    EXPECT_EQ(node->GetVelocity(), before) << "the source still leads toward its child";
}

} // namespace
