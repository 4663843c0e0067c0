/*
 * Checks how a material keeps textures, derives its identity and applies itself to the renderer
 * between Begin and End. The rules tests need no GL context; the others run on a real renderer and
 * compare the render state table, and in places GL itself, before, during and after a Begin/End
 * pair. Objects are reference counted: Held gives back the test's reference to a material, while
 * textures are released by hand once a material holds them.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZShaderVariableDict.h"
#include "Code/Render/OZTexture.h"
#include "tests/Render/OZDrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace RS = OZRenderState;
using oztest::Rgba;

/// Releases a counted object at the end of a scope.
template <typename T> struct Held {
    // Takes over the reference the caller already has, without a Retain. Each reference needs
    // exactly one Held, since a copy would release it a second time.
    T* p;
    explicit Held(T* object) : p(object) {}
    ~Held()
    {
        if (p != nullptr) {
            p->Release();
        }
    }
    T* operator->() const { return p; }
};

class OZMaterialTest : public oztest::DrawGLTest {
protected:
    OZRenderStateMgr& Table() { return mpHarness->States(); }
    void TearDown() override
    {
        // The layer material is a global raw pointer to an object that dies with the test body, so
        // it is cleared here before the base class takes the renderer down.
        gpLayerMaterial = nullptr;
        DrawGLTest::TearDown();
    }
};

TEST(OZMaterialRulesTest, OnlyLuminanceAndRGBFormatsAreOpaque)
{
    const struct {
        int format;
        bool opaque;
    } cases[] = {{OZTextureFormat::Alpha8, false},
                 {OZTextureFormat::Luminance8, true},
                 {OZTextureFormat::LuminanceAlpha88, false},
                 {OZTextureFormat::RGBA8888, false},
                 {OZTextureFormat::RGBA4444, false},
                 {OZTextureFormat::RGB888, true},
                 {OZTextureFormat::RGB565, true},
                 {OZTextureFormat::PVRTC4, false},
                 {OZTextureFormat::PVRTC2, false},
                 {OZTextureFormat::Unknown, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(OZMaterial::IsOpaqueFormat(c.format), c.opaque) << c.format;
    }
}

TEST(OZMaterialRulesTest, ShaderStatesChooseTheShaderIds)
{
    Held<OZMaterial> material(OZMaterial::Create());
    // A null texture is accepted: the material counts as opaque and index 0 gives null.
    material->InitWithTexture(nullptr);
    EXPECT_TRUE(material->IsOpaque());
    EXPECT_EQ(material->GetTexture(0), nullptr);
    material->GetRenderStates().SetPixelShader("SolidColor");
    material->GetRenderStates().SetVertexShader("Default");
    EXPECT_EQ(material->GetPixelShaderId(), OZHashName("SolidColor"));
    EXPECT_EQ(material->GetVertexShaderId(), OZHashName("Default"));
    // Setting the state to kUnset takes the shader away again, and its id reads 0.
    material->GetRenderStates().SetState(RS::PixelShader, OZRenderStateMgr::kUnset);
    EXPECT_EQ(material->GetPixelShaderId(), 0u);
    // Initialising again forgets the chosen shaders.
    material->InitWithTextureName(OZString());
    EXPECT_EQ(material->GetVertexShaderId(), 0u);
}

TEST(OZMaterialRulesTest, TheRenderStateHashIsMadeFromTheSetStatesAndKeptUntilAChange)
{
    Held<OZMaterial> material(OZMaterial::Create());
    EXPECT_EQ(material->GetRenderStateHash(), OZHashBytes("", 0));
    material->GetRenderStates().SetBlend(true);
    material->GetRenderStates().SetBlendMode(2);
    // The hash is taken over a text of digits built from the states that are set. Asking for it
    // also clears the dirty flag, so it need not be rebuilt until a state changes.
    EXPECT_EQ(material->GetRenderStateHash(), OZHashName("8192"));
    EXPECT_FALSE(material->GetRenderStates().IsDirty());
    material->GetRenderStates().SetDepthWrite(false);
    // Turning depth write off adds 50 in front of 8192 although it was set last: the text does not
    // follow the order of the calls, so equal states set in another order can still match.
    EXPECT_EQ(material->GetRenderStateHash(), OZHashName("508192"));
}

TEST_F(OZMaterialTest, TexturesAreHeldAndLookedUpByIndex)
{
    OZTexture* first = MakeSolidTexture(Rgba(255, 0, 0));
    OZTexture* second = MakeSolidTexture(Rgba(0, 255, 0));
    Held<OZMaterial> material(OZMaterial::Create());
    material->InitWithTexture(first);
    // A second InitWithTexture appends to the list; it does not replace the first texture.
    material->InitWithTexture(second);
    // One reference is the test's own from creation, the other the material's.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_FALSE(material->IsOpaque());
    ASSERT_EQ(material->GetTextureCount(), 2u);
    EXPECT_EQ(material->GetTexture(0), first);
    EXPECT_EQ(material->GetTexture(1), second);
    // An index past the end is no error: with two textures held, index 5 gives the second.
    EXPECT_EQ(material->GetTexture(5), second);

    // AddTexture leaves one texture; giving it a texture it alone holds is safe.
    first->Release();
    second->Release();
    // After the two releases the material holds the only reference to second. AddTexture must take
    // its new reference before it drops the old list, or the texture would be destroyed while
    // being added. The count of 1 afterwards shows that the old reference went too.
    material->AddTexture(second);
    ASSERT_EQ(material->GetTextureCount(), 1u);
    EXPECT_EQ(material->GetTexture(0), second);
    EXPECT_EQ(second->GetRefCount(), 1);
    {
        oztest::LogCapture log;
        // A null texture leaves the list as it was.
        material->AddTexture(nullptr);
        EXPECT_EQ(material->GetTextureCount(), 1u);
    }

    // A texture by name comes from the texture cache; RGB images make it opaque.
    PutPng("Images/rgb.png", 4, 4, {10, 20, 30}, LCT_RGB);
    Held<OZMaterial> named(OZMaterial::Create());
    named->InitWithTextureName("rgb");
    ASSERT_NE(named->GetTexture(0), nullptr);
    EXPECT_EQ(named->GetTexture(0)->GetName(), "rgb");
    EXPECT_TRUE(named->IsOpaque());
}

TEST_F(OZMaterialTest, TheIdentityFollowsTexturesClampFlagsAndStatesButNotColour)
{
    OZTexture* texture = MakeSolidTexture(Rgba(255, 0, 0));
    // Returns a material with its creation reference, which the caller's Held takes over. All of
    // them share one texture, so only states, colour or variables can tell them apart.
    auto make = [&](bool blend) {
        OZMaterial* material = OZMaterial::Create();
        material->InitWithTexture(texture);
        if (blend) {
            material->GetRenderStates().SetBlend(true);
        }
        return material;
    };
    Held<OZMaterial> a(make(false));
    Held<OZMaterial> b(make(false));
    Held<OZMaterial> blended(make(true));
    b->SetColor(OZColor(1, 2, 3));
    EXPECT_EQ(a->GetId(), b->GetId());
    EXPECT_NE(a->GetId(), blended->GetId());
    // The identity is a hash over the texture's handle followed by the render state hash, both in
    // decimal. Handle 7, for instance, would give "7" and then the digits of the state hash.
    const std::string text = std::to_string(texture->GetHandle()) + std::to_string(OZHashBytes("", 0));
    EXPECT_EQ(a->GetId(), OZHashBytes(text.data(), text.size()));

    // Wrap flags other than clamp-clamp are part of the text.
    Held<OZMaterial> repeating(OZMaterial::Create());
    OZTexture* wrapped = MakeSolidTexture(Rgba(255, 0, 0));
    wrapped->SetClamp(false, true);
    repeating->InitWithTexture(wrapped);
    // The flags follow the handle as an underscore and two digits, 0 for false and 1 for true, so
    // SetClamp(false, true) gives "_01". Clamping both ways adds nothing, as the text above shows.
    const std::string wrappedText = std::to_string(wrapped->GetHandle()) + "_01" + std::to_string(OZHashBytes("", 0));
    EXPECT_EQ(repeating->GetId(), OZHashBytes(wrappedText.data(), wrappedText.size()));

    // A material with shader variables is only ever equal to itself.
    Held<OZMaterial> own(make(false));
    own->SetShaderVariables(OZHashName("SolidColor"), new OZShaderVariableDict());
    EXPECT_NE(own->GetId(), a->GetId());
    // The text hashed here is the object's address in decimal; textures and states are left out of
    // it.
    const std::string address = std::to_string(reinterpret_cast<uintptr_t>(own.p));
    EXPECT_EQ(own->GetId(), OZHashBytes(address.data(), address.size()));
    texture->Release();
    wrapped->Release();
}

TEST_F(OZMaterialTest, BeginAppliesOverridesAndColourAndEndRestoresTheRenderer)
{
    OZRenderStateMgr& table = Table();
    OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
    Held<OZMaterial> material(OZMaterial::CreateWithTexture(texture));
    // CreateWithTexture leaves its creation reference to the deferred releases. Retain comes first
    // so that processing them leaves the one reference Held will release.
    material->Retain();
    OZObject::ProcessDeferredReleases();
    texture->Release();
    material->SetColor(OZColor(255, 0, 0, 128));
    material->GetRenderStates().SetBlend(true);
    material->GetRenderStates().SetDepthTest(false);
    material->GetRenderStates().SetDepthFunc(1); // the renderer's value already
    material->GetRenderStates().SetColorMask(5); // the renderer has no value for it
    ASSERT_EQ(table.GetState(RS::ColorMask), OZRenderStateMgr::kUnset);

    // Reset right before Begin, so that the count covers Begin's GL calls alone.
    OZGLCallCounter::Reset();
    material->Begin();
    // The material's alpha of 128 does not reach the global colour: the red arrives with alpha
    // 255.
    EXPECT_EQ(table.GetState(RS::GlobalColor), Rgba(255, 0, 0, 255));
    EXPECT_EQ(table.GetState(RS::Texture0), texture->GetHandle());
    EXPECT_EQ(table.GetState(RS::Blend), 1u);
    EXPECT_EQ(table.GetState(RS::DepthTest), 0u);
    EXPECT_EQ(table.GetState(RS::ColorMask), 5u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // The table already had depth function 1, so setting the same value must not reach GL.
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DepthFunc), 0u);

    material->End();
    EXPECT_EQ(table.GetState(RS::GlobalColor), 0xFFFFFFFFu);
    EXPECT_EQ(table.GetState(RS::Blend), 0u);
    EXPECT_EQ(table.GetState(RS::DepthTest), 1u);
    EXPECT_EQ(table.GetState(RS::DepthFunc), 1u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Without a value of the renderer's, the colour mask goes back to GL's start.
    EXPECT_EQ(table.GetState(RS::ColorMask), 0u);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_EQ(table.GetState(RS::ActiveTexture), 0u);
}

TEST_F(OZMaterialTest, AMaterialWithoutTexturesLeavesColourAndUnitsAlone)
{
    OZRenderStateMgr& table = Table();
    table.SetGlobalColorBytes(1, 2, 3, 4);
    Held<OZMaterial> material(OZMaterial::Create());
    material->InitWithTexture(nullptr);
    material->SetColor(OZColor(255, 0, 0));
    material->Begin();
    // SetColor has no effect without a texture, so the colour set on the renderer beforehand stays
    // during Begin as well as after End.
    EXPECT_EQ(table.GetState(RS::GlobalColor), Rgba(1, 2, 3, 4));
    material->End();
    EXPECT_EQ(table.GetState(RS::GlobalColor), Rgba(1, 2, 3, 4));
}

TEST_F(OZMaterialTest, TwoTexturesUseTwoUnitsAndEndTurnsTheSecondOff)
{
    OZRenderStateMgr& table = Table();
    OZTexture* first = MakeSolidTexture(Rgba(255, 0, 0));
    OZTexture* second = MakeSolidTexture(Rgba(0, 255, 0));
    OZTexture* third = MakeSolidTexture(Rgba(0, 0, 255));
    Held<OZMaterial> material(OZMaterial::Create());
    for (OZTexture* texture : {first, second, third}) {
        material->InitWithTexture(texture);
        // The material has its own reference by now, which keeps the handles below valid.
        texture->Release();
    }
    material->Begin();
    EXPECT_EQ(table.GetState(RS::Texture0), first->GetHandle());
    EXPECT_EQ(table.GetState(RS::Texture1), second->GetHandle());
    EXPECT_EQ(table.GetState(RS::Texturing1), 1u);
    // Binding the second texture needs unit 1 active; Begin has to select unit 0 again, since
    // later texture calls act on the active unit.
    EXPECT_EQ(table.GetState(RS::ActiveTexture), 0u);
    // The renderer has two units: the third texture binds nowhere.
    EXPECT_EQ(table.GetState(RS::TextureUnitValue0), 0u);
    material->End();
    EXPECT_EQ(table.GetState(RS::Texturing1), 0u);
    // Unit 0 stays enabled after End; only the extra unit is switched off.
    EXPECT_EQ(table.GetState(RS::Texturing0), 1u);
    EXPECT_EQ(table.GetState(RS::ActiveTexture), 0u);
}

TEST_F(OZMaterialTest, ALayerMaterialReplacesStatesAndShadersButNotTexturesOrColour)
{
    OZRenderStateMgr& table = Table();
    // Kept to check that End brings back the shader that was in use before.
    const unsigned unlit = table.GetPixelShaderIndex();
    Held<OZMaterial> layer(OZMaterial::Create());
    layer->GetRenderStates().SetBlend(true);
    layer->GetRenderStates().SetPixelShader("SolidColor");
    gpLayerMaterial = layer.p;

    OZTexture* texture = MakeSolidTexture(Rgba(255, 255, 255));
    Held<OZMaterial> material(OZMaterial::Create());
    material->InitWithTexture(texture);
    texture->Release();
    material->SetColor(OZColor(0, 0, 255));
    material->GetRenderStates().SetDepthWrite(false);
    OZShaderVariableDict* variables = new OZShaderVariableDict();
    // Filed under the SolidColor shader, which this material never chooses itself. They take
    // effect only if the layer's shader is used to look them up.
    material->SetShaderVariables(OZHashName("SolidColor"), variables);

    material->Begin();
    EXPECT_EQ(table.GetState(RS::Blend), 1u);
    // The material's own depth write of false is ignored: the layer's states replace the whole set
    // and are not merged with it.
    EXPECT_EQ(table.GetState(RS::DepthWrite), 1u);
    EXPECT_EQ(table.GetPixelShaderIndex(), static_cast<unsigned>(OZRenderer::GetShaderIndex("SolidColor")));
    EXPECT_EQ(table.GetState(RS::GlobalColor), Rgba(0, 0, 255));
    EXPECT_EQ(table.GetState(RS::Texture0), texture->GetHandle());
    // The variables are the material's own, chosen by the layer's shader.
    EXPECT_EQ(mpHarness->Renderer().mpPixelShaderVars, variables);
    material->End();
    EXPECT_EQ(table.GetState(RS::Blend), 0u);
    EXPECT_EQ(table.GetPixelShaderIndex(), unlit);
    EXPECT_EQ(mpHarness->Renderer().mpPixelShaderVars, nullptr);

    // A material that keeps its own states ignores the layer's.
    material->SetUseLayerMaterial(false);
    material->Begin();
    EXPECT_EQ(table.GetState(RS::Blend), 0u);
    EXPECT_EQ(table.GetState(RS::DepthWrite), 0u);
    // Without the layer the material has no pixel shader set, so its SolidColor variables are not
    // picked.
    EXPECT_EQ(mpHarness->Renderer().mpPixelShaderVars, nullptr);
    material->End();
    EXPECT_EQ(table.GetState(RS::DepthWrite), 1u);
}

} // namespace
