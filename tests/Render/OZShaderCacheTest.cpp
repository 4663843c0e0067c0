/*
 * Shader compilation, program linking and uniform upload are checked here against a live GL
 * context, which each test except the prefix one gets from its own harness. Results are judged
 * from outside the cache: by counting GL calls, by querying GL for shader types and uniform
 * values, and by reading pixels back after a draw. Tests that need special sources write them into
 * a temporary folder first and then pass its path to the harness. The call counts are shared
 * state, so they are reset just before the calls being measured.
 */
#include "Code/Render/OZShaderCache.h"

#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Render/OZShaderInfo.h"
#include "Code/Render/OZShaderProgram.h"
#include "Code/Render/OZShaderVariableDict.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/support/OZTestUtils.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace {

using oztest::GLHarness;
using oztest::Rgba;

unsigned Count(OZGLCall call)
{
    return OZGLCallCounter::Get(call);
}

// Asks GL for the stage instead of relying on the cache's own record. The result starts at 0,
// which is neither GL_VERTEX_SHADER nor GL_FRAGMENT_SHADER, so a failed query cannot match an
// expected stage.
GLint ShaderType(unsigned shader)
{
    GLint type = 0;
    glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    return type;
}

// OZ_PREFIX is a macro that the variant prefix defines as the precision statement, so this source
// compiles only with a prefix in front. It is an array, not a pointer, so that sizeof gives the
// text length plus the terminating zero.
const char kPassVertex[] = "OZ_PREFIX\nattribute vec4 positionIn;\nvoid main() { gl_Position = positionIn; }\n";

TEST(OZShaderCacheTest, PrefixOfEachVariant)
{
    const std::string base =
        "#define OZ_PREFIX precision highp float;\n#define OZ_LOWP lowp\n#define OZ_MEDP mediump\n";
    EXPECT_EQ(std::string(OZShaderInfo::kPrefix), base);
    // Variants 1 to 4 are vertex stages, while 0 and 5 to 7 are fragment stages. The text alone
    // does not tell the stage: 3 and 6 both add just OZ_TEX, and 0, 1 and 7 add nothing.
    const struct {
        int variant;
        const char* defines;
        bool vertex;
    } table[] = {
        {0, "", false},
        {1, "", true},
        {2, "#define OZ_COLOR\n", true},
        {3, "#define OZ_TEX\n", true},
        {4, "#define OZ_COLOR\n#define OZ_TEX\n", true},
        {5, "#define OZ_TEX\n#define OZ_TEX_RGBA\n", false},
        {6, "#define OZ_TEX\n", false},
        {7, "", false},
    };
    // The whole string is compared, so the order of the defines matters too: variant 4 must give
    // the base, then OZ_COLOR, then OZ_TEX.
    for (const auto& row : table) {
        EXPECT_EQ(OZShaderInfo::BuildPrefix(row.variant), base + row.defines) << "variant " << row.variant;
        EXPECT_EQ(OZShaderInfo::IsVertexVariant(row.variant), row.vertex) << "variant " << row.variant;
    }
}

TEST(OZShaderCacheTest, EachNameAndVariantCompilesOnce)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    OZShaderCache& cache = *gl.Renderer().GetShaderCache();
    // The key is the hash of the name with the variant number appended as decimal text, so each
    // variant of a name gets its own entry.
    EXPECT_EQ(OZShaderCache::ShaderHash("Default", 3), OZHashName("Default3"));

    // Harness setup may issue GL calls of its own, so counting starts after it.
    OZGLCallCounter::Reset();
    unsigned textured = cache.GetShader("Default", 3);
    EXPECT_NE(textured, 0u);
    EXPECT_EQ(cache.GetShader("Default", 3), textured);
    EXPECT_EQ(Count(OZGLCall::CompileShader), 1u);
    unsigned texturedColored = cache.GetShader("Default", 4);
    EXPECT_NE(texturedColored, 0u);
    EXPECT_NE(texturedColored, textured);
    // Three requests have been made by now, but the repeated one for variant 3 was answered from
    // the cache.
    EXPECT_EQ(Count(OZGLCall::CompileShader), 2u);
    EXPECT_EQ(ShaderType(texturedColored), GL_VERTEX_SHADER);
    // One source serves both variants.
    EXPECT_EQ(cache.FindShader("Default", 3)->mpSource, cache.FindShader("Default", 4)->mpSource);
    EXPECT_EQ(cache.FindShader("Default", 4)->mVariant, 4);

    // Pixel variants, the unknown-format variant 0 included, are fragment shaders.
    for (int variant : {0, 5, 6, 7}) {
        unsigned shader = cache.GetShader("Unlit", variant);
        ASSERT_NE(shader, 0u) << "variant " << variant;
        EXPECT_EQ(ShaderType(shader), GL_FRAGMENT_SHADER) << "variant " << variant;
    }
    // Every compiled shader is a render asset of the renderer.
    EXPECT_EQ(gl.Renderer().GetRenderAssets().Size(), cache.GetShaderCount());
}

TEST(OZShaderCacheTest, EveryBundledShaderCompilesInEveryVariantItServes)
{
    GLHarness gl;
    ASSERT_TRUE(gl.Ok());
    // Capturing starts once the harness is up, so only messages from the two loops below can fail
    // the test.
    oztest::LogCapture log;
    OZShaderCache& cache = *gl.Renderer().GetShaderCache();
    for (int variant = 1; variant <= 4; ++variant) {
        EXPECT_NE(cache.GetShader("Default", variant), 0u) << "Default " << variant;
    }
    for (const char* name : {"Unlit", "SolidColor", "SimpleShadow"}) {
        for (int variant : {0, 5, 6, 7}) {
            EXPECT_NE(cache.GetShader(name, variant), 0u) << name << " " << variant;
        }
    }
    // The streamed text is evaluated only when the expectation fails, so Lines()[0] is not read
    // while the list is empty.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST(OZShaderCacheTest, TheVertexFileWinsWhenANameHasBoth)
{
    oztest::TempDir folder;
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Vertex/Both.vsh", kPassVertex));
    // This text cannot compile, so picking the pixel file would make GetShader return 0 below.
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Pixel/Both.fsh", "not a shader"));
    GLHarness gl(16, 16, folder.Path());
    ASSERT_TRUE(gl.Ok());
    OZShaderCache& cache = *gl.Renderer().GetShaderCache();
    EXPECT_NE(cache.GetShader("Both", 1), 0u);
    ASSERT_NE(cache.FindShader("Both", 1)->mpSource, nullptr);
    EXPECT_TRUE(cache.FindShader("Both", 1)->mpSource->GetPath().EndsWith("Shaders/Vertex/Both.vsh"));
    EXPECT_EQ(cache.FindShader("Both", 1)->mpSource->GetLength(), sizeof(kPassVertex) - 1);
}

TEST(OZShaderCacheTest, MissingAndBrokenSourcesGiveNoShaderAndOneLogLine)
{
    oztest::TempDir folder;
    // The file loads, but the undeclared identifier makes compilation fail, which is a different
    // path from a file that is absent.
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Pixel/Broken.fsh", "OZ_PREFIX\nvoid main() { nonsense; }\n"));
    GLHarness gl(16, 16, folder.Path());
    ASSERT_TRUE(gl.Ok());
    OZShaderCache& cache = *gl.Renderer().GetShaderCache();
    oztest::LogCapture log;
    EXPECT_EQ(cache.GetShader("NoSuchShader", 7), 0u);
    // The failure is remembered: the second request also gives 0 but adds no log line, so a shader
    // missing in every frame does not flood the log.
    EXPECT_EQ(cache.GetShader("NoSuchShader", 7), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("NoSuchShader"));
    // A failed load still leaves an entry in the cache, with a null source. Callers of FindShader
    // therefore have to check mpSource before using it.
    EXPECT_EQ(cache.FindShader("NoSuchShader", 7)->mpSource, nullptr);

    log.Clear();
    EXPECT_EQ(cache.GetShader("Broken", 7), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Broken"));
    // A compile error is reported through the shader's status, not through glGetError, so the
    // error flag must still be clear.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OZShaderCacheTest, DrawingWithAMissingPixelShaderDrawsNothingAndGoesOn)
{
    GLHarness gl(8, 8);
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    // Blue differs from the red draw colour, so a quad that was drawn by mistake would show.
    gl.ClearScreen(Rgba(0, 0, 255));
    oztest::LogCapture log;
    OZRendererOpenGL& renderer = gl.Renderer();
    gl.States().SetPixelShader("NoSuchPixelShader");
    // Corners are in pixels and in strip order, so the two triangles cover the whole 8 by 8
    // target, including the pixel sampled at (4, 4).
    const float quad[8] = {0, 0, 8, 0, 0, 8, 8, 8};
    renderer.SetVertexArray(OZRenderer::Position2, 0, quad);
    renderer.DisableVertexArray(OZRenderer::TexCoords);
    gl.States().SetGlobalColor(Rgba(255, 0, 0));
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // The second draw meets the program that already failed to link, and must be skipped as well.
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // The renderer keeps a program object even when linking fails, so the state's program id still
    // resolves and IsLinked tells the difference.
    OZShaderProgram* program = renderer.GetProgram(gl.States().GetState(OZRenderState::Program));
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsLinked());
    EXPECT_TRUE(log.Contains("NoSuchPixelShader"));
    gl.ReadScreen();
    EXPECT_EQ(gl.Pixel(4, 4), Rgba(0, 0, 255));

    // Back to a real shader, drawing works again.
    gl.States().SetPixelShader("Unlit");
    // Only the pixel shader was changed; the vertex array and global colour set before the failed
    // draws are still in effect.
    renderer.DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    gl.ReadScreen();
    EXPECT_EQ(gl.Pixel(4, 4), Rgba(255, 0, 0));
}

TEST(OZShaderCacheTest, SamplersPointAtTheirUnitsInOrder)
{
    oztest::TempDir folder;
    // With tex2 as the sole sampler, the expected unit is 0: units follow the position among the
    // samplers present, not the digit in the name.
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Pixel/OnlyTex2.fsh",
                                  "OZ_PREFIX\nuniform sampler2D tex2;\n"
                                  "void main() { gl_FragColor = texture2D(tex2, vec2(0.5)); }\n"));
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Pixel/TwoTex.fsh",
                                  "OZ_PREFIX\nuniform sampler2D tex1;\nuniform sampler2D tex2;\n"
                                  "void main() { gl_FragColor = texture2D(tex1, vec2(0.5)) "
                                  "+ texture2D(tex2, vec2(0.5)); }\n"));
    GLHarness gl(16, 16, folder.Path());
    ASSERT_TRUE(gl.Ok());
    OZShaderCache& cache = *gl.Renderer().GetShaderCache();
    unsigned vertex = cache.GetShader("Default", 1);

    OZShaderProgram onlyTex2(vertex, cache.GetShader("OnlyTex2", 7));
    ASSERT_TRUE(onlyTex2.IsLinked());
    ASSERT_EQ(onlyTex2.mSamplerLocations.Size(), 1u);
    onlyTex2.Use();
    // Starting at -1 keeps a failed query from passing as unit 0. GL also initialises sampler
    // uniforms to 0, so it is the unit 1 check on the second program that proves an explicit
    // assignment.
    GLint unit = -1;
    glGetUniformiv(onlyTex2.mProgram, onlyTex2.mSamplerLocations[0], &unit);
    EXPECT_EQ(unit, 0);

    OZShaderProgram twoTex(vertex, cache.GetShader("TwoTex", 7));
    ASSERT_TRUE(twoTex.IsLinked());
    ASSERT_EQ(twoTex.mSamplerLocations.Size(), 2u);
    twoTex.Use();
    glGetUniformiv(twoTex.mProgram, twoTex.mSamplerLocations[1], &unit);
    EXPECT_EQ(unit, 1);
    // Ties index 1 to tex2 by name, so the locations are known to be in tex1, tex2 order.
    EXPECT_EQ(glGetUniformLocation(twoTex.mProgram, "tex2"), twoTex.mSamplerLocations[1]);

    // A new program starts with white uploaded and versions -1.
    EXPECT_EQ(twoTex.mGlobalColor, 0xFFFFFFFFu);
    EXPECT_EQ(twoTex.mModelViewVersion, -1);
    EXPECT_EQ(twoTex.mProjectionVersion, -1);
    glDeleteProgram(onlyTex2.mProgram);
    glDeleteProgram(twoTex.mProgram);
}

TEST(OZShaderCacheTest, ShaderVariablesUploadByType)
{
    oztest::TempDir folder;
    // Each uniform contributes to the output colour, because a linker may drop unused ones and
    // their location would then be -1.
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Pixel/Vars.fsh",
                                  "OZ_PREFIX\nuniform float amount;\nuniform int mode;\nuniform vec2 offset;\n"
                                  "uniform vec3 tint;\nuniform float flag;\nuniform float label;\n"
                                  "void main() { gl_FragColor = vec4(tint * amount, float(mode) + offset.x "
                                  "+ offset.y + flag + label); }\n"));
    GLHarness gl(16, 16, folder.Path());
    ASSERT_TRUE(gl.Ok());
    OZTypedFactory<void> factory(OZHashKey::Null);
    OZRegisterValueTypes(factory);
    // The global pointer is redirected to a factory local to this test, and has to be put back
    // before that factory is destroyed on return.
    OZTypedFactory<void>* oldFactory = gpValueTypeFactory;
    gpValueTypeFactory = &factory;
    {
        OZShaderCache& cache = *gl.Renderer().GetShaderCache();
        OZShaderProgram program(cache.GetShader("Default", 1), cache.GetShader("Vars", 7));
        ASSERT_TRUE(program.IsLinked());

        // The dictionary lives in the inner block, so its values are gone before the previous
        // factory is restored.
        OZShaderVariableDict variables;
        variables.SetVariable("amount", new OZValue(0.5f));
        variables.SetVariable("mode", new OZValue(3));
        variables.SetVariable("offset", new OZValue(new OZVector2(1.5f, 2.5f)));
        variables.SetVariable("tint", new OZValue(new OZVector3(0.25f, 0.5f, 0.75f)));
        variables.SetVariable("flag", new OZValue(true));
        variables.SetVariable("label", new OZValue("text"));
        // The shader declares no such uniform, so its location is -1. GL silently ignores an
        // upload to -1, but the call is still made and counted.
        variables.SetVariable("absent", OZValue::CreateUInt(7));

        OZGLCallCounter::Reset();
        // glUniform calls write to the current program, so Use has to come before ApplyVariables.
        program.Use();
        program.ApplyVariables(&variables);
        // Bool and string values upload nothing.
        EXPECT_EQ(Count(OZGLCall::Uniform1f), 1u);
        EXPECT_EQ(Count(OZGLCall::Uniform1i), 2u); // mode and the absent uniform
        EXPECT_EQ(Count(OZGLCall::Uniform2f), 1u);
        EXPECT_EQ(Count(OZGLCall::Uniform3f), 1u);
        // One lookup for each of the seven names, including the bool and string values that are
        // then not sent.
        EXPECT_EQ(Count(OZGLCall::GetUniformLocation), 7u);

        GLfloat f[3] = {0, 0, 0};
        glGetUniformfv(program.mProgram, glGetUniformLocation(program.mProgram, "amount"), f);
        EXPECT_FLOAT_EQ(f[0], 0.5f);
        glGetUniformfv(program.mProgram, glGetUniformLocation(program.mProgram, "offset"), f);
        EXPECT_FLOAT_EQ(f[1], 2.5f);
        glGetUniformfv(program.mProgram, glGetUniformLocation(program.mProgram, "tint"), f);
        EXPECT_FLOAT_EQ(f[2], 0.75f);
        GLint mode = 0;
        glGetUniformiv(program.mProgram, glGetUniformLocation(program.mProgram, "mode"), &mode);
        EXPECT_EQ(mode, 3);
        // The miss is stored as well: 99 would come back if there were no entry, so -1 shows that
        // the absent name will not be looked up again.
        EXPECT_EQ(program.mUniformLocations.Get(OZHashKey("absent"), 99), -1);

        // Locations are looked up once; the values are sent on every application.
        OZGLCallCounter::Reset();
        program.ApplyVariables(&variables);
        EXPECT_EQ(Count(OZGLCall::GetUniformLocation), 0u);
        EXPECT_EQ(Count(OZGLCall::Uniform3f), 1u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDeleteProgram(program.mProgram);
    }
    gpValueTypeFactory = oldFactory;
}

TEST(OZShaderCacheTest, MaterialShaderVariablesReachTheDrawnProgram)
{
    oztest::TempDir folder;
    // A uniform starts at 0 after linking, which would give black like the cleared screen. A red
    // pixel therefore appears only if the value 1.0 was uploaded.
    ASSERT_TRUE(oztest::WriteFile(folder / "Shaders/Pixel/Tinted.fsh",
                                  "OZ_PREFIX\nuniform float red;\nvoid main() { gl_FragColor = vec4(red, 0.0, 0.0, "
                                  "1.0); }\n"));
    GLHarness gl(8, 8, folder.Path());
    ASSERT_TRUE(gl.Ok());
    gl.UsePixelProjection();
    gl.ClearScreen(Rgba(0, 0, 0));
    OZShaderVariableDict variables;
    variables.SetVariable("red", new OZValue(1.0f));
    gl.States().SetPixelShader("Tinted");
    gl.Renderer().mpPixelShaderVars = &variables;
    const float quad[8] = {0, 0, 8, 0, 0, 8, 8, 8};
    gl.Renderer().SetVertexArray(OZRenderer::Position2, 0, quad);
    gl.Renderer().DisableVertexArray(OZRenderer::TexCoords);
    gl.Renderer().DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // The renderer holds a plain pointer to a local dictionary that is destroyed before the
    // harness, so it is cleared as soon as the draw is done.
    gl.Renderer().mpPixelShaderVars = nullptr;
    gl.ReadScreen();
    EXPECT_EQ(gl.Pixel(4, 4), Rgba(255, 0, 0));
}

} // namespace
