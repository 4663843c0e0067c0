/*
 * Ties actors to Box2D bodies in a scene and checks which of the two moves the other. A physics
 * object is attached to an actor first; its body appears when the actor is in an active scene that
 * has a physics world, and goes when the actor leaves. After that, frames either carry the body's
 * pose to the actor or, with the driving flags, the actor's pose to the body. Actors turn
 * clockwise in degrees and bodies counter-clockwise in radians, so the expected angles change
 * sign. BodyActor writes its callbacks to a shared log, which shows their order within a frame.
 */
#include "Code/Scene/OZActor.h"

#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZPhysicsTestSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::CircleFixture;

constexpr float kPi = 3.14159265f;

/// A scene with physics, as a level scene makes it.
class PhysicsScene : public OZScene {
public:
    // Made in the constructor, so the world is there before any actor can be added.
    PhysicsScene() { CreatePhysicsWorld(); }
};

/// An actor that notes its physics calls and its updates, in order.
class BodyActor : public OZActor {
public:
    explicit BodyActor(std::vector<std::string>* log = nullptr) : mpLog(log) {}

    void Update() override
    {
        OZActor::Update();
        Note("update");
    }
    void OnPhysicsCollision(const OZCollisionInfo&) override { Note("collision"); }
    void OnBeginContact(b2Contact*, const OZVector2&, OZPhysicsObject*) override
    {
        Note("begin");
        // Removes the actor from inside a contact callback, which means in the middle of the
        // physics step.
        if (mRemoveOnContact && GetScene() != nullptr) {
            GetScene()->RemoveActor(this);
        }
    }

    /// A body of the description, with the actor as its delegate.
    OZPhysicsObject* MakeBody(const OZPhysicsObjectDef& def)
    {
        OZPhysicsObject* object = CreatePhysicsObject(def);
        // The contact calls go to the object's delegate, so without this line the actor would hear
        // of none.
        object->SetDelegate(this);
        return object;
    }
    void Note(const std::string& what)
    {
        if (mpLog != nullptr) {
            // Entries read like "begin Crate", so one log can serve several actors.
            mpLog->push_back(what + " " + GetInfoKey());
        }
    }

    // Borrowed and may be null, in which case nothing is noted.
    std::vector<std::string>* mpLog;
    bool mRemoveOnContact = false;
};

class OZPhysicsActorTest : public ::testing::Test {
protected:
    /// A dynamic or other unit box without gravity, named for the log.
    BodyActor* MakeActor(const std::string& key, int bodyType = OZPhysicsObjectDef::Dynamic, float gravity = 0.0f)
    {
        BodyActor* actor = new BodyActor(&mLog);
        actor->SetInfoKey(key);
        OZPhysicsObjectDef def = BodyDef(bodyType, BoxFixture(OZVector2(1, 1)));
        def.mGravityScale = gravity;
        // Left empty so that the object takes its name from the actor's info key, as the first
        // test checks.
        def.mName = "";
        actor->MakeBody(def);
        return actor;
    }
    // Gives null as long as the actor is not in an active scene with physics. The actor must have
    // a physics object.
    static b2Body* Body(OZActor* actor) { return actor->GetPhysicsObject()->GetBody(); }

    oztest::SceneEnv mEnv;
    // The actors keep a pointer to this log. Scenes are locals of the tests, so they and their
    // actors are gone before it is.
    std::vector<std::string> mLog;
};

TEST_F(OZPhysicsActorTest, EnteringTheSceneMakesTheBodyAtTheWorldPoseAndLeavingItRemovesIt)
{
    PhysicsScene scene;
    OZActor* parent = new OZActor();
    parent->SetPosition(OZVector2(10, 5));
    parent->SetRotationDegrees(30);
    BodyActor* actor = MakeActor("Crate");
    actor->SetPosition(OZVector2(2, 0));
    actor->SetRotationDegrees(15);
    parent->AddChild(actor);
    scene.AddActor(parent);
    // Being in the scene is not enough: the body waits for the activation.
    EXPECT_EQ(Body(actor), nullptr);
    scene.Activate();

    ASSERT_NE(Body(actor), nullptr);
    OZPhysicsObject* object = actor->GetPhysicsObject();
    EXPECT_EQ(object->GetWorld(), scene.GetPhysicsWorld());
    EXPECT_EQ(object->GetName(), "Crate");
    // The body takes the world pose, with the parent's place and turn worked in, not the local (2,
    // 0).
    const OZVector2 world = actor->GetWorldPosition();
    EXPECT_NEAR(Body(actor)->GetPosition().x, world.x, 1e-5f);
    EXPECT_NEAR(Body(actor)->GetPosition().y, world.y, 1e-5f);
    // A clockwise world rotation of 45 degrees is a Box2D angle of -pi/4.
    EXPECT_NEAR(Body(actor)->GetAngle(), -kPi / 4, 1e-5f);

    scene.RemoveActor(parent);
    // Removing the parent takes the child's body along, though the physics object itself stays
    // with the actor.
    EXPECT_EQ(Body(actor), nullptr);
    EXPECT_TRUE(scene.GetPhysicsWorld()->GetObjects().IsEmpty());
    scene.AddActor(parent);
    // The scene is active now, so adding the parent again makes the body at once.
    EXPECT_NE(Body(actor), nullptr);

    // Destroyed and deleted at the frame's deletion step.
    parent->Destroy();
    mEnv.Frame(scene);
    EXPECT_TRUE(scene.GetPhysicsWorld()->GetObjects().IsEmpty());
    EXPECT_EQ(scene.GetPhysicsWorld()->GetB2World()->GetBodyCount(), 0);
}

TEST_F(OZPhysicsActorTest, ActorsFollowAwakeDynamicAndKinematicBodiesOnly)
{
    struct Case {
        const char* key;
        int bodyType;
        bool asleep;
        bool follows;
    };
    // The kinematic body is put to sleep as well and is still expected to be followed: sleep holds
    // back dynamic bodies only.
    const Case cases[] = {
        {"Awake", OZPhysicsObjectDef::Dynamic, false, true},
        {"Asleep", OZPhysicsObjectDef::Dynamic, true, false},
        {"Kinematic", OZPhysicsObjectDef::Kinematic, true, true},
        {"Static", OZPhysicsObjectDef::Static, false, false},
    };
    PhysicsScene scene;
    std::vector<BodyActor*> actors;
    for (const Case& c : cases) {
        actors.push_back(MakeActor(c.key, c.bodyType));
        scene.AddActor(actors.back());
    }
    scene.Activate();
    for (size_t i = 0; i < actors.size(); ++i) {
        OZPhysicsObject* object = actors[i]->GetPhysicsObject();
        // The body turned by +pi/6 (counter-clockwise), each far from the others.
        object->SetTransform(OZVector2(3 + 10.0f * static_cast<float>(i), 4), OZAngle(kPi / 6));
        object->SetAwake(!cases[i].asleep);
    }
    // Without gravity or contacts the bodies stay where they were put, so a difference in the
    // actors comes from the following alone.
    mEnv.Frame(scene, 0.125);
    for (size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        const OZVector2 position = actors[i]->GetWorldPosition();
        if (cases[i].follows) {
            EXPECT_NEAR(position.x, 3 + 10.0f * static_cast<float>(i), 1e-4f);
            EXPECT_NEAR(position.y, 4.0f, 1e-4f);
            // The actor turns the other way: it reads -30 degrees.
            EXPECT_NEAR(actors[i]->GetRotation().GetDegrees(), -30.0f, 1e-3f);
        } else {
            // The body was moved, but the actor must still be at its starting pose.
            EXPECT_EQ(position, OZVector2());
            EXPECT_EQ(actors[i]->GetRotation().GetDegrees(), 0.0f);
        }
    }
}

TEST_F(OZPhysicsActorTest, KeepRotationTakesThePositionOnly)
{
    PhysicsScene scene;
    BodyActor* actor = MakeActor("Wheel");
    actor->SetFlag(OZActor::KeepsRotationFlag, true);
    actor->SetRotationDegrees(10);
    scene.AddActor(actor);
    scene.Activate();
    // One radian would turn the actor to about -57 degrees if the rotation were followed.
    actor->GetPhysicsObject()->SetTransform(OZVector2(1, 2), OZAngle(1.0f));
    mEnv.Frame(scene, 0.125);
    EXPECT_NEAR(actor->GetWorldPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(actor->GetRotation().GetDegrees(), 10.0f, 1e-4f);
}

TEST_F(OZPhysicsActorTest, AnActorThatDrivesItsBodyPlacesIt)
{
    PhysicsScene scene;
    BodyActor* driver = MakeActor("Driver", OZPhysicsObjectDef::Dynamic, 1.0f);
    driver->SetFlag(OZActor::DrivesBodyFlag, true);
    BodyActor* wall = MakeActor("Wall", OZPhysicsObjectDef::Static);
    wall->SetFlag(OZActor::DrivesBodyFlag, true);
    scene.AddActor(driver);
    scene.AddActor(wall);
    scene.Activate();

    driver->SetPosition(OZVector2(5, 6));
    driver->SetRotationDegrees(30);
    wall->SetPosition(OZVector2(7, 7));
    // A frame of no length gives gravity no time to act, so the body's pose is exactly what the
    // actor gave it.
    mEnv.Frame(scene, 0.0);
    EXPECT_NEAR(Body(driver)->GetPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(Body(driver)->GetPosition().y, 6.0f, 1e-5f);
    EXPECT_NEAR(Body(driver)->GetAngle(), -kPi / 6, 1e-5f);
    // A static body is not moved; and a driven body does not move its actor.
    EXPECT_EQ(Body(wall)->GetPosition(), b2Vec2(0, 0));
    mEnv.Frame(scene, 0.125);
    // The step lets gravity pull the body down, and the actor, being the one that drives, must not
    // be dragged after it.
    EXPECT_LT(Body(driver)->GetPosition().y, 6.0f);
    EXPECT_EQ(driver->GetWorldPosition(), OZVector2(5, 6));
}

TEST_F(OZPhysicsActorTest, DrivingByVelocityReachesTheActorInOneStep)
{
    PhysicsScene scene;
    BodyActor* driver = MakeActor("Driver");
    driver->SetFlag(OZActor::DrivesBodyFlag, true);
    driver->SetFlag(OZActor::DrivesByVelocityFlag, true);
    scene.AddActor(driver);
    scene.Activate();
    // Frames of one step (40 a second at full speed).
    mEnv.mClock.SetFixedDelta(OZPhysicsWorld::kStep);
    driver->SetPosition(OZVector2(2, 0));
    driver->SetRotationDegrees(-90);
    mEnv.Frame(scene);
    // Covering 2 units in 1/40 s takes a speed of 80. The actor's -90 degrees are +pi/2 for the
    // body, again times 40.
    EXPECT_NEAR(driver->GetPhysicsObject()->GetLinearVelocity().x, 2.0f * 40.0f, 1e-3f);
    EXPECT_NEAR(Body(driver)->GetAngularVelocity(), kPi / 2 * 40.0f, 1e-3f);
    // The first frame only sets the velocity; the step of this second one carries the body to the
    // actor.
    mEnv.Frame(scene);
    EXPECT_NEAR(Body(driver)->GetPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Body(driver)->GetAngle(), kPi / 2, 1e-4f);

    // In slow motion the step rate is 100.
    driver->GetPhysicsObject()->SetLinearVelocity(OZVector2());
    driver->GetPhysicsObject()->SetAngularVelocity(0.0f);
    mEnv.mClock.SetTimeScale(0.5f);
    driver->SetPosition(OZVector2(3, 0));
    mEnv.Frame(scene);
    // The body rests at x = 2 and the actor stands at 3: one unit in 1/100 s is a speed of 100.
    EXPECT_NEAR(driver->GetPhysicsObject()->GetLinearVelocity().x, 1.0f * 100.0f, 0.05f);
    mEnv.mClock.SetTimeScale(1.0f);
    mEnv.mClock.SetFixedDelta(0.0);
}

TEST_F(OZPhysicsActorTest, ContactsReachTheActorsBeforeTheirUpdate)
{
    PhysicsScene scene;
    BodyActor* ground = MakeActor("Ground", OZPhysicsObjectDef::Static);
    ground->SetPosition(OZVector2(0, -1));
    BodyActor* crate = MakeActor("Crate", OZPhysicsObjectDef::Dynamic, 1.0f);
    // The ground's top is at -0.5 and the crate's underside at -0.45, a gap that gravity closes
    // within the frame.
    crate->SetPosition(OZVector2(0, 0.05f));
    scene.AddActor(ground);
    scene.AddActor(crate);
    scene.Activate();
    mEnv.Frame(scene, 0.125);
    // Inside the step, then the queued collisions, then the updates.
    // (Box2D decides which body is the contact's first.)
    ASSERT_EQ(mLog.size(), 6u);
    // Each pair is sorted before comparing, because the order inside it is Box2D's choice; the
    // order of the pairs is what is tested.
    std::vector<std::string> inStep(mLog.begin(), mLog.begin() + 2);
    std::vector<std::string> queued(mLog.begin() + 2, mLog.begin() + 4);
    std::sort(inStep.begin(), inStep.end());
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(inStep, (std::vector<std::string>{"begin Crate", "begin Ground"}));
    EXPECT_EQ(queued, (std::vector<std::string>{"collision Crate", "collision Ground"}));
    // Updates run in the order in which the actors were added.
    EXPECT_EQ(mLog[4], "update Ground");
    EXPECT_EQ(mLog[5], "update Crate");
}

TEST_F(OZPhysicsActorTest, AnActorLeavingTheSceneInsideAContactDoesNotAbort)
{
    PhysicsScene scene;
    BodyActor* ground = MakeActor("Ground", OZPhysicsObjectDef::Static);
    ground->SetPosition(OZVector2(0, -1));
    BodyActor* crate = MakeActor("Crate", OZPhysicsObjectDef::Dynamic, 1.0f);
    crate->SetPosition(OZVector2(0, 0.05f));
    // Box2D locks its world during a step and does not allow a body to be destroyed then, so the
    // removal has to wait until the step is over.
    crate->mRemoveOnContact = true;
    scene.AddActor(ground);
    scene.AddActor(crate);
    scene.Activate();
    mEnv.Frame(scene, 0.125);
    EXPECT_EQ(crate->GetScene(), nullptr);
    EXPECT_EQ(Body(crate), nullptr);
    // Only the ground's body is left once the frame has ended.
    EXPECT_EQ(scene.GetPhysicsWorld()->GetB2World()->GetBodyCount(), 1);
    // The crate is out of the scene, so the test deletes it; the frame after that shows the world
    // no longer refers to it.
    delete crate;
    mEnv.Frame(scene, 0.125);
}

TEST_F(OZPhysicsActorTest, TheScenesRayCast)
{
    PhysicsScene scene;
    BodyActor* wall = MakeActor("Wall", OZPhysicsObjectDef::Static);
    wall->SetPosition(OZVector2(5, 0));
    scene.AddActor(wall);
    scene.Activate();
    OZVector2 point;
    // Starts at a value the cast does not give, so the 0 below proves that it was written.
    int16_t group = 7;
    EXPECT_TRUE(scene.RayCast(OZVector2(0, 0), OZVector2(10, 0), &point, &group, nullptr));
    // The near face of a unit box centred at 5.
    EXPECT_NEAR(point.x, 4.5f, 1e-4f);
    EXPECT_EQ(group, 0);
    const OZArray<int16_t> none;
    // A null list means no filter, while an empty one lets no group through, so the same ray now
    // hits nothing.
    EXPECT_FALSE(scene.RayCast(OZVector2(0, 0), OZVector2(10, 0), &point, &group, &none));

    // Without a physics world: false, and no step.
    OZScene plain;
    EXPECT_EQ(plain.GetPhysicsWorld(), nullptr);
    EXPECT_FALSE(plain.RayCast(OZVector2(0, 0), OZVector2(10, 0), &point, &group, nullptr));
}

TEST_F(OZPhysicsActorTest, ABodyInASceneWithoutPhysicsIsNotMade)
{
    oztest::LogCapture log;
    // The message is logged once per process, and an earlier test may have used it up.
    OZResetLogOnce();
    OZScene plain;
    BodyActor* crate = MakeActor("Crate");
    plain.AddActor(crate);
    plain.Activate();
    EXPECT_EQ(Body(crate), nullptr);
    EXPECT_TRUE(log.Contains("Scene: actor Crate has a physics body but the scene has no physics world"));
    // A frame must run without a physics world and leave the bodiless actor in its place.
    mEnv.Frame(plain);
    EXPECT_EQ(crate->GetWorldPosition(), OZVector2());
}

TEST_F(OZPhysicsActorTest, ASceneDeletedWithBodiesJointsAndContactsIsClean)
{
    // Held by pointer so that the test can destroy the scene itself, as its last step.
    auto scene = std::make_unique<PhysicsScene>();
    BodyActor* ground = MakeActor("Ground", OZPhysicsObjectDef::Static);
    ground->SetPosition(OZVector2(0, -1));
    scene->AddActor(ground);
    std::vector<BodyActor*> crates;
    for (int i = 0; i < 5; ++i) {
        crates.push_back(MakeActor("Crate" + std::to_string(i), OZPhysicsObjectDef::Dynamic, 1.0f));
        // Unit boxes 1.5 apart leave gaps of 0.5, so neighbours start without touching.
        crates.back()->SetPosition(OZVector2(static_cast<float>(i) * 1.5f, 0.5f));
        scene->AddActor(crates.back());
    }
    scene->Activate();
    // Welds each crate to the one before, four joints for five crates. The scene must be active by
    // now, since a joint needs both bodies.
    for (size_t i = 1; i < crates.size(); ++i) {
        ASSERT_NE(scene->GetPhysicsWorld()->CreateWeldJoint(crates[i - 1]->GetPhysicsObject(),
                                                            crates[i]->GetPhysicsObject(),
                                                            crates[i]->GetWorldPosition(), 2, 0.5f),
                  nullptr);
    }
    for (int i = 0; i < 8; ++i) {
        mEnv.Frame(*scene);
    }
    // A physics object made again replaces the first, which leaves its world.
    crates[0]->MakeBody(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(1)));
    // The ground and five crates made six. The first object of crate 0 has left, and its
    // replacement is not in the world at this point.
    EXPECT_EQ(scene->GetPhysicsWorld()->GetObjects().Size(), 5u);
    // The remaining joints and contacts are still alive here, so the teardown has to cope with
    // them.
    scene.reset();
}

} // namespace
