/*
 * Builds small level scenes as JSON strings, plays them, and checks what a pipe makes from its
 * nodes. Node and Pipe assemble the text, Play loads it, and PipeAt fetches the actor whose
 * pieces, bodies and effects are then compared with tables of expected values. Node positions are
 * relative to the pipe, while the expected positions are in world space. One test throws the
 * player's zubble into the entrance and steps frames until the ride is over. The last one rebuilds
 * the pipe and takes it out of the scene, counting the objects in the physics world before and
 * after.
 */
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZPipeActor.h"
#include "Game/Actors/OZRailNode.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Pipes in a level scene on the real engine: the tube's sprites, walls, bend
// bodies and effects built from the measured path, and a ride through it by
// the player's zubble.

namespace {

using oztest::ExpectNear;

// The extra text goes in after the position and before the closing brace, so it has to bring its
// own leading comma, as in ", \"StopDrawing\": true". Keys are inserted unescaped, and
// std::to_string writes 0.8 as 0.800000, which is still valid JSON.
std::string Node(const char* key, float x, float y, const std::string& extra = "")
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZRailNode\", \"Position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "]" + extra + " }";
}

// As with Node, the keys text must start with a comma or be empty. The children are a ready-made
// list: the caller puts the commas between them, which also lets a checkpoint be appended after
// the nodes.
std::string Pipe(const char* key, float x, float y, const std::string& keys, const std::string& children)
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZPipeActor\", \"Position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "], \"CollisionCircles\": 2, \"CollisionRadius\": 0.3, \"MaxSpeed\": 12, " +
           "\"InterpDistance\": 0.5" + keys + ", \"Children\": [" + children + "] }";
}

/// Right 3 (long), up 2, right 2: a 90-degree bend each way.
const std::string kBent = Node("A", 0, 0) + "," + Node("B", 3, 0) + "," + Node("C", 3, 2) + "," + Node("D", 5, 2);

class OZPipeActorTest : public oztest::RealZubbleLevelTest {
protected:
    OZPipeActor* PipeAt(const char* path) const { return Find<OZPipeActor>(path); }
    // A missing piece or texture becomes "?" instead of being left out, so an index in the result
    // stays the index of the piece in GetPieces().
    static std::vector<std::string> Textures(const OZPipeActor* pipe)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < pipe->GetPieces().Size(); ++i) {
            const OZSpriteActor* piece = pipe->GetPieces()[i].Get();
            names.push_back(piece != nullptr && piece->GetTexture() != nullptr
                                ? std::string(piece->GetTexture()->GetName())
                                : std::string("?"));
        }
        return names;
    }
};

// With the pipe at (2, 2) the bent path runs through the world points (2, 2), (5, 2), (5, 4) and
// (7, 4): three segments of length 3, 2 and 2 with two joints. Every expected position below
// follows from these points.
TEST_F(OZPipeActorTest, ABentPipeGetsItsPiecesWallsBendBodiesAndEffects)
{
    // The StartNode key goes to a plain actor away from the pipe. A pipe that carries this key
    // itself becomes a StartPipe and is built differently, as the test of the kinds shows.
    ASSERT_NE(Play("{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] }," +
                   Pipe("Bent", 2, 2, "", kBent)),
              nullptr);
    OZPipeActor* pipe = PipeAt("Bent");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetPipeKind(), OZPipeActor::OrdinaryPipe);
    // Three segments with an exterior and an interior sprite each, plus two connectors, make 3 * 2
    // + 2 = 8. This has to be an ASSERT, because the loop indexes the table of eight rows by the
    // pipe's own piece count.
    ASSERT_EQ(pipe->GetPieces().Size(), 8u);
    // The order matters as much as the contents: a segment adds its exterior and interior first,
    // then the connector at the joint it starts from. The connector at (5, 2) therefore comes
    // fifth, after both sprites of the upward segment. An upward segment is turned by -90 degrees.
    const struct {
        const char* mTexture;
        OZVector2 mPosition;
        float mDegrees;
        bool mFlipX;
        bool mFlipY;
    } pieces[] = {
        {"Level/PipeExterior", {3.5f, 2.0f}, 0.0f, false, false},
        {"Level/PipeInterior", {2.75f, 2.0f}, 0.0f, false, false},
        {"Level/PipeExteriorShort", {5.0f, 3.0f}, -90.0f, false, false},
        {"Level/PipeInterior", {5.0f, 3.0f}, -90.0f, false, false},
        {"Level/PipeConnector90", {5.0f, 2.0f}, 0.0f, false, false},
        {"Level/PipeExteriorShort", {6.0f, 4.0f}, 0.0f, true, false},
        {"Level/PipeInterior", {6.0f, 4.0f}, 0.0f, true, false},
        {"Level/PipeConnector90Reverse", {5.0f, 4.0f}, -90.0f, false, true},
    };
    for (size_t i = 0; i < pipe->GetPieces().Size(); ++i) {
        SCOPED_TRACE(i);
        OZSpriteActor* piece = pipe->GetPieces()[i].Get();
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(piece->GetTexture(), nullptr);
        EXPECT_EQ(piece->GetTexture()->GetName(), pieces[i].mTexture);
        ExpectNear(piece->GetWorldPosition(), pieces[i].mPosition, 1e-4f, "position");
        EXPECT_NEAR(piece->GetRotation().GetDegrees(), pieces[i].mDegrees, 1e-3f);
        EXPECT_EQ(piece->GetScene(), Scene()) << "the pieces are scene actors";
        EXPECT_EQ(piece->GetFlipX(), pieces[i].mFlipX);
        EXPECT_EQ(piece->GetFlipY(), pieces[i].mFlipY);
    }
    // Pieces 0 and 2 are the first two exteriors and piece 4 is a connector. A smaller depth lies
    // further back, so the connector at 21 is drawn in front of the tubes it joins.
    EXPECT_FLOAT_EQ(pipe->GetPieces()[0].Get()->GetDepth(), 20.0f);
    EXPECT_FLOAT_EQ(pipe->GetPieces()[2].Get()->GetDepth(), 19.99f) << "each exterior a little further back";
    EXPECT_FLOAT_EQ(pipe->GetPieces()[4].Get()->GetDepth(), 21.0f);

    // Walls leave both openings free; the two bends get a body each.
    const struct {
        OZVector2 mPosition;
    } bodies[] = {{{3.65f, 2.0f}}, {{5.0f, 2.0f}}, {{4.9675f, 3.0f}}, {{5.0f, 4.0f}}, {{5.725f, 4.0f}}};
    // Path order again: wall, bend, wall, bend, wall. The end walls are centred away from the
    // middle of their segments because they stop short of the openings: 3.65 instead of 3.5 on the
    // first, 5.725 instead of 6 on the last.
    ASSERT_EQ(pipe->GetBodies().Size(), 5u);
    for (size_t i = 0; i < pipe->GetBodies().Size(); ++i) {
        SCOPED_TRACE(i);
        const OZPhysicsObject* body = pipe->GetBodies()[i];
        ASSERT_NE(body->GetBody(), nullptr) << "in the physics world";
        EXPECT_EQ(body->GetBodyType(), OZPhysicsObjectDef::Static);
        ExpectNear(body->GetPosition(), bodies[i].mPosition, 1e-4f, "body position");
    }
    ASSERT_NE(pipe->GetEntranceEffect(), nullptr);
    ASSERT_NE(pipe->GetExitEffect(), nullptr);
    // Both effects sit inside the tube, 0.45 past the first node (2 + 0.45) and 0.25 before the
    // last one (7 - 0.25).
    ExpectNear(pipe->GetEntranceEffect()->GetWorldPosition(), OZVector2(2.45f, 2.0f), 1e-4f, "entrance");
    ExpectNear(pipe->GetExitEffect()->GetWorldPosition(), OZVector2(6.75f, 4.0f), 1e-4f, "exit");
    // Half a turn may be reported as 180 or -180 degrees, so the sign is dropped before comparing.
    EXPECT_NEAR(std::fabs(pipe->GetExitEffect()->GetRotation().GetDegrees()), 180.0f, 1e-3f)
        << "the exit effect faces back into the pipe";
    EXPECT_TRUE(pipe->GetExitEffect()->TestFlag(OZActor::InheritedFlag)) << "never saved with the scene";
}

TEST_F(OZPipeActorTest, TheZubbleRidesThroughThePipeConcealedAndLeavesAtItsExit)
{
    ASSERT_NE(Play("{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] }," +
                   Pipe("Bent", 2, 2, "", kBent)),
              nullptr);
    OZPipeActor* pipe = PipeAt("Bent");
    OZZubbleActor* zubble = Zubble();
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(zubble, nullptr);
    // The throw starts right on the first node, where the entrance circles are, so a single frame
    // is enough for the pipe to catch the zubble.
    Throw(zubble, OZVector2(2.0f, 2.0f), OZVector2(5.0f, 0.0f));
    Frames(1);
    ASSERT_TRUE(IsUsing(zubble, pipe));
    EXPECT_TRUE(zubble->IsHidden());
    // GetRider returns null once the ride is over, which makes it the end condition. The path is 7
    // long, so at a top speed of 12 the ride fits easily into 120 frames.
    ASSERT_TRUE(FramesUntil([&] { return pipe->GetRider(zubble) == nullptr; }, 120));
    EXPECT_FALSE(zubble->IsHidden());
    ExpectNear(zubble->GetWorldPosition(), OZVector2(7.0f, 4.0f), 0.05f, "out of the exit");
    EXPECT_NEAR(zubble->GetPhysicsObject()->GetLinearVelocity().x, 12.0f, 1e-3f);
    // At 64 frames a second, 8 frames are an eighth of a second. At speed 12 the zubble covers
    // about 1.5 units and gets near x = 8.5, whereas a wall at the opening would hold it close to
    // 7.
    Frames(8);
    EXPECT_GT(zubble->GetWorldPosition().x, 7.5f) << "no wall across the exit";
}

TEST_F(OZPipeActorTest, TheKindStopDrawingFakeAndShortSegmentsDecideWhatIsBuilt)
{
    // Two segments of length 2 in one line: there is a joint but no bend, so no bend bodies enter
    // the counts below.
    const std::string straight = Node("A", 0, 0) + "," + Node("B", 2, 0) + "," + Node("C", 4, 0);
    ASSERT_NE(
        Play(Pipe("StartNode", 2, 10, "", straight) + "," +
             Pipe("Exit", 10, 10, ", \"RailExitBhv\": \"ExitLevel\"", straight) + "," +
             Pipe("Fake", 2, 7, ", \"Fake\": true", straight) + "," +
             Pipe("Short", 10, 7, "", Node("A", 0, 0) + "," + Node("B", 0.8f, 0) + "," + Node("C", 1.6f, 0)) + "," +
             Pipe("Stopped", 2, 4, "",
                  Node("A", 0, 0) + "," + Node("B", 2, 0) + "," + Node("C", 4, 0, ", \"StopDrawing\": true") + "," +
                      Node("D", 6, 0)) +
             "," +
             Pipe("Guarded", 10, 4, "",
                  straight + ", { \"Key\": \"Check\", \"Class\": \"OZCheckpointActor\", \"Position\": [0, -2] }")),
        nullptr);
    const struct {
        const char* mPipe;
        int mKind;
        // The straight path gives two sprites per segment and one connector, 2 + 2 + 1 = 5. The
        // fake pipe has no connector and ends at 4, and the stopped one draws a single segment out
        // of three, which leaves 2.
        size_t mPieces;
        size_t mBodies;
        const char* mEntrance;
        const char* mExit;
        // Tells an effect that is attached to a parent from one that merely exists. It is compared
        // only where an exit effect is expected, so it matters for StartNode and Guarded.
        bool mExitShown;
        // CollisionCircles is 2 in every pipe here and applies to both ends, hence 4. A fake pipe
        // has none and cannot be entered.
        int mCircles;
    } cases[] = {
        {"StartNode", OZPipeActor::StartPipe, 5, 1, nullptr, "PipeEffectExit", true, 4},
        {"Exit", OZPipeActor::LevelExitPipe, 5, 2, "PipeEffectLevelExit", nullptr, false, 4},
        {"Fake", OZPipeActor::OrdinaryPipe, 4, 0, nullptr, nullptr, false, 0},
        {"Short", OZPipeActor::OrdinaryPipe, 0, 0, nullptr, nullptr, false, 4},
        {"Stopped", OZPipeActor::OrdinaryPipe, 2, 1, "PipeEffectEntrance", nullptr, false, 4},
        {"Guarded", OZPipeActor::OrdinaryPipe, 5, 2, "PipeEffectEntrance", "PipeEffectExit", false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mPipe);
        OZPipeActor* pipe = PipeAt(c.mPipe);
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->GetPipeKind(), c.mKind);
        EXPECT_EQ(pipe->GetPieces().Size(), c.mPieces);
        EXPECT_EQ(pipe->GetBodies().Size(), c.mBodies);
        EXPECT_EQ(pipe->GetCircleCount(), c.mCircles) << "short and stopped pipes can still be ridden";
        const OZActor* entrance = pipe->GetEntranceEffect();
        const OZActor* exit = pipe->GetExitEffect();
        EXPECT_EQ(entrance != nullptr, c.mEntrance != nullptr);
        EXPECT_EQ(exit != nullptr, c.mExit != nullptr);
        if (exit != nullptr) {
            EXPECT_EQ(exit->GetParent() != nullptr, c.mExitShown);
        }
    }
    // A straight joint into the last drawn segment gets the plain connector;
    // a fake pipe flips nothing and uses the ordinary connector choice.
    const std::vector<std::string> start = Textures(PipeAt("StartNode"));
    ASSERT_EQ(start.size(), 5u);
    EXPECT_EQ(start[4], "Level/PipeConnector");
    EXPECT_TRUE(PipeAt("StartNode")->GetPieces()[4].Get()->GetFlipX());
    // Piece 2 is the exterior of the second and last segment. In the bent pipe the sprites of the
    // last segment are flipped, so this one shows the difference a fake pipe makes.
    EXPECT_FALSE(PipeAt("Fake")->GetPieces()[2].Get()->GetFlipX());
    EXPECT_EQ(Textures(PipeAt("Fake")).back(), "Level/PipeInterior") << "no connector at a straight fake joint";

    // The checkpoint in the pipe shows the exit effect when it is activated.
    OZPipeActor* guarded = PipeAt("Guarded");
    OZCheckpointActor* check = Find<OZCheckpointActor>("Guarded/Check");
    ASSERT_NE(check, nullptr);
    // Activates the checkpoint directly, without flying the zubble to it. Until this call the exit
    // effect exists without a parent; afterwards it has one and belongs to the scene.
    check->OnInteract(Zubble());
    ASSERT_NE(guarded->GetExitEffect(), nullptr);
    EXPECT_NE(guarded->GetExitEffect()->GetParent(), nullptr);
    EXPECT_EQ(guarded->GetExitEffect()->GetScene(), Scene());
}

TEST_F(OZPipeActorTest, ARebuildReplacesEverythingAndLeavingTheSceneClearsIt)
{
    ASSERT_NE(Play("{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] }," +
                   Pipe("Bent", 2, 2, "", kBent)),
              nullptr);
    OZPipeActor* pipe = PipeAt("Bent");
    ASSERT_NE(pipe, nullptr);
    OZSpriteActor* firstPiece = pipe->GetPieces()[0].Get();
    // Counted with the pipe's five bodies already in the world. The count must be unchanged after
    // the rebuild, and lower by exactly five once the pipe has left the scene.
    const size_t objects = Scene()->GetPhysicsWorld()->GetObjects().Size();
    pipe->Rebuild();
    EXPECT_EQ(pipe->GetPieces().Size(), 8u);
    EXPECT_EQ(pipe->GetBodies().Size(), 5u);
    EXPECT_NE(pipe->GetPieces()[0].Get(), firstPiece) << "the old pieces were deleted";
    EXPECT_EQ(Scene()->GetPhysicsWorld()->GetObjects().Size(), objects) << "old bodies left the world";

    // Removing the actor does not delete it: the pipe can still be queried here, and the test has
    // to delete it at the end.
    Scene()->RemoveActor(pipe);
    EXPECT_EQ(pipe->GetPieces().Size(), 0u);
    EXPECT_EQ(pipe->GetBodies().Size(), 0u);
    EXPECT_EQ(pipe->GetEntranceEffect(), nullptr);
    EXPECT_EQ(Scene()->GetPhysicsWorld()->GetObjects().Size(), objects - 5);
    delete pipe;
}

} // namespace
