/*
 * Runs the OpenGL ES renderer on a live context from GLHarness and compares three views of it: the
 * renderer's state table, what GL itself reports or paints, and the number of GL calls made. A
 * state write reaches GL when it changes the table, and a draw then picks its program from the
 * vertex arrays, the texture format and the shader indices set before it. The call counter is
 * shared, so each test that counts resets it just before the calls it is about. Other tests follow
 * textures, buffers and framebuffers from creation to deletion, and the last ones cover the
 * loading context and material tables.
 */
#include "Code/Render/OZRendererOpenGL.h"

#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZShaderProgram.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/support/OZTestUtils.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using oztest::GLHarness;
using oztest::Rgba;
namespace RS = OZRenderState;

constexpr unsigned kUnset = OZRenderStateMgr::kUnset;

// Calls made since the last OZGLCallCounter::Reset.
unsigned Count(OZGLCall call)
{
    return OZGLCallCounter::Get(call);
}

// Starts from an unlikely value because GL leaves the variable alone when a query fails; starting
// from 0 could pass for a real answer.
GLint GetInt(GLenum name)
{
    GLint value = -12345;
    glGetIntegerv(name, &value);
    return value;
}

// A full-screen quad in the pixel projection, two triangles.
struct Quad {
    // The corners are in triangle strip order: (0, 0), (w, 0), (0, h), (w, h). The two triangles
    // share the middle two corners.
    explicit Quad(float w, float h) : xyz{0, 0, 0, w, 0, 0, 0, h, 0, w, h, 0} {}
    float xyz[12];
};

TEST(OZRendererOpenGLTest, ResetLeavesTheTableAndGLInTheResetValues)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    // Shader indices are looked up by name rather than written as numbers, so the table below does
    // not depend on the order of registration.
    const int defaultIndex = OZRenderer::GetShaderIndex("Default");
    const int unlitIndex = OZRenderer::GetShaderIndex("Unlit");
    // Rows with kUnset are states for which the reset records no value. The next write to one of
    // them therefore goes through to GL, whatever GL holds at that moment.
    const struct {
        int index;
        unsigned value;
    } table[] = {
        {RS::FrontFace, 0},
        {RS::GlobalColor, 0xFFFFFFFFu},
        {RS::ClearColor, kUnset},
        {RS::ClearDepth, kUnset},
        {RS::CullFace, 1},
        {RS::DepthWrite, 1},
        {RS::ColorMask, kUnset},
        {RS::StencilWrite, 0},
        {RS::Blend, 0},
        {RS::BlendMode, 0},
        {RS::DepthTest, 1},
        {RS::DepthFunc, 1},
        {RS::ScissorTest, kUnset},
        {RS::Unused13, kUnset},
        {RS::StencilTest, 0},
        {RS::StencilMode, 0},
        {RS::VertexShader, static_cast<unsigned>(defaultIndex)},
        {RS::PixelShader, static_cast<unsigned>(unlitIndex)},
        {RS::MatrixMode, 1},
        {RS::Framebuffer, kUnset},
        {RS::ActiveTexture, 0},
        {RS::ClientTexture, 0},
        {RS::ArrayBuffer, kUnset},
        {RS::ElementBuffer, kUnset},
        {RS::Program, kUnset},
        {RS::TexCoordArray0, kUnset},
        {RS::TexCoordArray1, kUnset},
        {RS::ColorArray, 0},
        {RS::Texturing0, 1},
        {RS::Texturing1, kUnset},
        {RS::Texture0, kUnset},
        {RS::Texture1, kUnset},
        {RS::TextureUnitValue0, 0},
        {RS::TextureUnitValue1, kUnset},
        {RS::TextureFormat0, kUnset},
        {RS::TextureFormat1, kUnset},
    };
    // One row for each of the 36 states, so a state added to the table cannot go unchecked here.
    ASSERT_EQ(sizeof(table) / sizeof(table[0]), 36u);
    for (const auto& row : table) {
        EXPECT_EQ(gl.States().GetState(row.index), row.value) << "state " << row.index;
    }
    EXPECT_EQ(gl.Renderer().GetVertexShader(), defaultIndex);
    EXPECT_EQ(gl.Renderer().GetPixelShader(), unlitIndex);

    // What GL holds after the reset.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    // The table's depth function 1 stands for GL_LESS.
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(GetInt(GL_STENCIL_WRITEMASK), 0);
    EXPECT_EQ(GetInt(GL_STENCIL_FUNC), GL_ALWAYS);
    // Stencil mode 0 passes always and replaces, while the write mask of 0 keeps the stencil from
    // changing.
    EXPECT_EQ(GetInt(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    // Rows are packed without padding. With GL's default alignment of 4, a row of two one-byte
    // texels would be expected to fill 4 bytes.
    EXPECT_EQ(GetInt(GL_PACK_ALIGNMENT), 1);
    EXPECT_EQ(GetInt(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Blend mode 0 sets these factors although blending itself is off.
    EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    GLint attribute0 = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribute0);
    EXPECT_EQ(attribute0, GL_TRUE);
    EXPECT_FLOAT_EQ(gl.Renderer().GetGLVersion(), 2.0f);
}

TEST(OZRendererOpenGLTest, FirstWriteAfterAResetAlwaysReachesGL)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    // Making the harness issues GL calls of its own, which must not be counted.
    OZGLCallCounter::Reset();
    // GL already has framebuffer 0 and scissoring off, but the table does not know.
    gl.Renderer().BindFramebuffer(0);
    gl.States().SetScissorTest(false);
    gl.States().SetColorMask(0);
    EXPECT_EQ(Count(OZGLCall::BindFramebuffer), 1u);
    EXPECT_EQ(Count(OZGLCall::Disable), 1u);
    EXPECT_EQ(Count(OZGLCall::ColorMask), 1u);

    // Equal writes are skipped from now on ...
    gl.Renderer().BindFramebuffer(0);
    gl.States().SetScissorTest(false);
    gl.States().SetColorMask(0);
    gl.States().SetDepthFunc(1);
    gl.States().SetDepthTest(true);
    // The total stays at the three first writes. Depth function 1 and the depth test were already
    // recorded by the reset, so even their first write here is skipped.
    EXPECT_EQ(OZGLCallCounter::GetTotal(), 3u);
    // ... except the clear colour, which is written every time.
    gl.States().SetClearColor(Rgba(1, 2, 3));
    gl.States().SetClearColor(Rgba(1, 2, 3));
    EXPECT_EQ(Count(OZGLCall::ClearColor), 2u);

    // After another reset the same writes reach GL again.
    gl.Renderer().ResetStates();
    // The reset makes GL calls too, so the count starts again after it.
    OZGLCallCounter::Reset();
    gl.Renderer().BindFramebuffer(0);
    gl.States().SetScissorTest(false);
    EXPECT_EQ(Count(OZGLCall::BindFramebuffer), 1u);
    EXPECT_EQ(Count(OZGLCall::Disable), 1u);
}

TEST(OZRendererOpenGLTest, StateSwitchMakesTheGLCalls)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    OZRenderStateMgr& states = gl.States();

    // Presets 1 to 3 let through one colour and alpha, 4 alpha alone and 5 nothing. Preset 6 and
    // the unknown 99 write all channels, as 0 does.
    const struct {
        unsigned preset;
        GLint r, g, b, a;
    } masks[] = {{0, 1, 1, 1, 1}, {1, 1, 0, 0, 1}, {2, 0, 1, 0, 1}, {3, 0, 0, 1, 1},
                 {4, 0, 0, 0, 1}, {5, 0, 0, 0, 0}, {6, 1, 1, 1, 1}, {99, 1, 1, 1, 1}};
    for (const auto& row : masks) {
        // Gives 4 when the preset is 5, and 5 for every other row. The value always differs from
        // the preset, so the write that follows is never skipped as equal.
        states.SetColorMask(5 - (row.preset == 5)); // make the next write a change
        states.SetColorMask(row.preset);
        // GL only ever returns 0 or 1 here, so a 9 left in place would show that the query filled
        // nothing in.
        GLboolean mask[4] = {9, 9, 9, 9};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(mask[0], row.r) << "preset " << row.preset;
        EXPECT_EQ(mask[1], row.g) << "preset " << row.preset;
        EXPECT_EQ(mask[2], row.b) << "preset " << row.preset;
        EXPECT_EQ(mask[3], row.a) << "preset " << row.preset;
    }
    states.SetColorMask(0);

    // The index is the table's value. Eight functions exist, and the values 8 and 9 beyond them
    // fall back to GL_ALWAYS.
    const GLenum funcs[] = {GL_NEVER,    GL_LESS,   GL_EQUAL,  GL_LEQUAL, GL_GREATER,
                            GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS, GL_ALWAYS, GL_ALWAYS};
    for (unsigned value = 0; value < 10; ++value) {
        states.SetDepthFunc(value);
        EXPECT_EQ(GetInt(GL_DEPTH_FUNC), static_cast<GLint>(funcs[value])) << "depth function " << value;
    }

    // Preset 9 blends colour like preset 0 but adds alpha. The last row is no preset: its upper 16
    // bits hold the destination factor for colour and its lower 16 bits the one for alpha, while
    // the source factors are GL_SRC_ALPHA and GL_ONE.
    const struct {
        unsigned preset;
        GLenum srcRgb, dstRgb, srcAlpha, dstAlpha;
    } blends[] = {
        {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {1, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO},
        {2, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE},
        {3, GL_ZERO, GL_SRC_ALPHA, GL_ZERO, GL_SRC_ALPHA},
        {4, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
        {5, GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_SRC_COLOR},
        {6, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
        {7, GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_COLOR},
        {8, GL_SRC_COLOR, GL_ONE, GL_SRC_COLOR, GL_ONE},
        {9, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE},
        {GL_ONE_MINUS_DST_ALPHA << 16 | GL_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_DST_COLOR},
    };
    for (const auto& row : blends) {
        states.SetBlendMode(row.preset);
        EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), static_cast<GLint>(row.srcRgb)) << "preset " << row.preset;
        EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), static_cast<GLint>(row.dstRgb)) << "preset " << row.preset;
        EXPECT_EQ(GetInt(GL_BLEND_SRC_ALPHA), static_cast<GLint>(row.srcAlpha)) << "preset " << row.preset;
        EXPECT_EQ(GetInt(GL_BLEND_DST_ALPHA), static_cast<GLint>(row.dstAlpha)) << "preset " << row.preset;
    }

    states.SetFrontFace(1);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    // The screen has no stencil bits, so GL reports the mask cut to none: count instead.
    OZGLCallCounter::Reset();
    states.SetState(RS::StencilWrite, 1);
    EXPECT_EQ(Count(OZGLCall::StencilMask), 1u);
    // Mode 1 draws where the stencil equals the reference and keeps its contents, in contrast to
    // the always and replace of mode 0.
    states.SetState(RS::StencilMode, 1);
    EXPECT_EQ(GetInt(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(GetInt(GL_STENCIL_PASS_DEPTH_PASS), GL_KEEP);
    states.SetState(RS::ActiveTexture, 1);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    float depth = 0.25f;
    unsigned depthBits;
    // The table holds unsigned values, so the clear depth travels as the bits of a float.
    // Converting 0.25 to unsigned instead would store 0.
    memcpy(&depthBits, &depth, sizeof(depthBits));
    states.SetState(RS::ClearDepth, depthBits);
    GLfloat clearDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_FLOAT_EQ(clearDepth, 0.25f);
    // Bytes become fractions of 255: 51 / 255 is 0.2 and 102 / 255 is 0.4.
    states.SetClearColor(Rgba(255, 0, 51, 102));
    GLfloat clearColor[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    EXPECT_FLOAT_EQ(clearColor[0], 1.0f);
    EXPECT_FLOAT_EQ(clearColor[2], 0.2f);
    EXPECT_FLOAT_EQ(clearColor[3], 0.4f);
}

TEST(OZRendererOpenGLTest, ProgramKeyAndVariantTables)
{
    // The vertex variant is 1, plus 1 for a colour array, plus 2 for texturing. The pixel variant
    // is 7 without texturing; with it, formats 0 and 1 give 6, formats 2, 3, 6 and 8 give 5, and
    // format 9 or an unset one gives 0. An unset texturing state counts as off, as the last row
    // shows.
    const struct {
        unsigned texturing, colorArray, format;
        int vertex, pixel;
    } variants[] = {
        {0, 0, kUnset, 1, 7}, {0, 1, 3, 2, 7}, {1, 0, 0, 3, 6},      {1, 1, 0, 4, 6},
        {1, 1, 1, 4, 6},      {1, 0, 2, 3, 5}, {1, 0, 3, 3, 5},      {1, 0, 6, 3, 5},
        {1, 0, 8, 3, 5},      {1, 0, 9, 3, 0}, {1, 1, kUnset, 4, 0}, {kUnset, 0, 3, 1, 7},
    };
    for (const auto& row : variants) {
        // Neither output may keep this -1, since no variant has that number.
        int vertex = -1;
        int pixel = -1;
        OZRendererOpenGL::ChooseVariants(row.texturing, row.colorArray, row.format, vertex, pixel);
        EXPECT_EQ(vertex, row.vertex) << row.texturing << " " << row.colorArray << " " << row.format;
        EXPECT_EQ(pixel, row.pixel) << row.texturing << " " << row.colorArray << " " << row.format;
    }
    // One byte for each part, from the lowest: pixel variant 6, vertex variant 4, then the two
    // shader indices 0x12 and 0x34.
    EXPECT_EQ(OZRendererOpenGL::MakeProgramKey(4, 6, 0x12, 0x34), 0x34120406u);
    // An index of 255 still fits its byte, and the top one must not turn into a sign.
    EXPECT_EQ(OZRendererOpenGL::MakeProgramKey(1, 7, 255, 255), 0xFFFF0107u);
}

TEST(OZRendererOpenGLTest, DrawSelectsTheProgramKeyOfTheVertexDataAndTexture)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    OZRendererOpenGL& renderer = gl.Renderer();
    const unsigned defaultIndex = static_cast<unsigned>(OZRenderer::GetShaderIndex("Default"));
    const unsigned unlitIndex = static_cast<unsigned>(OZRenderer::GetShaderIndex("Unlit"));
    // The renderer is handed a pointer to these corners, so the quad has to outlive the draws that
    // use it.
    Quad quad(8, 8);
    renderer.SetVertexArray(OZRenderer::Position3, 0, quad.xyz);

    // Texturing off, no colour array.
    renderer.DisableVertexArray(OZRenderer::TexCoords);
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // Pixel variant 7 and vertex variant 1 for an untextured, uncoloured draw, then the pixel
    // shader's index and the vertex shader's in the top byte.
    EXPECT_EQ(gl.States().GetState(RS::Program), 7u | 1u << 8 | unlitIndex << 16 | defaultIndex << 24);
    ASSERT_NE(renderer.GetProgram(gl.States().GetState(RS::Program)), nullptr);
    EXPECT_TRUE(renderer.GetProgram(gl.States().GetState(RS::Program))->IsLinked());

    // An alpha-8 texture and a colour array: vertex variant 4, pixel variant 6.
    const unsigned char alpha[4] = {255, 255, 255, 255};
    const unsigned char colors[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Creating a texture also binds it to the active unit and records its format, so the next draw
    // uses it without a bind here.
    unsigned alphaTexture = renderer.CreateTexture(2, 2, OZTextureFormat::Alpha8, true, true, alpha);
    renderer.SetVertexArray(OZRenderer::TexCoords, 0, uvs);
    renderer.SetVertexArray(OZRenderer::Colors, 0, colors);
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // Only the lower half, the variants, is compared; the shader indices above it have not
    // changed.
    EXPECT_EQ(gl.States().GetState(RS::Program) & 0xFFFFu, 6u | 4u << 8);
    EXPECT_TRUE(renderer.GetProgram(gl.States().GetState(RS::Program))->IsLinked());

    // A luminance-alpha texture: pixel variant 5.
    unsigned laTexture = renderer.CreateTexture(2, 2, OZTextureFormat::LuminanceAlpha88, true, true, nullptr);
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    EXPECT_EQ(gl.States().GetState(RS::Program) & 0xFFFFu, 5u | 4u << 8);
    // Three keys have been drawn with so far, with the variant pairs 1 and 7, 4 and 6, 4 and 5,
    // and each has its own program.
    EXPECT_EQ(renderer.GetProgramCount(), 3u);

    // The same key again links nothing new.
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    EXPECT_EQ(renderer.GetProgramCount(), 3u);
    renderer.DeleteTexture(alphaTexture);
    renderer.DeleteTexture(laTexture);
}

TEST(OZRendererOpenGLTest, MatricesAreUploadedOnlyWhenTheirStackChanged)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    OZRendererOpenGL& renderer = gl.Renderer();
    Quad quad(8, 8);
    renderer.SetVertexArray(OZRenderer::Position3, 0, quad.xyz);
    renderer.DisableVertexArray(OZRenderer::TexCoords);

    OZGLCallCounter::Reset();
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // The first draw sends the top matrix of both stacks; the second finds neither changed, so the
    // count stays at 2.
    EXPECT_EQ(Count(OZGLCall::UniformMatrix4fv), 2u);
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    EXPECT_EQ(Count(OZGLCall::UniformMatrix4fv), 2u);

    // Each operation on a stack makes the next draw upload that stack's top only.
    void (*operations[])(OZRendererOpenGL&) = {
        [](OZRendererOpenGL& r) { r.PushMatrix(); },
        [](OZRendererOpenGL& r) { r.MultMatrix(OZMatrix4()); },
        [](OZRendererOpenGL& r) { r.PopMatrix(); },
        [](OZRendererOpenGL& r) { r.LoadMatrix(OZMatrix4()); },
    };
    // The order matters: the push comes before the pop, so the stack is never emptied and ends at
    // the depth it started with.
    for (auto operation : operations) {
        // Each operation raises the stack's version by one, pushing and popping included, and the
        // next draw uploads that matrix again.
        const int version = renderer.GetMatrixVersion(1);
        operation(renderer);
        EXPECT_EQ(renderer.GetMatrixVersion(1), version + 1);
        OZGLCallCounter::Reset();
        renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
        renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
        // One upload over two draws: the changed stack is sent once and the other stack not at
        // all.
        EXPECT_EQ(Count(OZGLCall::UniformMatrix4fv), 1u);
    }
    // The same check for the other stack. Mode 1 is selected again before drawing, which must not
    // hide the change made to stack 0.
    renderer.SetMatrixMode(0);
    renderer.PushMatrix();
    renderer.SetMatrixMode(1);
    OZGLCallCounter::Reset();
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    EXPECT_EQ(Count(OZGLCall::UniformMatrix4fv), 1u);
    // Stack 0 still has the pushed matrix, as nothing popped it; stack 1 is back to a single one.
    EXPECT_EQ(renderer.GetMatrixDepth(0), 2u);
    EXPECT_EQ(renderer.GetMatrixDepth(1), 1u);

    // The global colour is sent only when it changed.
    OZGLCallCounter::Reset();
    gl.States().SetGlobalColor(Rgba(10, 20, 30));
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    gl.States().SetGlobalColor(Rgba(10, 20, 30));
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // The state table passes on an equal global colour every time, yet the program's uniform is
    // sent only for the first of the two draws.
    EXPECT_EQ(Count(OZGLCall::Uniform4f), 1u);
}

TEST(OZRendererOpenGLTest, MatrixOperationsOnAnEmptyStackAreRefused)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    oztest::LogCapture log;
    OZRendererOpenGL& renderer = gl.Renderer();
    // Stack 2 starts empty, unlike stacks 0 and 1.
    renderer.SetMatrixMode(2);
    renderer.PushMatrix();
    renderer.MultMatrix(OZMatrix4());
    renderer.PopMatrix();
    EXPECT_EQ(renderer.GetMatrixDepth(2), 0u);
    // A refused operation leaves the version alone, so it causes no upload.
    EXPECT_EQ(renderer.GetMatrixVersion(2), 0);
    // One log line for each of the three refused operations.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(OZRendererOpenGLTest, DrawingPaintsThePixelsInTheGlobalAndVertexColours)
{
    GLHarness gl(32, 32);
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    gl.ClearScreen(Rgba(0, 0, 0));
    OZRendererOpenGL& renderer = gl.Renderer();

    // Left half: the global colour alone.
    const float left[12] = {0, 0, 0, 16, 0, 0, 0, 32, 0, 16, 32, 0};
    renderer.DisableVertexArray(OZRenderer::TexCoords);
    renderer.SetVertexArray(OZRenderer::Position3, 0, left);
    gl.States().SetGlobalColor(Rgba(255, 0, 0));
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);

    // Right half: white vertex colours times a half-green global colour, from an
    // index list.
    const float right[8] = {16, 0, 32, 0, 16, 32, 32, 32};
    const unsigned char colors[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Both triangles run the same way round: (16, 0), (32, 0), (16, 32) and then (16, 32), (32,
    // 0), (32, 32). With the second one reversed, back-face culling, which a reset turns on, would
    // drop one of them.
    const unsigned short indices[6] = {0, 1, 2, 2, 1, 3};
    renderer.SetVertexArray(OZRenderer::Position2, 0, right);
    renderer.SetVertexArray(OZRenderer::Colors, 0, colors);
    gl.States().SetGlobalColor(Rgba(0, 255, 0, 255));
    renderer.DrawElements(OZRenderer::Triangles, 6, indices);
    renderer.DisableVertexArray(OZRenderer::Colors);

    gl.ReadScreen();
    EXPECT_EQ(gl.Pixel(2, 2), Rgba(255, 0, 0));
    // Pixels 15 and 16 lie on either side of the seam at x = 16, so a gap or an overlap of the
    // halves would show.
    EXPECT_EQ(gl.Pixel(15, 30), Rgba(255, 0, 0));
    EXPECT_EQ(gl.Pixel(16, 2), Rgba(0, 255, 0));
    EXPECT_EQ(gl.Pixel(31, 31), Rgba(0, 255, 0));

    // An unknown primitive draws nothing.
    gl.States().SetGlobalColor(Rgba(0, 0, 255));
    OZGLCallCounter::Reset();
    // 7 and -1 lie past either end of the known primitives; both calls must return before they
    // reach GL.
    renderer.DrawArrays(7, 0, 4);
    renderer.DrawElements(-1, 6, indices);
    EXPECT_EQ(Count(OZGLCall::DrawArrays) + Count(OZGLCall::DrawElements), 0u);
}

TEST(OZRendererOpenGLTest, TexturedDrawShowsTheTexture)
{
    GLHarness gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    gl.ClearScreen(Rgba(0, 0, 0));
    OZRendererOpenGL& renderer = gl.Renderer();
    // 2x2 texels, first row at v = 0 (drawn at the bottom in the pixel projection).
    const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // The two flags clamp the texture at its edges, and the corner pixels need that. On 4 pixels
    // the first centre falls at u = 0.125, before the first texel's centre at 0.25. With clamping
    // the linear filter finds the same texel on both sides and gives its pure colour; with
    // wrapping the opposite edge would mix in.
    unsigned texture = renderer.CreateTexture(2, 2, OZTextureFormat::RGBA8888, true, true, texels);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(gl.States().GetState(RS::Texture0), texture);
    // 3 is the number of OZTextureFormat::RGBA8888, recorded for the choice of the pixel variant.
    EXPECT_EQ(gl.States().GetState(RS::TextureFormat0), 3u);
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));

    Quad quad(4, 4);
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    renderer.SetVertexArray(OZRenderer::Position3, 0, quad.xyz);
    renderer.SetVertexArray(OZRenderer::TexCoords, 0, uvs);
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    gl.ReadScreen();
    EXPECT_EQ(gl.PixelUp(0, 0), Rgba(255, 0, 0));
    EXPECT_EQ(gl.PixelUp(3, 0), Rgba(0, 255, 0));
    EXPECT_EQ(gl.PixelUp(0, 3), Rgba(0, 0, 255));
    EXPECT_EQ(gl.PixelUp(3, 3), Rgba(255, 255, 255));

    // A sub-rectangle update reaches the bound texture.
    const unsigned char black[4] = {0, 0, 0, 255};
    // Replaces the single texel at column 1, row 1, which is drawn in the upper right corner. No
    // bind is needed, as the texture is still bound from its creation.
    renderer.UpdateTexture(OZTextureFormat::RGBA8888, black, 1, 1, 1, 1);
    gl.ClearScreen(Rgba(0, 0, 0));
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    gl.ReadScreen();
    EXPECT_EQ(gl.PixelUp(3, 3), Rgba(0, 0, 0));
    // The texel in the opposite corner was outside the update and keeps its colour.
    EXPECT_EQ(gl.PixelUp(0, 0), Rgba(255, 0, 0));
    renderer.DeleteTexture(texture);
}

TEST(OZRendererOpenGLTest, ScissorBoxTurnsTheTopLeftOriginIntoGLs)
{
    GLHarness gl(160, 640);
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    gl.ClearScreen(Rgba(0, 0, 255));
    renderer.SetScissorTest(true);
    // The arguments are two corners measured from the top left, not a corner and a size. GL counts
    // rows from the bottom, so the box starts at 640 - 70 = 570 and measures 100 x 50.
    renderer.SetScissor(OZVector2(10, 20), OZVector2(110, 70));
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 570);
    EXPECT_EQ(box[2], 100);
    EXPECT_EQ(box[3], 50);

    // A clear obeys the scissor box, so the red area shows exactly which pixels the box covers.
    gl.States().SetClearColor(Rgba(255, 0, 0));
    renderer.Clear(OZRenderer::ClearColorBuffer);
    renderer.SetScissorTest(false);
    gl.ReadScreen();
    int changed = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 160; ++x) {
            bool inside = x >= 10 && x < 110 && y >= 20 && y < 70;
            unsigned expected = inside ? Rgba(255, 0, 0) : Rgba(0, 0, 255);
            if (gl.Pixel(x, y) != expected) {
                ADD_FAILURE() << "pixel " << x << "," << y;
                // Stops at the first wrong pixel, as a misplaced box could otherwise report
                // thousands of the 102400 pixels.
                return;
            }
            changed += inside;
        }
    }
    // Shows that the loop really met the whole box of 5000 pixels.
    EXPECT_EQ(changed, 100 * 50);
}

TEST(OZRendererOpenGLTest, ViewportIsTruncatedToWholePixels)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    // Each of the four numbers is cut by itself. Rounding would give 2 for the 1.9 and 31 for the
    // 30.7.
    gl.Renderer().SetViewport(OZRect(1.9f, 2.5f, 30.7f, 40.2f));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[1], 2);
    EXPECT_EQ(viewport[2], 30);
    EXPECT_EQ(viewport[3], 40);
}

TEST(OZRendererOpenGLTest, ClearTurnsOnTheWritesItNeeds)
{
    // glClear leaves a buffer untouched while its write mask is off, so Clear has to turn on the
    // writes for what it clears. A colour clear needs neither of them, and an unknown mode changes
    // nothing and clears nothing.
    const struct {
        int mode;
        unsigned depthWrite, stencilWrite;
    } table[] = {
        {OZRenderer::ClearColorBuffer, 0, 0},
        {OZRenderer::ClearDepthBuffer, 1, 0},
        {OZRenderer::ClearDepthStencil, 1, 1},
        {OZRenderer::ClearColorDepth, 1, 0},
        {OZRenderer::ClearAll, 1, 1},
        {5, 0, 0},
        {-1, 0, 0},
    };
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    for (const auto& row : table) {
        // Both writes start off in each row, so whatever is on afterwards was turned on by Clear,
        // which leaves it on.
        gl.States().SetDepthWrite(false);
        gl.States().SetStateFlag(RS::StencilWrite, 0);
        OZGLCallCounter::Reset();
        gl.Renderer().Clear(row.mode);
        EXPECT_EQ(gl.States().GetState(RS::DepthWrite), row.depthWrite) << "mode " << row.mode;
        EXPECT_EQ(gl.States().GetState(RS::StencilWrite), row.stencilWrite) << "mode " << row.mode;
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, row.depthWrite) << "mode " << row.mode;
        // Only modes 0 to 4 reach glClear.
        EXPECT_EQ(Count(OZGLCall::Clear), row.mode >= 0 && row.mode <= 4 ? 1u : 0u) << "mode " << row.mode;
    }
}

TEST(OZRendererOpenGLTest, DeletingABoundTextureUnbindsItWithoutCreatingOne)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    unsigned onUnit0 = renderer.CreateTexture(2, 2, OZTextureFormat::RGBA8888, true, true, nullptr);
    // The active unit decides where the new texture is bound, so the two textures end up on
    // different units.
    gl.States().SetState(RS::ActiveTexture, 1);
    unsigned onUnit1 = renderer.CreateTexture(2, 2, OZTextureFormat::RGBA8888, true, true, nullptr);
    gl.States().SetState(RS::ActiveTexture, 0);
    EXPECT_EQ(gl.States().GetState(RS::Texture1), onUnit1);

    // Unit 1's texture goes while unit 0 is active.
    renderer.DeleteTexture(onUnit1);
    // The table forgets the deleted name on its own unit, while unit 0 keeps both its texture and
    // its place as the active unit.
    EXPECT_EQ(gl.States().GetState(RS::Texture1), kUnset);
    EXPECT_EQ(gl.States().GetState(RS::Texture0), onUnit0);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(onUnit0));
    // This goes straight to GL behind the table's back, so unit 0 has to be made active again by
    // hand for the table to stay true.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);

    // The active unit's texture goes: 0 is bound, and the next bind of any name reaches GL.
    renderer.DeleteTexture(onUnit0);
    EXPECT_EQ(gl.States().GetState(RS::Texture0), kUnset);
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
    // In ES 2.0, binding an unused name brings a texture into being. This shows that 0xFFFFFFFF
    // was never bound as though it were a name.
    EXPECT_EQ(glIsTexture(0xFFFFFFFFu), GL_FALSE);
    EXPECT_EQ(glIsTexture(onUnit0), GL_FALSE);
}

TEST(OZRendererOpenGLTest, BuffersAreCreatedBoundAndForgottenWhenDeleted)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    const float data[4] = {1, 2, 3, 4};
    unsigned vertices = renderer.CreateVertexBuffer(sizeof(data), data);
    // Without data the 8 bytes are only reserved; UpdateIndexBuffer fills them below.
    unsigned indices = renderer.CreateIndexBuffer(8, nullptr);
    EXPECT_EQ(gl.States().GetState(RS::ArrayBuffer), vertices);
    EXPECT_EQ(gl.States().GetState(RS::ElementBuffer), indices);
    EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(vertices));
    EXPECT_EQ(GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(indices));
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, static_cast<GLint>(sizeof(data)));
    // Both updates stay inside their buffers of 16 and 8 bytes, as GL rejects a range that runs
    // past the end.
    renderer.UpdateVertexBuffer(4, 4, data);
    renderer.UpdateIndexBuffer(0, 8, data);

    renderer.DeleteBuffer(vertices);
    renderer.DeleteBuffer(indices);
    // A name left in the table could equal that of a later buffer, whose first bind would then be
    // skipped as no change.
    EXPECT_EQ(gl.States().GetState(RS::ArrayBuffer), kUnset);
    EXPECT_EQ(gl.States().GetState(RS::ElementBuffer), kUnset);
    EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), 0);
    // As with textures, binding an unused name would create a buffer, so this one must not exist.
    EXPECT_EQ(glIsBuffer(0xFFFFFFFFu), GL_FALSE);
}

TEST(OZRendererOpenGLTest, FramebufferWithTextureAndDepthRendersOffscreen)
{
    GLHarness gl(16, 16);
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    unsigned texture = renderer.CreateTexture(8, 8, OZTextureFormat::RGBA8888, true, true, nullptr);
    // The new framebuffer stays bound, so the clear and the read below work on it and not on the
    // screen.
    unsigned framebuffer = renderer.CreateFramebuffer(texture, OZTextureFormat::RGBA8888);
    unsigned depth = renderer.CreateDepthBuffer(framebuffer, 8, 8);
    EXPECT_EQ(gl.States().GetState(RS::Framebuffer), framebuffer);
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    gl.States().SetClearColor(Rgba(0, 255, 0));
    renderer.Clear(OZRenderer::ClearColorDepth);
    unsigned char pixel[4] = {0, 0, 0, 0};
    // The far corner of the 8 x 8 texture, which shows that the clear covered all of it.
    renderer.ReadPixels(7, 7, 1, 1, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);

    // A framebuffer without a texture, and a depth-stencil buffer.
    unsigned bare = renderer.CreateFramebuffer(kUnset, OZTextureFormat::RGBA8888);
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(bare));
    unsigned depthStencil = renderer.CreateDepthStencilBuffer(bare, 8, 8);
    EXPECT_NE(depthStencil, 0u);

    renderer.DeleteFramebuffer(bare);
    // Deleting the bound framebuffer takes GL back to 0 and unsets the entry, so the next bind
    // reaches GL.
    EXPECT_EQ(gl.States().GetState(RS::Framebuffer), kUnset);
    EXPECT_EQ(GetInt(GL_FRAMEBUFFER_BINDING), 0);
    // Deleting a framebuffer does not delete what was attached to it, so the renderbuffers and the
    // texture go separately.
    renderer.DeleteRenderbuffer(depthStencil);
    renderer.DeleteRenderbuffer(depth);
    renderer.DeleteFramebuffer(framebuffer);
    renderer.DeleteTexture(texture);
    renderer.Flush();
}

TEST(OZRendererOpenGLTest, TextureCreationSetsFilteringWrapAndFormats)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    // The last two flags stand for clamping across and down. They differ here, and SetTextureWrap
    // swaps them below, so a mix-up of the two directions would show.
    unsigned texture = renderer.CreateTexture(4, 4, OZTextureFormat::RGB565, true, false, nullptr);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_REPEAT);
    renderer.SetTextureWrap(false, true);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);

    // Every uncompressed format uploads without a GL error; compressed ones define nothing.
    oztest::LogCapture log;
    // The formats up to RGB565 are uploaded with one call each. For the later ones, both creating
    // and updating return without an upload, and without an error or a log line.
    for (int format = OZTextureFormat::Alpha8; format <= OZTextureFormat::PVRTC2; ++format) {
        OZGLCallCounter::Reset();
        // Enough for the largest case, 4 x 4 texels of four bytes.
        const unsigned char pixels[64] = {0};
        unsigned name = renderer.CreateTexture(4, 4, format, false, false, pixels);
        EXPECT_EQ(Count(OZGLCall::TexImage2D), format <= OZTextureFormat::RGB565 ? 1u : 0u) << "format " << format;
        renderer.UpdateTexture(format, pixels, 0, 0, 2, 2);
        EXPECT_EQ(Count(OZGLCall::TexSubImage2D), format <= OZTextureFormat::RGB565 ? 1u : 0u) << "format " << format;
        renderer.DeleteTexture(name);
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer.DeleteTexture(texture);
}

TEST(OZRendererOpenGLTest, BlendPassSwitchesTheFourStates)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    // Pass 1 blends and tests depth but does not write it, so blended surfaces are hidden by solid
    // ones without hiding each other.
    renderer.SetBlendPass(1);
    EXPECT_EQ(gl.States().GetState(RS::Blend), 1u);
    EXPECT_EQ(gl.States().GetState(RS::DepthTest), 1u);
    EXPECT_EQ(gl.States().GetState(RS::DepthWrite), 0u);
    EXPECT_EQ(gl.States().GetState(RS::StencilWrite), 0u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Pass 5 blends as well, and pass 0 goes back to writing depth without blending.
    renderer.SetBlendPass(5);
    EXPECT_EQ(gl.States().GetState(RS::Blend), 1u);
    renderer.SetBlendPass(0);
    EXPECT_EQ(gl.States().GetState(RS::Blend), 0u);
    EXPECT_EQ(gl.States().GetState(RS::DepthWrite), 1u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST(OZRendererOpenGLTest, GLVersionIsReadAfterTheESPrefix)
{
    // The number must directly follow the prefix or, without one, open the text. "OpenGL ES-CM
    // 1.1" has other text in between and gives 0, as do null, an empty string and a prefix with
    // nothing after it.
    const struct {
        const char* text;
        float version;
    } table[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", 2.0f},
        {"OpenGL ES 3.2 Mesa 22.3.6", 3.2f},
        {"OpenGL ES 3.1", 3.1f},
        {"2.1 Mesa 22.3.6", 2.1f},
        {"OpenGL ES", 0.0f},
        {"", 0.0f},
        {nullptr, 0.0f},
        {"OpenGL ES-CM 1.1", 0.0f},
    };
    for (const auto& row : table) {
        EXPECT_FLOAT_EQ(OZRendererOpenGL::ParseGLVersion(row.text), row.version) << (row.text ? row.text : "null");
    }
}

#ifdef OZ_DEBUG
TEST(OZRendererOpenGLTest, DebugBuildsLogGLErrorsWithTheOperationName)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    unsigned texture = gl.Renderer().CreateTexture(4, 4, OZTextureFormat::RGBA8888, true, true, nullptr);
    oztest::LogCapture log;
    const unsigned char pixels[16] = {0};
    // Outside the 4x4 texture: GL_INVALID_VALUE.
    gl.Renderer().UpdateTexture(OZTextureFormat::RGBA8888, pixels, 8, 8, 2, 2);
    EXPECT_TRUE(log.Contains("glTexSubImage2D")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    // 0x0501 is GL_INVALID_VALUE.
    EXPECT_TRUE(log.Contains("0x0501"));
    // The renderer's own check has already taken the error from GL, so none is left to be blamed
    // on a later call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.Renderer().DeleteTexture(texture);
}
#endif

} // namespace

namespace {

TEST(OZRendererOpenGLTest, TexturesMadeOnTheLoadingContextLeaveTheMainTableAlone)
{
    GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    OZRendererOpenGL& renderer = gl.Renderer();
    EXPECT_TRUE(renderer.HasLoadingContext());
    EXPECT_FALSE(renderer.IsLoadingContextCurrent());
    // A copy of all the values, to compare with once the main context is back.
    const OZArray<unsigned> before = gl.States().GetValues();

    renderer.UseLoadingContext();
    ASSERT_TRUE(renderer.IsLoadingContextCurrent());
    const unsigned char texel[4] = {1, 2, 3, 4};
    // On the main context this would record the new texture in the table; here the main table must
    // not notice it.
    unsigned texture = renderer.CreateTexture(1, 1, OZTextureFormat::RGBA8888, true, true, texel);
    // The loading context got its own reset at construction: byte-aligned rows.
    EXPECT_EQ(GetInt(GL_UNPACK_ALIGNMENT), 1);
    // Sends the upload to GL before the switch, so that the main context can use the texture.
    renderer.Flush();
    renderer.UseMainContext();

    EXPECT_FALSE(renderer.IsLoadingContextCurrent());
    EXPECT_EQ(gl.States().GetValues(), before);
    // The main context knows the name, so the two contexts share their textures.
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    renderer.DeleteTexture(texture);
}

TEST(OZRendererOpenGLTest, MaterialStatesAreWrittenThroughTheRenderersTable)
{
    GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    // The smaller table has no delegate here, so these writes only store values until
    // ApplyToRenderer passes them on.
    OZRenderStateMgr material(false);
    material.SetBlend(true);
    material.SetDepthFunc(1); // the renderer's value already
    material.SetPixelShader("SolidColor");
    OZGLCallCounter::Reset();
    material.ApplyToRenderer();
    EXPECT_EQ(gl.States().GetState(RS::Blend), 1u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Depth function 1 was passed on too, but the renderer's table already held it and skipped the
    // GL call.
    EXPECT_EQ(Count(OZGLCall::DepthFunc), 0u);
    EXPECT_EQ(gl.Renderer().GetPixelShader(), OZRenderer::GetShaderIndex("SolidColor"));
    EXPECT_EQ(gl.States().GetPixelShaderIndex(), static_cast<unsigned>(OZRenderer::GetShaderIndex("SolidColor")));
    // Unset entries are not applied; a second application changes nothing.
    EXPECT_EQ(gl.States().GetState(RS::ColorMask), kUnset);
    OZGLCallCounter::Reset();
    material.ApplyToRenderer();
    // Each value now equals the one in the renderer's table, so no GL call of any kind is made.
    EXPECT_EQ(OZGLCallCounter::GetTotal(), 0u);
}

} // namespace
