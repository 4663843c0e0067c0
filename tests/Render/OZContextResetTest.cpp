/*
 * Resets the renderer's context while textures, shaders and listeners are in use, and checks what
 * is made again, in which order, and that drawing still works. The recording asset and the context
 * listener append to a log owned by the test, so the order of calls across several objects can be
 * compared as one list. Each test builds its own harness, whose renderer keeps the asset list and
 * the shader cache. Assets and listeners live on the stack and have to be taken off the renderer
 * and the message manager before they go.
 */
#include "Code/Render/OZRenderer.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZIRenderAsset.h"
#include "Code/Render/OZShaderCache.h"
#include "Code/Render/OZShaderInfo.h"
#include "Code/Render/OZTexture.h"
#include "tests/Render/OZGLTestHarness.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using oztest::GLHarness;
using oztest::Rgba;

/// Writes what happens to it, in order, into a shared log.
class RecordingAsset : public OZIRenderAsset {
public:
    // Keeps a reference to the log, so the log must be declared before the asset. Several assets
    // share one log, which is what makes their relative order visible.
    RecordingAsset(const char* name, std::vector<std::string>& log) : mName(name), mLog(log) {}
    void Recreate() override { mLog.push_back(mName + ".Recreate"); }
    void Invalidate() override { mLog.push_back(mName + ".Invalidate"); }
    void DebugReport() override { mLog.push_back(mName + ".DebugReport"); }

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

/// Listens to the context messages and notes, at each, the GL name of a texture.
class ContextListener {
public:
    // Registers for both messages at once. No destructor undoes this, so whoever makes a listener
    // must remove it from both before it goes out of scope.
    ContextListener(std::vector<std::string>& log, const OZTexture& texture) : mLog(log), mTexture(texture)
    {
        gpMessageMgr->AddListener(OZMsg::ContextCreated(),
                                  new OZTypedCallback<ContextListener>(this, &ContextListener::OnCreated));
        gpMessageMgr->AddListener(OZMsg::ContextCreationComplete(),
                                  new OZTypedCallback<ContextListener>(this, &ContextListener::OnComplete));
    }
    void OnCreated(const OZCallbackData*) { Note("ContextCreated"); }
    void OnComplete(const OZCallbackData*) { Note("ContextCreationComplete"); }

    std::vector<unsigned> mTextureNames;

private:
    void Note(const char* message)
    {
        mLog.push_back(message);
        // The name is read at the moment of the message, so a texture not yet made again would
        // leave a name other than the final one.
        mTextureNames.push_back(mTexture.GetHandle());
    }
    std::vector<std::string>& mLog;
    const OZTexture& mTexture;
};

// Covers the 8 by 8 screen with a strip of four corners, given in pixels, so the pixel projection
// must be set first. The points are a local array, so they are set and drawn within the same call.
void DrawQuad(GLHarness& gl)
{
    const float quad[8] = {0, 0, 8, 0, 0, 8, 8, 8};
    gl.Renderer().SetVertexArray(OZRenderer::Position2, 0, quad);
    gl.Renderer().DisableVertexArray(OZRenderer::TexCoords);
    gl.Renderer().DrawArrays(OZRenderer::TriangleStrip, 0, 4);
}

TEST(OZContextResetTest, ResetGivesNewNamesOfTheSameSizesThenPostsBothMessages)
{
    GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    OZRendererOpenGL& renderer = gl.Renderer();

    // 4 * 16 * 8 = 512 bytes fill the 16 by 8 RGBA texture exactly; the 3 by 5 alpha texture needs
    // only 15 of them.
    std::vector<unsigned char> pixels(4 * 16 * 8, 200);
    OZTexture* big = new OZTexture();
    big->InitWithPixels(16, 8, OZTextureFormat::RGBA8888, "ResetBig", pixels.data());
    OZTexture* small = new OZTexture();
    small->InitWithPixels(3, 5, OZTextureFormat::Alpha8, "ResetSmall", pixels.data());
    const unsigned oldBig = big->GetHandle();
    const unsigned oldSmall = small->GetHandle();

    // Drawing compiles the shaders and links the one program, so there is something for the reset
    // to replace.
    DrawQuad(gl);
    OZShaderCache& shaders = *renderer.GetShaderCache();
    const unsigned oldVertexShader = shaders.FindShader("Default", 1)->mShader;
    ASSERT_NE(oldVertexShader, 0u);
    ASSERT_EQ(renderer.GetProgramCount(), 1u);

    std::vector<std::string> log;
    ContextListener listener(log, *big);
    // Switched off so that finding it on afterwards shows the reset restored it.
    gl.States().SetDepthTest(false);
    renderer.ResetContext();

    // Textures made from pixels: new names, same sizes and formats, filed anew.
    EXPECT_NE(big->GetHandle(), oldBig);
    EXPECT_NE(small->GetHandle(), oldSmall);
    EXPECT_EQ(glIsTexture(big->GetHandle()), GL_TRUE);
    EXPECT_EQ(big->GetWidth(), 16u);
    EXPECT_EQ(big->GetHeight(), 8u);
    // The sides are powers of two: 3 became 4 and 5 became 8, and the reset keeps those sizes.
    EXPECT_EQ(small->GetWidth(), 4u);
    EXPECT_EQ(small->GetHeight(), 8u);
    EXPECT_EQ(big->GetFormat(), OZTextureFormat::RGBA8888);
    EXPECT_EQ(small->GetFormat(), OZTextureFormat::Alpha8);
    // Compiled shaders again, programs dropped and the states reset.
    const unsigned newVertexShader = shaders.FindShader("Default", 1)->mShader;
    EXPECT_NE(newVertexShader, 0u);
    EXPECT_NE(newVertexShader, oldVertexShader);
    // The program was linked from the old shaders. None exists until the next draw links one,
    // which brings the count back to 1 below.
    EXPECT_EQ(renderer.GetProgramCount(), 0u);
    EXPECT_EQ(gl.States().GetState(OZRenderState::DepthTest), 1u);
    EXPECT_EQ(gl.States().GetState(OZRenderState::Program), OZRenderStateMgr::kUnset);

    // Both messages, in order, once everything had been made again.
    ASSERT_EQ(log, (std::vector<std::string>{"ContextCreated", "ContextCreationComplete"}));
    // The new name at both messages means the texture was already remade when the first was
    // posted.
    EXPECT_EQ(listener.mTextureNames, (std::vector<unsigned>{big->GetHandle(), big->GetHandle()}));

    // Drawing goes on with a program linked from the new shaders.
    gl.ClearScreen(Rgba(0, 0, 0));
    gl.States().SetGlobalColor(Rgba(0, 255, 0));
    DrawQuad(gl);
    gl.ReadScreen();
    EXPECT_EQ(gl.Pixel(4, 4), Rgba(0, 255, 0));
    EXPECT_EQ(renderer.GetProgramCount(), 1u);

    // The message manager still has callbacks pointing at this local listener, so they go before
    // it does.
    gpMessageMgr->RemoveListener(OZMsg::ContextCreated(), &listener);
    gpMessageMgr->RemoveListener(OZMsg::ContextCreationComplete(), &listener);
    big->Cleanup();
    small->Cleanup();
    delete big;
    delete small;
}

TEST(OZContextResetTest, AssetsAreInvalidatedThenRecreatedInListOrder)
{
    GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    OZRenderer& renderer = gl.Renderer();
    std::vector<std::string> log;
    RecordingAsset first("first", log);
    RecordingAsset second("second", log);
    RecordingAsset third("third", log);
    renderer.AddRenderAsset(&first);
    renderer.AddRenderAsset(&second);
    renderer.AddRenderAsset(&third);
    // Added a second time on purpose: the list becomes first, second, third, second, and the null
    // after it adds nothing. Removing second once leaves first, third, second.
    renderer.AddRenderAsset(&second);
    renderer.AddRenderAsset(nullptr);
    // The first entry of an asset goes; the others keep their order.
    renderer.RemoveRenderAsset(&second);
    ASSERT_EQ(renderer.GetRenderAssets().Size(), 3u);

    renderer.ResetContext();
    renderer.DebugReportAssets();
    // Every Invalidate comes before the first Recreate, so the reset makes two full passes over
    // the list and not one pass per asset.
    EXPECT_EQ(log, (std::vector<std::string>{"first.Invalidate", "third.Invalidate", "second.Invalidate",
                                             "first.Recreate", "third.Recreate", "second.Recreate", "first.DebugReport",
                                             "third.DebugReport", "second.DebugReport"}));
    // The assets are destroyed before the harness, which was declared first, so the renderer must
    // not keep their addresses.
    renderer.RemoveRenderAsset(&first);
    renderer.RemoveRenderAsset(&second);
    renderer.RemoveRenderAsset(&third);
    EXPECT_TRUE(renderer.GetRenderAssets().IsEmpty());
}

TEST(OZContextResetTest, DestroyingTheRendererTakesItsShadersOffTheAssetList)
{
    GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    DrawQuad(gl);
    // After one draw the two compiled shaders are the whole asset list; equal counts show that
    // each is entered once and that nothing else is.
    EXPECT_EQ(gl.Renderer().GetRenderAssets().Size(), gl.Renderer().GetShaderCache()->GetShaderCount());
    EXPECT_EQ(gl.Renderer().GetShaderCache()->GetShaderCount(), 2u);
    // The harness deletes the renderer; the sanitizers see that no shader or
    // source outlives it and nothing touches a freed asset list.
}

} // namespace
