/*
 * Exercises level actors from loading to respawn: which ones a scene keeps, what display, body,
 * draw group and bounds they get, and how they answer touches and zubbles. Each test starts the
 * game, writes a small JSON scene under a name, plays it by that name and looks its actors up by
 * path. Checks of the built state come straight after PlayScene; those that need a running level
 * call BeginPlay first and let frames pass before reading results. Settings that loading depends
 * on, such as the player's difficulty, have to be in place before PlayScene.
 */
#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimSpriteActor.h"
#include "Code/Scene/OZBehavior.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Level actors built from scene files on the real engine: the level mode loads
// each scene into its level scene, whose actors are then read back.

namespace {

class OZLevelActorTest : public oztest::LevelGameTestEnv {
protected:
    // Looks in the scene that is playing now, so it is of use only after PlayScene. Nested actors
    // are named with slashes, as in "Holder/Late". The result is null both when nothing has that
    // path and when the actor found is not a level actor.
    OZLevelActor* Actor(const char* path) const
    {
        return dynamic_cast<OZLevelActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    // The sprite must have a material. One whose blend mode is 0 has none, so a test has to check
    // GetMaterial before it calls this on a new kind of sprite.
    static unsigned BlendOf(OZSpriteActor* sprite)
    {
        return sprite->GetMaterial()->GetRenderStates().GetState(OZRenderState::BlendMode);
    }
};

/// Notes the points a level actor hands over, and answers as told.
class RecordingBehavior : public OZBehavior {
public:
    // The point is noted before the answer is given, so a refused touch also leaves an entry in
    // mPoints.
    bool OnTouchBegan(const OZVector2& point) override
    {
        mPoints.push_back(point);
        return mAccept;
    }
    bool OnTouchMoved(const OZVector2& point) override
    {
        mPoints.push_back(point);
        return true;
    }
    bool OnTouchEnded(const OZVector2& point) override
    {
        mPoints.push_back(point);
        return true;
    }
    std::vector<OZVector2> mPoints;
    bool mAccept = true;
};

// Coordinates are whole pixels. The id is what ties the began, moved and ended calls of one touch
// together.
OZInputEvent Touch(uint64_t id, int x, int y)
{
    OZInputEvent event;
    event.mTouchId = id;
    event.mX = x;
    event.mY = y;
    return event;
}

// Plays the same scene file once for each player difficulty. "Any" has no difficulty of its own
// and "Casual" is expected even under None, so only Normal and Hardcore need a column in the
// table.
TEST_F(OZLevelActorTest, TheDifficultyFilterDropsObjectsAboveThePlayersDifficulty)
{
    Start();
    WriteScene("Filter", "\"Children\": ["
                         "{ \"Key\": \"Any\", \"Class\": \"OZLevelActor\" },"
                         "{ \"Key\": \"Casual\", \"Class\": \"OZLevelActor\", \"Difficulty\": \"Casual\" },"
                         "{ \"Key\": \"Normal\", \"Class\": \"OZLevelActor\", \"Difficulty\": \"Normal\","
                         "  \"Children\": [ { \"Key\": \"Inner\", \"Class\": \"OZActor\" } ] },"
                         "{ \"Key\": \"Hardcore\", \"Class\": \"OZLevelActor\", \"Difficulty\": \"Hardcore\" } ]");
    const struct {
        int mDifficulty;
        bool mNormal;
        bool mHardcore;
    } cases[] = {
        {OZDifficulty::None, false, false},
        {OZDifficulty::Casual, false, false},
        {OZDifficulty::Normal, true, false},
        {OZDifficulty::Hardcore, true, true},
    };
    for (const auto& c : cases) {
        // The difficulty has to be set before the scene is played, because objects are dropped
        // while it is being built.
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        OZLevelScene* scene = PlayScene("Filter");
        ASSERT_NE(scene, nullptr);
        SCOPED_TRACE(c.mDifficulty);
        EXPECT_NE(scene->FindActorByPath("Any"), nullptr);
        EXPECT_NE(scene->FindActorByPath("Casual"), nullptr);
        EXPECT_EQ(scene->FindActorByPath("Normal") != nullptr, c.mNormal);
        EXPECT_EQ(scene->FindActorByPath("Normal/Inner") != nullptr, c.mNormal)
            << "a dropped object builds no children";
        EXPECT_EQ(scene->FindActorByPath("Hardcore") != nullptr, c.mHardcore);
        // Leaves the level and lets a few frames pass, so the next round builds the scene afresh
        // under its own difficulty.
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

// Covers both ways to describe a display: loose keys on the actor ("TexName", "MeshName",
// "Animation") and a "Display" object with one entry per display type. With loose keys, a mesh or
// an animation is chosen over a texture given beside it.
TEST_F(OZLevelActorTest, TheInfoChoosesTheDisplayKind)
{
    Start();
    WriteScene(
        "Displays",
        "\"Children\": ["
        "{ \"Key\": \"Sprite\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"Size\": [2, 1],"
        "  \"Position\": [3, 3], \"Color\": [255, 0, 0, 255] },"
        "{ \"Key\": \"Mesh\", \"Class\": \"OZLevelActor\", \"MeshName\": \"SampleCube\", \"TexName\": \"white\" },"
        "{ \"Key\": \"Anim\", \"Class\": \"OZLevelActor\", \"Animation\": \"FrameSheet\", \"TexName\": \"white\" },"
        "{ \"Key\": \"Named\", \"Class\": \"OZLevelActor\", \"Display\": {"
        "  \"Idle\": { \"Type\": \"Mesh\", \"Name\": \"SampleCube\" },"
        "  \"Broken\": { \"Name\": \"white\" },"
        "  \"Custom\": { \"Type\": 9 } } },"
        "{ \"Key\": \"Bare\", \"Class\": \"OZLevelActor\" } ]");
    ASSERT_NE(PlayScene("Displays"), nullptr);

    OZLevelActor* sprite = Actor("Sprite");
    ASSERT_NE(sprite, nullptr);
    OZSpriteActor* spriteDisplay = dynamic_cast<OZSpriteActor*>(sprite->GetDisplay());
    ASSERT_NE(spriteDisplay, nullptr);
    // The display is a child actor of the level actor, and the actor's size and colour are passed
    // on to it.
    EXPECT_EQ(spriteDisplay->GetParent(), sprite);
    EXPECT_EQ(spriteDisplay->GetSize(), OZVector2(2.0f, 1.0f));
    EXPECT_EQ(spriteDisplay->GetColor(), OZColor(255, 0, 0, 255));
    EXPECT_EQ(sprite->GetDisplayInfo()->mType, OZDisplayInfo::Sprite);

    OZLevelActor* mesh = Actor("Mesh");
    ASSERT_NE(mesh, nullptr);
    OZMeshActor* meshDisplay = dynamic_cast<OZMeshActor*>(mesh->GetDisplay());
    ASSERT_NE(meshDisplay, nullptr) << "a mesh wins over a texture";
    // The texture beside a mesh is kept as the texture name of the description instead of making a
    // sprite.
    EXPECT_EQ(mesh->GetDisplayInfo()->mTexName, "white");
    EXPECT_NE(meshDisplay->GetTexture(), nullptr) << "the mesh draws the info's texture";

    OZLevelActor* anim = Actor("Anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_NE(dynamic_cast<OZAnimSpriteActor*>(anim->GetDisplay()), nullptr) << "the texture is ignored";
    EXPECT_EQ(anim->GetDisplayInfo()->mType, OZDisplayInfo::AnimSprite);

    OZLevelActor* named = Actor("Named");
    ASSERT_NE(named, nullptr);
    EXPECT_NE(dynamic_cast<OZMeshActor*>(named->GetDisplay()), nullptr) << "the \"Idle\" entry shows first";
    named->CreateDisplay(OZLevelActor::DisplayKeyOf("Broken"));
    Frames(1);
    EXPECT_NE(dynamic_cast<OZSpriteActor*>(named->GetDisplay()), nullptr) << "an entry without a type is a sprite";
    EXPECT_EQ(named->GetDisplayKey(), OZLevelActor::DisplayKeyOf("Broken"));
    // Type 9 is not a kind the base class builds. The sprite shown until now still goes and the
    // key still moves to "Custom", so the actor ends up with a current type but no display.
    named->CreateDisplay(OZLevelActor::DisplayKeyOf("Custom"));
    EXPECT_EQ(named->GetDisplay(), nullptr) << "a kind of the subclass makes nothing in the base";
    const OZActor* before = named->GetDisplay();
    // In contrast to "Custom", this key has no description at all, and the call then leaves both
    // display and key as they were. The display is already null at this point, so the key is what
    // tells the two cases apart.
    named->CreateDisplay(OZLevelActor::DisplayKeyOf("NoSuchDisplay"));
    EXPECT_EQ(named->GetDisplay(), before);
    EXPECT_EQ(named->GetDisplayKey(), OZLevelActor::DisplayKeyOf("Custom")) << "a missing description changes nothing";

    OZLevelActor* bare = Actor("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetDisplay(), nullptr) << "an empty description draws nothing";
    Frames(2);
}

TEST_F(OZLevelActorTest, FlipTileAndBlendReachTheSpriteDisplay)
{
    Start();
    WriteScene("Looks",
               "\"Children\": ["
               "{ \"Key\": \"Plain\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"Position\": [2, 2] },"
               "{ \"Key\": \"Flipped\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"Flip\": [-1, 1],"
               "  \"Position\": [2, 2], \"PhysicsShape\": \"Polygon\", \"PhysicsKey\": \"None\" },"
               "{ \"Key\": \"Tiled\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"Tile\": true,"
               "  \"Size\": [10, 4], \"TileDims\": [4, 8] },"
               "{ \"Key\": \"Additive\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"BlendMode\": "
               "\"Additive\" } ]");
    ASSERT_NE(PlayScene("Looks"), nullptr);

    // "Plain" and "Flipped" differ in their flip but share texture and position, so their quads
    // can be compared vertex by vertex.
    OZSpriteActor* plain = dynamic_cast<OZSpriteActor*>(Actor("Plain")->GetDisplay());
    OZSpriteActor* flipped = dynamic_cast<OZSpriteActor*>(Actor("Flipped")->GetDisplay());
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(flipped, nullptr);
    ASSERT_NE(plain->GetSprite(), nullptr);
    ASSERT_NE(flipped->GetSprite(), nullptr);
    const OZVertex* plainVertices = plain->GetSprite()->GetVertices();
    const OZVertex* flippedVertices = flipped->GetSprite()->GetVertices();
    // Vertices 0 and 2 lie on different sides of the quad in u. Unflipped, u grows from 0 to 2;
    // flipped, it falls, while the x of vertex 0 is the same in both.
    EXPECT_LT(plainVertices[0].u, plainVertices[2].u);
    EXPECT_GT(flippedVertices[0].u, flippedVertices[2].u) << "a negative x mirrors the texture";
    EXPECT_EQ(plainVertices[0].x, flippedVertices[0].x) << "the quad stays where it was";

    // The shape can be made without building a body. "Flipped" gives no "Size", and the expected
    // (-1, 1) is a unit size multiplied by its flip of [-1, 1].
    const OZFixtureDef shape = Actor("Flipped")->CreatePhysicsShape();
    EXPECT_EQ(shape.mShape, OZFixtureDef::Box) << "a polygon without a physics key is a box";
    EXPECT_EQ(shape.mSize, OZVector2(-1.0f, 1.0f)) << "the flip reaches the shape";
    // The scene sets none of these five values for the actor, so they are the defaults that scene
    // files rely on when they leave the keys out.
    EXPECT_EQ(shape.mMask, 63);
    EXPECT_EQ(shape.mGroup, -1);
    EXPECT_EQ(shape.mCategory, 1);
    EXPECT_FLOAT_EQ(shape.mRestitution, 0.1f);
    EXPECT_FLOAT_EQ(shape.mDensity, 10.0f);

    OZSpriteActor* tiled = dynamic_cast<OZSpriteActor*>(Actor("Tiled")->GetDisplay());
    ASSERT_NE(tiled, nullptr);
    // The texture scale is size over tile dimensions: 10 / 4 = 2.5 across. Down it would be 4 / 8
    // = 0.5, which is raised to 1.
    EXPECT_FLOAT_EQ(tiled->GetTextureTransform()->GetScale().x, 2.5f);
    EXPECT_FLOAT_EQ(tiled->GetTextureTransform()->GetScale().y, 1.0f) << "never below one tile";

    EXPECT_EQ(plain->GetMaterial(), nullptr) << "blend mode 0 leaves the material's blending";
    OZSpriteActor* additive = dynamic_cast<OZSpriteActor*>(Actor("Additive")->GetDisplay());
    ASSERT_NE(additive, nullptr);
    ASSERT_NE(additive->GetMaterial(), nullptr);
    EXPECT_EQ(BlendOf(additive), 2u);

    // A display's own blend mode wins over the actor's.
    OZLevelActor* actor = Actor("Additive");
    // The actor itself stays Additive, which reads as 2 above; the 7 is set on the description
    // alone. It reaches the sprite when CreateDisplay builds the display again, which is also why
    // the sprite is fetched anew below and the old pointer is not reused.
    actor->GetOrAddDisplayInfo(actor->GetDisplayKey())->mBlendMode = 7;
    actor->CreateDisplay(actor->GetDisplayKey());
    additive = dynamic_cast<OZSpriteActor*>(actor->GetDisplay());
    ASSERT_NE(additive, nullptr);
    EXPECT_EQ(BlendOf(additive), 7u);
    Frames(2);
}

TEST_F(OZLevelActorTest, ABodyIsBuiltFromTheInfoOnRequest)
{
    Start();
    WriteScene("Bodies", "\"Children\": ["
                         "{ \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"BodyType\": \"Kinematic\","
                         "  \"PhysicsGroup\": \"Object\", \"PhysicsMask\": 5, \"BreakCategory\": 2,"
                         "  \"Friction\": 0.5, \"Size\": [2, 3] },"
                         "{ \"Key\": \"Wall\", \"Class\": \"OZLevelActor\" } ]");
    ASSERT_NE(PlayScene("Bodies"), nullptr);
    OZLevelActor* crate = Actor("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetPhysicsObject(), nullptr) << "the base never builds a body by itself";
    // The fixture takes its values from the scene keys: the group name "Object" becomes -3, where
    // an actor without the key gets -1, and the size is used as it stands because no flip is
    // given.
    const OZFixtureDef shape = crate->CreatePhysicsShape();
    EXPECT_EQ(shape.mGroup, -3);
    EXPECT_EQ(shape.mMask, 5);
    EXPECT_FLOAT_EQ(shape.mFriction, 0.5f);
    EXPECT_EQ(shape.mSize, OZVector2(2.0f, 3.0f));

    // The body is asked for before BeginPlay, and it must be in the level's physics world right
    // after the call, with no frame in between.
    crate->RecreatePhysicsBody();
    ASSERT_NE(crate->GetPhysicsObject(), nullptr);
    EXPECT_EQ(crate->GetBreakCategory(), 2u);
    EXPECT_TRUE(crate->TestFlag(OZActor::DrivesBodyFlag)) << "a kinematic body follows its actor";
    EXPECT_TRUE(gpLevelMode->GetScene()->GetPhysicsWorld()->HasObject(crate->GetPhysicsObject()));
    // A second call on an actor that already has a body must again leave it with one that its
    // world knows.
    crate->RecreatePhysicsBody();
    EXPECT_TRUE(gpLevelMode->GetScene()->GetPhysicsWorld()->HasObject(crate->GetPhysicsObject()))
        << "built again in its world";

    OZLevelActor* wall = Actor("Wall");
    wall->RecreatePhysicsBody();
    ASSERT_NE(wall->GetPhysicsObject(), nullptr);
    EXPECT_FALSE(wall->TestFlag(OZActor::DrivesBodyFlag)) << "static by default";
    BeginPlay();
    Frames(2);
}

// Follows the list of reset pairs through one checkpoint and one respawn. Breaking an object with
// "ResetOnRespawn" files a pair, a new checkpoint empties the list, and a respawn brings back what
// was filed since and empties it again. "Early" breaks before the checkpoint and "Late" after it;
// "Plain" breaks too but has no such setting.
TEST_F(OZLevelActorTest, RespawnsRestoreWhatWasBrokenSinceTheCheckpoint)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    WriteScene("Respawn", "\"Children\": ["
                          "{ \"Key\": \"Holder\", \"Class\": \"OZActor\", \"Children\": ["
                          "  { \"Key\": \"Early\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true },"
                          "  { \"Key\": \"Late\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true },"
                          "  { \"Key\": \"Kept\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true },"
                          "  { \"Key\": \"Plain\", \"Class\": \"OZLevelActor\" } ] },"
                          "{ \"Key\": \"Mark\", \"Class\": \"OZActor\" } ]");
    OZLevelScene* scene = PlayScene("Respawn");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    // Stands for an object made during play and not by the scene file. It is marked as spawned
    // before it joins the scene, and the respawn has to remove it.
    OZLevelActor* spawned = new OZLevelActor();
    spawned->SetSpawned(true);
    scene->AddActor(spawned);
    // "Kept" is alive and set to reset, but the exemption must leave it in place through the
    // respawn.
    Actor("Holder/Kept")->SetExemptFromReset(true);

    Actor("Holder/Early")->Destroy();
    // The pair is filed within Destroy itself, so the count is right before any frame has run.
    EXPECT_EQ(scene->GetResetPairs().Size(), 1u);
    Actor("Holder/Plain")->Destroy();
    EXPECT_EQ(scene->GetResetPairs().Size(), 1u) << "an object that does not reset is not filed";
    Frames(1);
    EXPECT_TRUE(scene->ActivateCheckpoint(scene->FindActorByPath("Mark")));
    EXPECT_TRUE(scene->GetResetPairs().IsEmpty()) << "what broke before the checkpoint stays broken";
    // Returning to the checkpoint that is already active is refused; otherwise it could empty the
    // list of things broken since.
    EXPECT_FALSE(scene->ActivateCheckpoint(scene->FindActorByPath("Mark"))) << "the same checkpoint twice";

    Actor("Holder/Late")->Destroy();
    Frames(1);
    EXPECT_EQ(scene->FindActorByPath("Holder/Late"), nullptr);
    // The respawn is driven by hand. The message is posted as Immediate, PrepareForPlay follows,
    // and one frame runs before the scene is read, so a change to this order changes what the
    // checks below see.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    scene->PrepareForPlay();
    Frames(1);
    EXPECT_EQ(scene->FindActorByPath("Holder/Early"), nullptr);
    EXPECT_NE(scene->FindActorByPath("Holder/Late"), nullptr) << "broken after the checkpoint, back at the respawn";
    EXPECT_NE(scene->FindActorByPath("Holder/Kept"), nullptr);
    EXPECT_EQ(scene->FindActorByPath("Holder/Plain"), nullptr);
    for (OZActor* child : scene->GetRootActor()->GetChildren()) {
        // The root also has plain actors such as "Holder" and "Mark". The cast gives null for
        // those and they pass the check.
        const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(child);
        EXPECT_FALSE(level != nullptr && level->IsSpawned()) << "a spawned object goes for good";
    }
    EXPECT_TRUE(scene->GetResetPairs().IsEmpty());
    EXPECT_EQ(Actor("Holder/Late")->FindResetAncestor(), nullptr);
}

TEST_F(OZLevelActorTest, OneTouchAtATimeGoesToTheBehaviourAsAScreenPoint)
{
    Start();
    WriteScene("Touch", "\"Children\": [ { \"Key\": \"Button\", \"Class\": \"OZLevelActor\" } ]");
    ASSERT_NE(PlayScene("Touch"), nullptr);
    OZLevelActor* button = Actor("Button");
    ASSERT_NE(button, nullptr);

    // The two ids stand for two fingers. The level actor tells them apart by id, not by position.
    OZInputEvent first = Touch(5, 10, 20);
    OZInputEvent second = Touch(6, 30, 40);
    EXPECT_TRUE(button->OnTouchBegan(&first)) << "without a behaviour the touch is taken";
    EXPECT_FALSE(button->OnTouchBegan(&second)) << "one touch at a time";
    // The touch is the captured one, yet the answer is false because a move needs a behaviour to
    // take it. The end of the touch is still accepted and frees the actor.
    EXPECT_FALSE(button->OnTouchMoved(&first)) << "no behaviour answers";
    EXPECT_TRUE(button->OnTouchEnded(&first));
    EXPECT_FALSE(button->IsTouchCaptured());

    RecordingBehavior* behavior = new RecordingBehavior();
    // Adding the behaviour attaches it to the actor, and SetBehavior then makes it the one that is
    // handed the touches. The test does not delete it.
    button->AddBehavior(behavior, OZHashKey("Test"));
    button->SetBehavior(behavior);
    behavior->mAccept = false;
    // A refused touch must not stay captured, or the second one could not begin two lines further
    // on.
    EXPECT_FALSE(button->OnTouchBegan(&first)) << "the behaviour refuses";
    behavior->mAccept = true;
    EXPECT_TRUE(button->OnTouchBegan(&second));
    EXPECT_FALSE(button->OnTouchMoved(&first)) << "another touch";
    EXPECT_TRUE(button->OnTouchMoved(&second));
    EXPECT_FALSE(button->OnTouchEnded(&first));
    EXPECT_TRUE(button->OnTouchEnded(&second));
    // The four points are the refused began of touch 5, then began, moved and ended of touch 6.
    // The moved and ended calls with id 5 in between are turned away before they reach the
    // behaviour, so they add none.
    ASSERT_EQ(behavior->mPoints.size(), 4u);
    EXPECT_EQ(behavior->mPoints[0], OZVector2(10.0f, 20.0f)) << "pixels, not world units";
    EXPECT_EQ(behavior->mPoints[3], OZVector2(30.0f, 40.0f));
}

// Bit i of the mask admits the zubble with index i, and the result is an index, or -1 when no
// zubble is admitted. Mask 3 admits both, 1 the first alone, and 4 a third one that does not
// exist.
TEST_F(OZLevelActorTest, TheNearestZubbleOfAMask)
{
    Start();
    WriteScene("Nearest", "\"Children\": [ { \"Key\": \"Gun\", \"Class\": \"OZLevelActor\", \"Position\": [5, 5] } ]");
    OZLevelScene* scene = PlayScene("Nearest");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    ASSERT_EQ(scene->GetZubbleCount(), 1u);
    ASSERT_NE(scene->AddPlayerZubble(), nullptr);
    OZLevelActor* gun = Actor("Gun");
    ASSERT_NE(gun, nullptr);
    // The gun stands at (5, 5). In the first case the zubbles are 4 and 3 units away, so index 1
    // wins; with mask 1 the farther first one is the answer. At (2, 5) and (8, 5) both are 3 away,
    // and the tie goes to the lower index.
    const struct {
        OZVector2 mFirst;
        OZVector2 mSecond;
        unsigned mMask;
        int mExpected;
    } cases[] = {
        {{1, 5}, {8, 5}, 3, 1},    {{1, 5}, {8, 5}, 1, 0}, {{1, 5}, {8, 5}, 0, -1}, {{2, 5}, {8, 5}, 3, 0},
        {{5, 5}, {5, 5.5f}, 3, 0}, {{5, 6}, {5, 5}, 3, 1}, {{1, 5}, {8, 5}, 4, -1},
    };
    for (const auto& c : cases) {
        scene->GetZubble(0)->SetWorldPosition(c.mFirst);
        scene->GetZubble(1)->SetWorldPosition(c.mSecond);
        EXPECT_EQ(gun->FindNearestZubble(c.mMask), c.mExpected) << c.mFirst.x << " " << c.mMask;
    }
}

TEST_F(OZLevelActorTest, DrawGroupsAreFoundOrFallBackToOwnBounds)
{
    Start();
    WriteScene("Groups", "\"Children\": ["
                         "{ \"Key\": \"Small\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                         "  \"DrawOptimization\": \"DrawGroup\", \"Position\": [2, 2] },"
                         "{ \"Key\": \"Large\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                         "  \"DrawOptimization\": \"DrawGroup\", \"Position\": [6, 6], \"Size\": [6, 1] },"
                         "{ \"Key\": \"Culled\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                         "  \"DrawOptimization\": \"VolumeCulling\", \"Size\": [2, 4] } ]");
    ASSERT_NE(PlayScene("Groups"), nullptr);
    OZLevelActor* small = Actor("Small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetDrawGroup(), 0);
    EXPECT_EQ(small->GetDisplay()->GetDrawGroup(), 0) << "the display joins the object's group";
    OZLevelActor* large = Actor("Large");
    // An object 6 units wide finds no group here. Its group stays -1 and its mode changes from
    // DrawGroup to NoGroupFound, so code that reads the mode later does not see the value from the
    // scene file.
    EXPECT_EQ(large->GetDrawGroup(), -1);
    EXPECT_EQ(large->GetDrawOptimization(), OZLevelActor::NoGroupFound);
    ASSERT_NE(large->GetDisplay()->GetBounds(), nullptr) << "a large sprite culls itself";
    OZLevelActor* culled = Actor("Culled");
    ASSERT_NE(culled->GetBounds(), nullptr);
    // The culling bounds are the size plus 1 in each direction: [2, 4] becomes 3 by 5.
    EXPECT_FLOAT_EQ(culled->GetBounds()->GetSize().x, 3.0f);
    EXPECT_FLOAT_EQ(culled->GetBounds()->GetSize().y, 5.0f);

    // A culled object hands its visibility to its display.
    BeginPlay();
    // The camera behaviour is switched off first so that the positions set by hand hold. At (40,
    // 40) the object is out of view and at (0, 0) it is back in view, with two frames each time
    // for the change to take effect.
    gpLevelMode->GetScene()->SetCamBhv(OZCamBhv::None);
    gpLevelMode->GetScene()->GetCamera()->SetPosition(OZVector2(40, 40));
    Frames(2);
    EXPECT_FALSE(culled->IsVisible());
    EXPECT_FALSE(culled->GetDisplay()->IsVisible());
    gpLevelMode->GetScene()->GetCamera()->SetPosition(OZVector2(0, 0));
    Frames(2);
    EXPECT_TRUE(culled->IsVisible());
    EXPECT_TRUE(culled->GetDisplay()->IsVisible());
}

// "DrawBounds" is a rectangle of x, y, width and height relative to the actor. At (6, 2), [-1, -1,
// 2, 2] covers (5, 1) to (7, 3) and finds a group. [0, 0, 9, 2] reaches from x = 6 to 15 and finds
// none, so that actor keeps bounds of its own.
TEST_F(OZLevelActorTest, DrawBoundsFindAGroupOrStayTheObjectsBounds)
{
    Start();
    WriteScene("Bounds", "\"Children\": ["
                         "{ \"Key\": \"Fits\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                         "  \"DrawOptimization\": \"Bounds\", \"DrawBounds\": [-1, -1, 2, 2], \"Position\": [6, 2] },"
                         "{ \"Key\": \"Wide\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                         "  \"DrawOptimization\": \"Bounds\", \"DrawBounds\": [0, 0, 9, 2], \"Position\": [6, 2] } ]");
    ASSERT_NE(PlayScene("Bounds"), nullptr);
    OZLevelActor* fits = Actor("Fits");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->GetDrawGroup(), 1) << "the cell of (6, 2)";
    EXPECT_EQ(fits->GetBounds(), nullptr) << "the group culls it now";
    // Once a group is found, the mode is rewritten from Bounds to DrawGroup. Without one it stays
    // Bounds, as "Wide" shows.
    EXPECT_EQ(fits->GetDrawOptimization(), OZLevelActor::DrawGroup);
    OZLevelActor* wide = Actor("Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetDrawGroup(), -1);
    ASSERT_NE(wide->GetBounds(), nullptr);
    EXPECT_FLOAT_EQ(wide->GetBounds()->GetSize().x, 9.0f);
    // The offset is half the width from the rectangle's left edge: 0 + 9 / 2 = 4.5.
    EXPECT_FLOAT_EQ(wide->GetBoundsOffset().x, 4.5f) << "the rectangle's centre";
    EXPECT_EQ(wide->GetDrawOptimization(), OZLevelActor::Bounds);
}

TEST_F(OZLevelActorTest, AnObjectPutBackIntoTheSceneKeepsOneDisplay)
{
    Start();
    WriteScene("Again",
               "\"Children\": [ { \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\" } ]");
    OZLevelScene* scene = PlayScene("Again");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    OZLevelActor* crate = Actor("Crate");
    ASSERT_NE(crate, nullptr);
    // Removing the actor detaches it but does not delete it, so the same pointer can be added
    // again.
    scene->RemoveActor(crate);
    EXPECT_EQ(crate->GetScene(), nullptr);
    scene->AddActor(crate);
    Frames(2);
    // The scene file gives the crate no children, so exactly one child means that entering the
    // scene a second time did not leave two displays behind.
    ASSERT_EQ(crate->GetChildren().Size(), 1u) << "the old display went";
    EXPECT_EQ(crate->GetChildren()[0], crate->GetDisplay());
    EXPECT_NE(crate->GetDisplay(), nullptr);
}

TEST_F(OZLevelActorTest, MalformedValuesAreLoggedAndNothingBreaks)
{
    Start();
    WriteScene("Odd", "\"AltSettingBounds\": [5, \"x\", [0, 0, 1, 1], null],"
                      "\"Children\": ["
                      "{ \"Key\": \"Odd\", \"Class\": \"OZLevelActor\", \"Size\": \"big\", \"Flip\": [1],"
                      "  \"Alpha\": \"half\", \"Display\": 7, \"Difficulty\": 12 },"
                      "{ \"Key\": \"OddDisplays\", \"Class\": \"OZLevelActor\","
                      "  \"Display\": { \"Idle\": 3, \"Other\": { \"Type\": [1], \"Name\": 4 } } } ]");
    OZLevelScene* scene = PlayScene("Odd");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetLevelRoot(), nullptr);
    // Malformed geometry is logged and reads as its type's zero value.
    EXPECT_TRUE(mLog.Contains("OZRect: JSON value is not an array"));
    EXPECT_TRUE(mLog.Contains("OZVector2: JSON value is not an array"));
    const OZArray<OZRect>& bounds = scene->GetLevelRoot()->GetAltSettingBounds();
    // The list is [5, "x", [0, 0, 1, 1], null]. The number and the string each become a zero
    // rectangle and keep their places, so the well-formed one is still at index 2.
    ASSERT_EQ(bounds.Size(), 3u) << "the null element is left out";
    EXPECT_EQ(bounds[2].width, 1.0f);
    EXPECT_EQ(bounds[0].width, 0.0f);
    OZLevelActor* odd = Actor("Odd");
    ASSERT_NE(odd, nullptr) << "an enumeration value given as a number reads as 0";
    // A size that cannot be read becomes (0, 0), which is not the same as leaving the key out.
    EXPECT_EQ(odd->GetSize(), OZVector2(0.0f, 0.0f));
    EXPECT_EQ(odd->GetDisplay(), nullptr);
    OZLevelActor* displays = Actor("OddDisplays");
    ASSERT_NE(displays, nullptr);
    ASSERT_NE(displays->FindDisplayInfo(OZLevelActor::DisplayKeyOf("Other")), nullptr);
    // An unreadable type does not cost the entry its place: "Other" is still found and counts as a
    // sprite, like an entry without a type.
    EXPECT_EQ(displays->FindDisplayInfo(OZLevelActor::DisplayKeyOf("Other"))->mType, OZDisplayInfo::Sprite);
    BeginPlay();
    Frames(2);
}

// GetZubblesInArea answers with a bit mask over zubble indices and not with a count: 1 is the
// first zubble alone and 3 is both.
TEST_F(OZLevelActorTest, ZubblesInTheObjectsAreaAndHiddenOnes)
{
    Start();
    WriteScene("Areas", "\"Children\": [ { \"Key\": \"Zone\", \"Class\": \"OZLevelActor\", \"Position\": [5, 5] } ]");
    OZLevelScene* scene = PlayScene("Areas");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    ASSERT_NE(scene->AddPlayerZubble(), nullptr);
    OZLevelActor* zone = Actor("Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetZubblesInArea(false), 0) << "no overlap area, no zubbles";
    // The zone is a circle of radius 1 about (5, 5) and each zubble gets one of radius 0.25, so
    // they overlap when their centres are less than 1.25 apart. (5.5, 5) is 0.5 away and inside,
    // (9, 5) is 4 away and outside, and (4.5, 5.5) is about 0.71 away and inside.
    zone->SetOverlapArea(new OZCircleArea(OZVector2(5, 5), 1.0f));
    for (size_t i = 0; i < 2; ++i) {
        scene->GetZubble(i)->SetArea(new OZCircleArea(OZVector2(), 0.25f));
    }
    scene->GetZubble(0)->SetWorldPosition(OZVector2(5.5f, 5));
    scene->GetZubble(1)->SetWorldPosition(OZVector2(9, 5));
    // A frame runs after each move, before the overlap is asked for again.
    Frames(1);
    EXPECT_EQ(zone->GetZubblesInArea(false), 1);
    scene->GetZubble(1)->SetWorldPosition(OZVector2(4.5f, 5.5f));
    Frames(1);
    EXPECT_EQ(zone->GetZubblesInArea(false), 3);
    // The cast relies on the test environment filling the scene with its own zubble type, through
    // which hiding can be set directly.
    static_cast<oztest::TestZubble*>(scene->GetZubble(1))->SetHidden(true);
    EXPECT_EQ(zone->GetZubblesInArea(true), 1) << "a hidden zubble is skipped on request";
    EXPECT_EQ(zone->GetZubblesInArea(false), 3);

    // IsZubbleInArea tests one zubble against the area passed in, not against the zone's own. The
    // second zubble is about 1.12 from this probe, well beyond the 0.35 of both radii, but within
    // the larger circle used further down.
    OZCircleArea probe(OZVector2(5.5f, 5), 0.1f);
    EXPECT_TRUE(zone->IsZubbleInArea(0, &probe, true));
    EXPECT_FALSE(zone->IsZubbleInArea(1, &probe, false));
    EXPECT_FALSE(zone->IsZubbleInArea(2, &probe, false)) << "an index beyond the zubbles";
    OZCircleArea wide(OZVector2(5, 5), 2.0f);
    EXPECT_FALSE(zone->IsZubbleInArea(1, &wide, true)) << "hidden and skipped";
    EXPECT_TRUE(zone->IsZubbleInArea(1, &wide, false));
}

// Two objects break under two holders, and one holder is then destroyed before the respawn. The
// second pair shows that an entry which cannot be restored does not stop the others.
TEST_F(OZLevelActorTest, AnObjectWhoseHolderWasDeletedSinceItBrokeIsNotRestoredAtTheRespawn)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    WriteScene("Orphan", "\"Children\": ["
                         "{ \"Key\": \"Holder\", \"Class\": \"OZActor\", \"Children\": ["
                         "  { \"Key\": \"Lost\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true } ] },"
                         "{ \"Key\": \"Shelf\", \"Class\": \"OZActor\", \"Children\": ["
                         "  { \"Key\": \"Other\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true } ] } ]");
    OZLevelScene* scene = PlayScene("Orphan");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    Actor("Holder/Lost")->Destroy();
    Actor("Shelf/Other")->Destroy();
    Frames(1);
    ASSERT_EQ(scene->GetResetPairs().Size(), 2u);
    // The holder goes for good after its child broke.
    scene->FindActorByPath("Holder")->Destroy();
    // The holder has to be gone from the scene before the respawn is posted, which the lookup
    // below makes sure of.
    Frames(1);
    ASSERT_EQ(scene->FindActorByPath("Holder"), nullptr);

    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    scene->PrepareForPlay();
    Frames(1);
    EXPECT_EQ(scene->FindActorByPath("Holder/Lost"), nullptr) << "nowhere to go back to";
    EXPECT_NE(scene->FindActorByPath("Shelf/Other"), nullptr) << "an object whose holder is there comes back";
    // The pair that could not be restored leaves the list as well, so it is not tried again at a
    // later respawn.
    EXPECT_TRUE(scene->GetResetPairs().IsEmpty());
}

} // namespace
