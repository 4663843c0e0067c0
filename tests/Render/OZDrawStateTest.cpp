/*
 * Checks the hash key that tells draw states apart, how states share and release materials, and
 * what they do around a draw. The key is a hash of a text built from depth, opaque flag, material
 * id, transform and layer hashes, and is kept until it is reset. States made by the Create
 * functions carry a reference that ProcessDeferredReleases later drops, so a test that needs one
 * for longer must retain it, and several tests run the deferred releases before checking counts.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"
#include "tests/Render/OZDrawTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using oztest::Rgba;

class OZDrawStateTest : public oztest::DrawGLTest {
protected:
    void SetUp() override
    {
        DrawGLTest::SetUp();
        // A skipped base set-up leaves the texture null, which TearDown allows for.
        if (IsSkipped()) {
            return;
        }
        mpTexture = MakeSolidTexture(Rgba(255, 0, 0));
    }
    void TearDown() override
    {
        if (mpTexture != nullptr) {
            // Released before the base fixture is torn down, since the texture has a GL handle.
            mpTexture->Release();
        }
        DrawGLTest::TearDown();
    }

    /// A state retained by the test, on a new material of the test's texture.
    OZDrawState* MakeState(float depth, bool forceTransparent = false, OZTransform* transform = nullptr)
    {
        OZMaterial* material = OZMaterial::CreateWithTexture(mpTexture);
        OZDrawState* state = OZDrawState::CreateWithMaterial(material, transform, forceTransparent, depth);
        // Without this reference the state would go at the next ProcessDeferredReleases. The
        // caller must release it.
        state->Retain();
        state->AddLayerKey("Default");
        return state;
    }

    OZTexture* mpTexture = nullptr;
};

TEST_F(OZDrawStateTest, TheKeyIsTheHashOfDepthOpaqueFlagMaterialTransformAndLayers)
{
    OZTransform* transform = new OZTransform();
    const struct {
        const char* what;
        std::function<OZDrawState*()> make;
        bool sameKey;
    } cases[] = {
        {"another material object like it", [&] { return MakeState(1.0f); }, true},
        {"a depth equal to 3 decimals", [&] { return MakeState(1.0004f); }, true},
        {"another depth", [&] { return MakeState(1.002f); }, false},
        {"forced transparent", [&] { return MakeState(1.0f, true); }, false},
        {"a transform", [&] { return MakeState(1.0f, false, transform); }, false},
        {"an extra layer",
         [&] {
             OZDrawState* state = MakeState(1.0f);
             state->AddLayerKey("Effects");
             return state;
         },
         false},
    };
    // On an opaque (RGB) texture, so that forcing transparency shows in the key.
    PutPng("Images/rgb.png", 4, 4, {10, 20, 30}, LCT_RGB);
    // Swaps the fixture's texture before any state is made. The cases read mpTexture when they are
    // called, so they use the new one too. CreateWithName also gives a deferred reference, hence
    // the Retain that TearDown's Release balances.
    mpTexture->Release();
    mpTexture = OZTexture::CreateWithName("rgb");
    mpTexture->Retain();
    // 1.0001, 1.0 and 1.0004 all print as 1.000 and share a key, while 1.002 prints differently.
    OZDrawState* base = MakeState(1.0001f);
    ASSERT_TRUE(base->IsOpaque());
    for (const auto& c : cases) {
        OZDrawState* state = c.make();
        EXPECT_EQ(state->GetHash() == base->GetHash(), c.sameKey) << c.what;
        state->Release();
    }
    base->Release();
    // The loop dropped only the test's own references. This drops the deferred ones, so the states
    // are gone before the transform is released.
    OZObject::ProcessDeferredReleases();
    transform->Release();
}

TEST_F(OZDrawStateTest, TheKeyTextIsDepthFlagIdTransformAndLayerHashesWithoutSeparators)
{
    PutPng("Images/rgb.png", 4, 4, {10, 20, 30}, LCT_RGB);
    OZMaterial* material = OZMaterial::Create();
    material->InitWithTextureName("rgb");
    ASSERT_TRUE(material->IsOpaque());
    OZDrawState* state = OZDrawState::CreateWithMaterial(material, nullptr, false, 10.0f);
    state->AddLayerKey("Default");
    EXPECT_TRUE(state->IsOpaque());
    // "10.0001" is the depth "10.000" followed directly by the flag digit 1, not a depth of four
    // decimals. A null transform adds no text at all, so the layer hash follows the material id.
    const std::string text = "10.0001" + std::to_string(material->GetId()) + std::to_string(OZHashName("Default"));
    EXPECT_EQ(state->GetHash(), OZHashBytes(text.data(), text.size()));

    // Forced transparent over an opaque material: digit 0.
    OZDrawState* transparent = OZDrawState::CreateWithMaterial(material, nullptr, true, 10.0f);
    transparent->AddLayerKey("Default");
    EXPECT_FALSE(transparent->IsOpaque());
    const std::string transparentText =
        "10.0000" + std::to_string(material->GetId()) + std::to_string(OZHashName("Default"));
    EXPECT_EQ(transparent->GetHash(), OZHashBytes(transparentText.data(), transparentText.size()));

    // Layer hashes in ascending order, a transform's address before them.
    OZTransform* transform = new OZTransform();
    OZDrawState* layered = OZDrawState::CreateWithMaterial(material, transform, false, -2.5f);
    const OZHashKey a("Effects");
    const OZHashKey b("Default");
    layered->AddLayerKey(a);
    layered->AddLayerKey(b);
    // Which of the two names hashes lower is not assumed. Sorting the expected pair shows that the
    // order of the AddLayerKey calls does not matter to the key.
    const OZHashKey low = a < b ? a : b;
    const OZHashKey high = a < b ? b : a;
    // Here "-2.500" is followed by the flag 1, then the material id, and only then the transform's
    // address.
    const std::string layeredText = "-2.5001" + std::to_string(material->GetId()) +
                                    std::to_string(reinterpret_cast<uintptr_t>(transform)) +
                                    std::to_string(low.GetHash()) + std::to_string(high.GetHash());
    EXPECT_EQ(layered->GetHash(), OZHashBytes(layeredText.data(), layeredText.size()));
    material->Release();
    transform->Release();
}

TEST_F(OZDrawStateTest, TheKeyIsKeptUntilItIsReset)
{
    OZDrawState* state = MakeState(3.0f);
    const uint32_t key = state->GetHash();
    state->SetDepth(4.0f);
    state->AddLayerKey("Effects");
    state->GetMaterial()->GetRenderStates().SetBlend(true);
    // Depth, layers and the material's blend state have all changed, yet the key stays as first
    // computed. Code that changes a state must call ResetHash if the key is to follow.
    EXPECT_EQ(state->GetHash(), key);
    state->ResetHash();
    EXPECT_NE(state->GetHash(), key);
    state->Release();
}

TEST_F(OZDrawStateTest, StatesLiveWhileRetainedAndGiveBackTheirMaterial)
{
    OZMaterial* material = OZMaterial::Create();
    material->InitWithTexture(mpTexture);
    // One reference is the fixture's, the other the material's.
    EXPECT_EQ(mpTexture->GetRefCount(), 2);
    OZDrawState* state = OZDrawState::CreateWithMaterial(material, nullptr, false, 0.0f);
    // This single reference is the one the deferred release will drop; the state itself holds the
    // second reference to the material.
    EXPECT_EQ(state->GetRefCount(), 1);
    EXPECT_EQ(material->GetRefCount(), 2);
    {
        OZDrawObject first(state);
        OZDrawObject second(state);
        EXPECT_EQ(state->GetRefCount(), 3);
        // The deferred release of Create leaves the objects' references.
        OZObject::ProcessDeferredReleases();
        // Three references were the deferred one and one for each object. The objects alone now
        // keep the state alive, and it dies at the end of this block.
        EXPECT_EQ(state->GetRefCount(), 2);
    }
    // The last object took the state, which gave back its material.
    EXPECT_EQ(material->GetRefCount(), 1);
    material->Release();
    EXPECT_EQ(mpTexture->GetRefCount(), 1);

    // A state made on a texture owns its material alone.
    OZDrawState* own = OZDrawState::CreateWithTexture(mpTexture, nullptr, false, 0.0f);
    // The state made this material for itself and kept the only reference, so it goes when the
    // state does.
    EXPECT_EQ(own->GetMaterial()->GetRefCount(), 1);
    EXPECT_EQ(own->GetMaterial()->GetTexture(0), mpTexture);
    // Initialising again gives back the first material (the sanitizer sees a leak otherwise).
    own->InitWithTexture(mpTexture, nullptr, false, 1.0f);
    OZObject::ProcessDeferredReleases();
    // Back to the fixture's reference: the state has gone, and both of the materials it held in
    // turn have released the texture.
    EXPECT_EQ(mpTexture->GetRefCount(), 1);
}

TEST_F(OZDrawStateTest, AStateWithoutTextureOrMaterialDrawsWithWhite)
{
    OZDrawState* plain = OZDrawState::CreateWithTexture(nullptr, nullptr, false, 0.0f);
    ASSERT_NE(plain->GetMaterial()->GetTexture(0), nullptr);
    // The fallback is the "white" image that the base fixture writes into the data folder.
    EXPECT_EQ(plain->GetMaterial()->GetTexture(0)->GetName(), "white");
    // Has to exist before the next call, which logs the message it looks for.
    oztest::LogCapture log;
    // A null material is replaced and logged, whereas the null texture above gives white too but
    // is not checked for a message.
    OZDrawState* fallback = OZDrawState::CreateWithMaterial(nullptr, nullptr, false, 0.0f);
    ASSERT_NE(fallback->GetMaterial(), nullptr);
    EXPECT_EQ(fallback->GetMaterial()->GetTexture(0)->GetName(), "white");
    EXPECT_TRUE(log.Contains("no material"));
    // Both textures were made for this update; the materials keep them.
    OZObject::ProcessDeferredReleases();
}

TEST_F(OZDrawStateTest, DescribeNamesFlagTextureDepthAndTransform)
{
    PutPng("Images/rgb.png", 4, 4, {10, 20, 30}, LCT_RGB);
    OZTexture* texture = OZTexture::CreateWithName("rgb");
    OZDrawState* state = OZDrawState::CreateWithTexture(texture, nullptr, false, 2.0f);
    EXPECT_EQ(state->Describe(), "Tex(Opaque):(rgb), Depth:(2.000), Transform:(0)");
    // Unlike a state made on a null texture, a material made on one stays without, so the texture
    // name in the description is empty.
    OZMaterial* empty = OZMaterial::CreateWithTexture(nullptr);
    OZTransform* transform = new OZTransform();
    OZDrawState* other = OZDrawState::CreateWithMaterial(empty, transform, true, 0.5f);
    // Forcing transparency drops the "(Opaque)" mark. The transform is printed as its address in
    // decimal, and as 0 when there is none, although the key's text leaves a null one out.
    EXPECT_EQ(other->Describe(),
              "Tex:(), Depth:(0.500), Transform:(" + std::to_string(reinterpret_cast<uintptr_t>(transform)) + ")");
    OZObject::ProcessDeferredReleases();
    transform->Release();
}

TEST_F(OZDrawStateTest, BeginAndEndWrapTheDrawInTheTransform)
{
    OZTransform* transform = new OZTransform();
    OZDrawState* state = MakeState(0.0f, false, transform);
    OZRendererOpenGL& renderer = mpHarness->Renderer();
    renderer.SetMatrixMode(1);
    renderer.LoadMatrix(OZMatrix4());
    // Measured rather than assumed, so the test depends only on the change in depth.
    const size_t depth = renderer.GetMatrixDepth(1);
    state->Begin();
    // Begin pushes exactly one matrix for the transform and binds the material's texture; End must
    // pop it again, or each draw would leave the stack one deeper.
    EXPECT_EQ(renderer.GetMatrixDepth(1), depth + 1);
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::Texture0), mpTexture->GetHandle());
    state->End();
    EXPECT_EQ(renderer.GetMatrixDepth(1), depth);
    state->Release();
    // Ends the state's deferred reference before the test gives up the transform the state was
    // made with.
    OZObject::ProcessDeferredReleases();
    transform->Release();
}

} // namespace
