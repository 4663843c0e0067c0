/*
 * Checks the shadows of level actors in played scenes and the manager that lists them. An actor's
 * shadow holds a copied quad for each sprite that casts one and a shared draw object for meshes,
 * and it is brought up to date with its casters as frames pass. Light, darkness and alpha change
 * the shadow's colour at once, without a frame. The manager tests need no scene: a new shadow
 * joins the manager that is global at that moment, and its deletion clears the owner's pointer
 * through the slot it was given.
 */
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZCustomDrawObject.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Level/OZShadow.h"
#include "Game/Level/OZShadowMgr.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

// Shadows of level actors: their light, colour, sprites and manager.

namespace {

// The scene is outside by default with an area of 8 by 8 set apart at the origin. The crate at (4,
// 4) is within it and gets a shadow; the tree at (12, 4) is not and gets none, although both ask
// for one.
class OZShadowTest : public oztest::LevelGameTestEnv {
protected:
    /// A level whose crate casts a shadow inside the level's hut.
    OZLevelActor* Crate()
    {
        WriteScene("Shadows", "\"DefaultSetting\": \"Outside\", \"AltSettingBounds\": [[0, 0, 8, 8]],"
                              "\"Children\": ["
                              "{ \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                              "  \"CastShadow\": true, \"Position\": [4, 4] },"
                              "{ \"Key\": \"Tree\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\","
                              "  \"CastShadow\": true, \"Position\": [12, 4] } ]");
        OZLevelScene* scene = PlayScene("Shadows");
        return scene != nullptr ? dynamic_cast<OZLevelActor*>(scene->FindActorByPath("Crate")) : nullptr;
    }
    // Reads the first vertex, which carries the colour as it will be drawn. The caster must have a
    // sprite shadow at the time, since the result is used unchecked.
    static OZColor SpriteColour(OZShadow& shadow, OZActor* caster)
    {
        const OZVertex& v = shadow.GetSimpleShadow(caster)->GetVertices()[0];
        return OZColor(v.red, v.green, v.blue, v.alpha);
    }
};

TEST_F(OZShadowTest, TheLightMovesScalesAndGreysTheShadow)
{
    Start();
    OZLevelActor* crate = Crate();
    ASSERT_NE(crate, nullptr);
    OZShadow* shadow = crate->GetShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(dynamic_cast<OZLevelActor*>(gpLevelMode->GetScene()->FindActorByPath("Tree"))->GetShadow(), nullptr)
        << "outside, no shadow";
    EXPECT_EQ(shadow->GetPosition(), OZVector2(4, 4));
    EXPECT_EQ(shadow->GetDepthOffset(), -10.0f);
    ASSERT_EQ(shadow->GetSimpleShadowCount(), 1u);
    // Grey, scale and offset run evenly between the first two rows, so at half intensity the scale
    // is (1.8 + 1.25) / 2 = 1.525 and the grey 137.5 is cut to 137. The direction counts only in
    // between: x is -0.36 / 2 + 0.25 = 0.07 in the last row, and at either end it adds nothing.
    const struct {
        float mIntensity;
        OZVector2 mDirection;
        uint8_t mGrey;
        OZVector2 mPosition;
        float mScale;
    } cases[] = {
        {0.0f, {1, 0}, 122, {-0.36f, 0.16f}, 1.8f},
        {1.0f, {1, 0}, 153, {0.0f, 0.0f}, 1.25f},
        {0.5f, {1, 0}, 137, {0.07f, 0.08f}, 1.525f},
    };
    for (const auto& c : cases) {
        shadow->ApplyLight(c.mIntensity, c.mDirection);
        EXPECT_EQ(shadow->GetColor().r, c.mGrey) << c.mIntensity;
        EXPECT_EQ(SpriteColour(*shadow, crate->GetDisplay()).g, c.mGrey);
        EXPECT_NEAR(shadow->GetTransform()->GetPosition().x, c.mPosition.x, 1e-5f) << c.mIntensity;
        EXPECT_NEAR(shadow->GetTransform()->GetPosition().y, c.mPosition.y, 1e-5f);
        EXPECT_FLOAT_EQ(shadow->GetTransform()->GetScale().x, c.mScale);
    }

    // A dark shadow stays black whatever the light.
    shadow->SetDark(true);
    shadow->SetColor(OZColor(0, 0, 0, 255));
    // A shadow that was not dark would turn to a grey of about 130 at this intensity.
    shadow->ApplyLight(0.25f, OZVector2(0, 1));
    EXPECT_EQ(SpriteColour(*shadow, crate->GetDisplay()), OZColor(0, 0, 0, 255));
    shadow->SetDark(false);
    shadow->SetAlpha(0.5f);
    shadow->SetColor(OZColor(200, 100, 50));
    // The alpha of 0.5 is multiplied into red, green and blue, while the vertex alpha stays at
    // 255. Fading therefore darkens the colour and does not make the quad more transparent.
    EXPECT_EQ(SpriteColour(*shadow, crate->GetDisplay()), OZColor(100, 50, 25, 255)) << "faded by the alpha";
}

TEST_F(OZShadowTest, AHiddenCasterLosesItsShadowUntilShownAgain)
{
    Start();
    OZLevelActor* crate = Crate();
    ASSERT_NE(crate, nullptr);
    BeginPlay();
    OZShadow* shadow = crate->GetShadow();
    ASSERT_NE(shadow, nullptr);
    crate->GetDisplay()->SetVisible(false);
    // The shadow looks at its casters once a frame, so hiding the display shows in the count only
    // after this step.
    Frames(1);
    EXPECT_EQ(shadow->GetSimpleShadowCount(), 0u);
    crate->GetDisplay()->SetVisible(true);
    Frames(1);
    // Asserted and not just expected, since the vertices are read through this shadow right after.
    ASSERT_EQ(shadow->GetSimpleShadowCount(), 1u);
    // The shadow copies the caster's quad, at the shadow's depth.
    OZSpriteActor* sprite = static_cast<OZSpriteActor*>(crate->GetDisplay());
    const OZVertex& from = sprite->GetSprite()->GetVertices()[3];
    const OZVertex& to = shadow->GetSimpleShadow(sprite)->GetVertices()[3];
    EXPECT_EQ(to.x, from.x);
    EXPECT_EQ(to.y, from.y);
    EXPECT_EQ(to.z, -10.0f);
    // The pivot is the crate's own x, so the light scales the shadow about its actor and not about
    // the world's origin.
    EXPECT_EQ(shadow->GetTransform()->GetScalePivot().x, 4.0f);

    crate->SetPosition(OZVector2(5, 4));
    Frames(1);
    EXPECT_EQ(shadow->GetPosition(), OZVector2(5, 4)) << "the shadow follows its actor";
    crate->SetFreezeShadow(true);
    crate->SetPosition(OZVector2(6, 4));
    Frames(1);
    // The crate is now at (6, 4), but the shadow keeps the place it had when it was frozen.
    EXPECT_EQ(shadow->GetPosition(), OZVector2(5, 4)) << "unless frozen";
}

TEST_F(OZShadowTest, AMeshCastsItsShadowThroughTheCastObject)
{
    Start();
    WriteScene("Meshes", "\"DefaultSetting\": \"Inside\", \"Children\": ["
                         "{ \"Key\": \"Cube\", \"Class\": \"OZLevelActor\", \"MeshName\": \"SampleCube\","
                         "  \"ResizeMesh\": true, \"Size\": [2, 1], \"Position\": [5, 4] } ]");
    OZLevelScene* scene = PlayScene("Meshes");
    ASSERT_NE(scene, nullptr);
    OZLevelActor* cube = dynamic_cast<OZLevelActor*>(scene->FindActorByPath("Cube"));
    ASSERT_NE(cube, nullptr);
    OZMeshActor* mesh = dynamic_cast<OZMeshActor*>(cube->GetDisplay());
    ASSERT_NE(mesh, nullptr);
    const OZVector3 box = mesh->GetModelBounds().GetSize();
    // Guards the division below against a mesh without width.
    ASSERT_GT(box.x, 0.0f);
    EXPECT_FLOAT_EQ(mesh->GetScale().x, 2.0f / box.x) << "the mesh takes the object's size";
    EXPECT_FLOAT_EQ(mesh->GetScale().y, 1.0f / box.y);
    EXPECT_EQ(cube->GetShadow(), nullptr) << "\"MeshName\" casts no shadow by itself";

    // The flag takes effect only when the display is made again, hence the call on the next line.
    // The mesh pointer from before belongs to the old display and is not used past this point.
    cube->GetOrAddDisplayInfo(cube->GetDisplayKey())->mCastShadow = true;
    cube->CreateDisplay(cube->GetDisplayKey());
    OZShadow* shadow = cube->GetShadow();
    ASSERT_NE(shadow, nullptr);
    // A mesh is listed as a caster of its own kind and is drawn through the cast object instead of
    // a copied quad.
    ASSERT_EQ(shadow->GetMeshCasters().Size(), 1u);
    ASSERT_NE(shadow->GetCastDrawObject(), nullptr);
    BeginPlay();
    Frames(3);
    EXPECT_TRUE(shadow->GetCastDrawObject()->IsVisible()) << "drawn while the mesh is visible";
    // Dark, it draws nothing: hidden at once and through the next frames, and
    // shown again at once with the light.
    shadow->SetDark(true);
    EXPECT_FALSE(shadow->GetCastDrawObject()->IsVisible());
    Frames(2);
    // The frame update also sets the visibility from the mesh, so this shows that it does not undo
    // the darkness.
    EXPECT_FALSE(shadow->GetCastDrawObject()->IsVisible());
    shadow->SetDark(false);
    EXPECT_TRUE(shadow->GetCastDrawObject()->IsVisible());
    Frames(1);
    EXPECT_TRUE(shadow->GetCastDrawObject()->IsVisible());
}

TEST(OZShadowMgrTest, DeletingTheManagerDeletesItsShadowsAndTellsTheirOwners)
{
    OZShadowMgr* mgr = new OZShadowMgr();
    EXPECT_EQ(gpShadowMgr, mgr);
    // No call adds the shadows to the manager: they join the current global one as they are made,
    // which the count of two below confirms.
    OZShadow* first = new OZShadow(nullptr, -10.0f);
    OZShadow* second = new OZShadow(nullptr, -10.0f);
    OZShadow* firstSlot = first;
    OZShadow* secondSlot = second;
    // The slot is the address of the owner's pointer. It must stay valid for as long as the shadow
    // lives, because the shadow writes null to it when deleted.
    first->SetOwnerSlot(&firstSlot);
    second->SetOwnerSlot(&secondSlot);
    ASSERT_EQ(mgr->GetShadows().Size(), 2u);
    delete second;
    EXPECT_EQ(secondSlot, nullptr);
    EXPECT_EQ(mgr->GetShadows().Size(), 1u);
    mgr->Update(); // without a delegate only refreshed
    // The first shadow is still listed and is deleted along with the manager. The test must not
    // delete it again.
    delete mgr;
    EXPECT_EQ(firstSlot, nullptr);
    EXPECT_EQ(gpShadowMgr, nullptr);
}

// A shadow listed by a manager other than the one it was made with leaves
// that manager's list when deleted; the manager deleting it still ends.
TEST(OZShadowMgrTest, DeletingTheManagerDeletesAShadowFiledWithAnother)
{
    OZShadowMgr* home = new OZShadowMgr();
    OZShadow* shadow = new OZShadow(nullptr, -10.0f);
    OZShadow* slot = shadow;
    shadow->SetOwnerSlot(&slot);
    // Made after the shadow, so the shadow has joined home, while the global pointer now moves on
    // to this manager.
    OZShadowMgr* other = new OZShadowMgr();
    other->AddShadow(shadow);
    delete other;
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(home->GetShadows().IsEmpty());
    EXPECT_EQ(gpShadowMgr, nullptr);
    // Deleted last, when its list is already empty, so the shadow is not deleted twice.
    delete home;
}

} // namespace
