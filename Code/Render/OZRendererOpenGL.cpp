/*
 * Carries out the renderer's state, matrix, resource and draw calls in OpenGL ES 2.0. A state
 * write goes to the table in mpStates, which reports a changed value to OnRenderStateChanged,
 * where the GL call is made or the value kept for the next draw. A draw first makes a clear
 * waiting for the bound framebuffer, then picks or builds the program for the current states,
 * uploads changed matrices and issues the GL call. The table and the records of waiting clears,
 * cleared depth and drawn targets describe the main context, so several steps are skipped while
 * the loading context is current.
 */
#include "Code/Render/OZRendererOpenGL.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZShaderCache.h"
#include "Code/Render/OZShaderProgram.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kUnset = OZRenderStateMgr::kUnset;

/// GL format and type of the uncompressed texture formats 0..6; false for the others.
bool GLTextureFormat(OZTextureFormat format, GLenum& glFormat, GLenum& glType)
{
    // The two outputs are written only when the result is true. Callers preset them to 0 and leave
    // out the upload on false, which is how the compressed formats pass through without defining
    // an image.
    switch (static_cast<int>(format)) {
    case OZTextureFormat::Alpha8:
        glFormat = GL_ALPHA, glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::Luminance8:
        glFormat = GL_LUMINANCE, glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::LuminanceAlpha88:
        glFormat = GL_LUMINANCE_ALPHA, glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::RGBA8888:
        glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::RGBA4444:
        glFormat = GL_RGBA, glType = GL_UNSIGNED_SHORT_4_4_4_4;
        return true;
    case OZTextureFormat::RGB888:
        glFormat = GL_RGB, glType = GL_UNSIGNED_BYTE;
        return true;
    case OZTextureFormat::RGB565:
        glFormat = GL_RGB, glType = GL_UNSIGNED_SHORT_5_6_5;
        return true;
    default:
        return false;
    }
}

/// GL primitive of a primitive kind; false for an unknown kind.
bool GLPrimitive(int primitive, GLenum& mode)
{
    // The kind is the index, so the order must follow OZRenderer::Primitive: LineLoop = 3 gives
    // GL_LINE_LOOP. A new kind needs an entry here and a higher upper bound in the range check.
    static const GLenum kModes[] = {GL_TRIANGLES,  GL_TRIANGLE_STRIP, GL_LINES,       GL_LINE_LOOP,
                                    GL_LINE_STRIP, GL_POINTS,         GL_TRIANGLE_FAN};
    if (primitive < 0 || primitive > 6) {
        return false;
    }
    mode = kModes[primitive];
    return true;
}

void EnableCap(GLenum cap, unsigned on)
{
    if (on != 0) {
        OZ_GL(Enable, cap);
    } else {
        OZ_GL(Disable, cap);
    }
}

/// The blend function of a preset (state 9).
void ApplyBlendMode(unsigned preset)
{
    // Each row holds the source factor, then the destination factor, used for colour and alpha
    // alike. Row 0 gives src * a + dst * (1 - a); row 2 adds src * a to what is already there.
    static const GLenum kPresets[9][2] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {GL_ONE, GL_ZERO},
        {GL_SRC_ALPHA, GL_ONE},
        {GL_ZERO, GL_SRC_ALPHA},
        {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
        {GL_ZERO, GL_SRC_COLOR},
        {GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
        {GL_ONE, GL_ONE_MINUS_SRC_COLOR},
        {GL_SRC_COLOR, GL_ONE},
    };
    if (preset < 9) {
        OZ_GL(BlendFunc, kPresets[preset][0], kPresets[preset][1]);
    } else if (preset == 9) {
        // Colour blends as in preset 0, but alpha is summed. Preset 0 would store a * a + d * (1 -
        // a) in the alpha channel, where this one stores a + d.
        OZ_GL(BlendFuncSeparate, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    } else {
        // A packed custom pair: the colour's destination factor in bits 16..30,
        // the alpha's in bits 0..15.
        GLenum colorDestination = (preset >> 16) & 0x7FFFu;
        // For example 0x83030001 gives colour destination 0x0303 (GL_ONE_MINUS_SRC_ALPHA) and
        // alpha destination 1 (GL_ONE), with bit 31 masked off. Bit 31 also keeps small pairs
        // apart from the presets: colour 0 with alpha 1 packs to 1, which would be read as preset
        // 1 without it.
        GLenum alphaDestination = preset & 0xFFFFu;
        OZ_GL(BlendFuncSeparate, GL_SRC_ALPHA, colorDestination, GL_ONE, alphaDestination);
    }
}

// Presets 1 to 3 write one colour channel and alpha, 4 writes alpha alone, 5 writes nothing, and
// any other value writes all four. WritesAllChannels repeats this split for the clears, so the two
// must change together.
void ApplyColorMask(unsigned preset)
{
    switch (preset) {
    case 1:
        OZ_GL(ColorMask, GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    case 2:
        OZ_GL(ColorMask, GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
        break;
    case 3:
        OZ_GL(ColorMask, GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE);
        break;
    case 4:
        OZ_GL(ColorMask, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        break;
    case 5:
        OZ_GL(ColorMask, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        break;
    default:
        OZ_GL(ColorMask, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
    }
}

/// A GL name held in a state; the unset marker stands for no object (0).
/// Binding the marker itself would make GL create an object of that name.
GLuint BoundName(unsigned value)
{
    return value == kUnset ? 0 : value;
}

} // namespace

OZRenderer* OZRenderer::Create()
{
    return new OZRendererOpenGL();
}

// Packs four bytes, from the top: vertex shader index, pixel shader index, vertex variant, pixel
// variant. Variants 3 and 5 with pixel shader 2 and vertex shader 1 give 0x01020305. An index
// above 255 would lose its high bits and share a key with another program, hence the limit on
// registered names.
unsigned OZRendererOpenGL::MakeProgramKey(int vertexVariant, int pixelVariant, int pixelShader, int vertexShader)
{
    return (static_cast<unsigned>(pixelVariant) & 0xFFu) | (static_cast<unsigned>(vertexVariant) & 0xFFu) << 8 |
           (static_cast<unsigned>(pixelShader) & 0xFFu) << 16 | (static_cast<unsigned>(vertexShader) & 0xFFu) << 24;
}

void OZRendererOpenGL::ChooseVariants(unsigned texturing, unsigned colorArray, unsigned format, int& vertexVariant,
                                      int& pixelVariant)
{
    // Only the exact value 1 counts as on, so an unset state reads as off. The vertex variant says
    // which arrays feed the shader: 1 positions alone, 2 with colours, 3 with texture coordinates,
    // 4 with both. The pixel variant is 7 without a texture, 6 for the one-channel formats, 5 for
    // the formats up to PVRTC2 and 0 for any other value. Texturing on, no colours and RGBA8888
    // give 3 and 5.
    bool textured = texturing == 1;
    bool colored = colorArray == 1;
    vertexVariant = textured ? (colored ? 4 : 3) : (colored ? 2 : 1);
    if (!textured) {
        pixelVariant = 7;
    } else if (format == OZTextureFormat::Alpha8 || format == OZTextureFormat::Luminance8) {
        pixelVariant = 6;
    } else if (format >= OZTextureFormat::LuminanceAlpha88 && format <= OZTextureFormat::PVRTC2) {
        pixelVariant = 5;
    } else {
        pixelVariant = 0;
    }
}

float OZRendererOpenGL::ParseGLVersion(const char* version)
{
    // A missing string, or one with no digit where the number should start, gives 0. The prefix is
    // optional: "OpenGL ES 3.1 x" gives about 3.1 and so does "3.1", while "OpenGL ES-CM 1.1"
    // lacks the exact prefix, starts with a letter and gives 0.
    if (version == nullptr) {
        return 0.0f;
    }
    static const char kPrefix[] = "OpenGL ES ";
    if (strncmp(version, kPrefix, sizeof(kPrefix) - 1) == 0) {
        version += sizeof(kPrefix) - 1;
    }
    // strtof would read the locale's decimal point; the version uses '.'.
    float major = 0.0f;
    const char* p = version;
    if (*p < '0' || *p > '9') {
        return 0.0f;
    }
    while (*p >= '0' && *p <= '9') {
        major = major * 10.0f + static_cast<float>(*p - '0');
        ++p;
    }
    float fraction = 0.0f;
    if (*p == '.') {
        // Each digit after the point weighs a tenth of the one before, so "3.12" becomes 3 + 0.1 +
        // 0.02. The sum is built in floats and can be slightly off, which matters to a caller
        // testing for equality.
        float scale = 0.1f;
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            fraction += scale * static_cast<float>(*p - '0');
            scale *= 0.1f;
        }
    }
    return major + fraction;
}

OZRendererOpenGL::OZRendererOpenGL() : mpShaderCache(new OZShaderCache())
{
    // The GL strings can be read only with a context current, so the main context has to be
    // current before the renderer is constructed.
    mGLVersion = ParseGLVersion(reinterpret_cast<const char*>(OZ_GL_RESULT(GetString, GL_VERSION)));
    // Switches on the bookkeeping of drawn target textures. When it is false, NoteTargetDrawn and
    // FinishBeforeDrawnTargetSampled return at once and no wait is ever asked for.
    mFinishesBeforeDrawnTargets = IsLlvmpipe(reinterpret_cast<const char*>(OZ_GL_RESULT(GetString, GL_RENDERER)));
    // The main context is the one the host made current; the loading context
    // joins its share group and gets the fixed settings of a reset.
    if (gpGLContext != nullptr && gpGLContext->CreateLoadingContext()) {
        // Enables, pixel-store settings and vertex attributes are not shared between contexts, so
        // the reset has to run once while the loading context is current. It also fills the table
        // with values the main context has not received; the ResetStates that the creator calls
        // afterwards marks them unset and writes them again.
        if (gpGLContext->MakeLoadingCurrent()) {
            ResetStates();
        }
        // Runs even when the loading context could not be made current, so that construction ends
        // on the main context.
        gpGLContext->MakeMainCurrent();
    }
}

OZRendererOpenGL::~OZRendererOpenGL()
{
    // The compiled shaders unregister themselves from the asset list, so the
    // cache goes while this renderer is still whole.
    mpShaderCache.reset();
    // The program objects go; their GL programs belong to the context.
    mPrograms.DeleteAll();
}

// llvmpipe is Mesa's software rasteriser, which draws on the CPU. Its renderer string carries
// further text, so the name is searched for inside it. A null string counts as another renderer.
bool OZRendererOpenGL::IsLlvmpipe(const char* renderer)
{
    return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
}

bool OZRendererOpenGL::IsLoadingContextCurrent()
{
    // Without a host context object the answer is false, and the callers then behave as on the
    // main context.
    return gpGLContext != nullptr && gpGLContext->IsLoadingCurrent();
}

void OZRendererOpenGL::UseMainContext()
{
    if (gpGLContext != nullptr) {
        gpGLContext->MakeMainCurrent();
    }
}

void OZRendererOpenGL::UseLoadingContext()
{
    if (gpGLContext != nullptr) {
        gpGLContext->MakeLoadingCurrent();
    }
}

void OZRendererOpenGL::BindTextureOnUnit(unsigned unit, unsigned name)
{
    // An unset active unit counts as unit 0, which is also GL's initial unit. The unit is switched
    // back after the bind because the table is not told: with unit 0 active and unit 1 asked for,
    // GL sees unit 1, the bind, then unit 0, and still agrees with the ActiveTexture state.
    unsigned active = mpStates->GetState(OZRenderState::ActiveTexture) == 1 ? 1 : 0;
    if (unit != active) {
        OZ_GL(ActiveTexture, GL_TEXTURE0 + unit);
    }
    OZ_GL(BindTexture, GL_TEXTURE_2D, BoundName(name));
    if (unit != active) {
        OZ_GL(ActiveTexture, GL_TEXTURE0 + active);
    }
}

void OZRendererOpenGL::OnRenderStateChanged(int index, const unsigned* valuePointer)
{
    // The value can be the unset marker, for instance when a deleted object is forgotten, so the
    // cases that bind a name pass it through BoundName and the array cases treat it as off.
    const unsigned value = *valuePointer;
    switch (index) {
    case OZRenderState::FrontFace:
        if (value == 1) {
            OZ_GL(FrontFace, GL_CW);
        } else if (value == 0) {
            OZ_GL(FrontFace, GL_CCW);
        }
        break;
    case OZRenderState::GlobalColor:
        mGlobalColor = value;
        break;
    case OZRenderState::ClearColor:
        // Red is the lowest byte and alpha the highest: 0xFF0000FF clears to opaque red, (1, 0, 0,
        // 1).
        OZ_GL(ClearColor, static_cast<float>(value & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
              static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 24) & 0xFF) / 255.0f);
        break;
    case OZRenderState::ClearDepth: {
        float depth;
        // The table stores plain unsigned values, so the depth travels as the bits of a float:
        // 0x3F800000 is 1.0. memcpy reinterprets them without breaking the aliasing rules, where a
        // cast of the value would yield a huge number.
        memcpy(&depth, &value, sizeof(depth));
        OZ_GL(ClearDepthf, depth);
        break;
    }
    case OZRenderState::CullFace:
        EnableCap(GL_CULL_FACE, value);
        break;
    case OZRenderState::DepthWrite:
        OZ_GL(DepthMask, value != 0 ? GL_TRUE : GL_FALSE);
        break;
    case OZRenderState::ColorMask:
        ApplyColorMask(value);
        break;
    case OZRenderState::StencilWrite:
        OZ_GL(StencilMask, value != 0 ? 0xFFu : 0u);
        break;
    case OZRenderState::Blend:
        EnableCap(GL_BLEND, value);
        break;
    case OZRenderState::BlendMode:
        ApplyBlendMode(value);
        break;
    case OZRenderState::DepthTest:
        EnableCap(GL_DEPTH_TEST, value);
        break;
    case OZRenderState::DepthFunc:
        // GL numbers its eight comparisons in a row from GL_NEVER to GL_ALWAYS, so the state is an
        // offset: 1 is GL_LESS, 3 is GL_LEQUAL. Values above 7 are held at GL_ALWAYS.
        OZ_GL(DepthFunc, GL_NEVER + (value > 7 ? 7 : value));
        break;
    case OZRenderState::ScissorTest:
        EnableCap(GL_SCISSOR_TEST, value);
        break;
    case OZRenderState::StencilTest:
        EnableCap(GL_STENCIL_TEST, value);
        break;
    case OZRenderState::StencilMode:
        // The two modes work as a pair while the stencil test is on. Mode 0 draws everywhere and
        // puts 1 in the stencil, as far as the StencilWrite mask allows; mode 1 then draws only
        // where that 1 stands and leaves the stencil as it is.
        if (value == 1) {
            OZ_GL(StencilFunc, GL_EQUAL, 1, 0xFF);
            OZ_GL(StencilOp, GL_KEEP, GL_KEEP, GL_KEEP);
        } else if (value == 0) {
            OZ_GL(StencilFunc, GL_ALWAYS, 1, 0xFF);
            OZ_GL(StencilOp, GL_REPLACE, GL_REPLACE, GL_REPLACE);
        }
        break;
    case OZRenderState::VertexShader:
        // The shader indices make no GL call here. ApplyProgram turns them into a program key at
        // the next draw, so changing both costs one program switch.
        mVertexShader = static_cast<int>(value);
        break;
    case OZRenderState::PixelShader:
        mPixelShader = static_cast<int>(value);
        break;
    case OZRenderState::Framebuffer:
        OZ_GL(BindFramebuffer, GL_FRAMEBUFFER, BoundName(value));
        break;
    case OZRenderState::ActiveTexture:
        OZ_GL(ActiveTexture, GL_TEXTURE0 + (value == 1 ? 1 : 0));
        break;
    case OZRenderState::ArrayBuffer:
        OZ_GL(BindBuffer, GL_ARRAY_BUFFER, BoundName(value));
        break;
    case OZRenderState::ElementBuffer:
        OZ_GL(BindBuffer, GL_ELEMENT_ARRAY_BUFFER, BoundName(value));
        break;
    case OZRenderState::Program:
        // The value is a key of MakeProgramKey, not a GL name. ApplyProgram must therefore have
        // stored the program under it before writing this state; a key with no program leaves the
        // current one in use.
        if (OZShaderProgram* program = mPrograms.Get(value, nullptr)) {
            program->Use();
        }
        break;
    case OZRenderState::TexCoordArray0:
    case OZRenderState::TexCoordArray1:
        // Both client units drive the one texture-coordinate attribute.
        if (value != 0 && value != kUnset) {
            // Attribute 1 is the texture coordinates and attribute 2 the colours. Attribute 0, the
            // position, has no state and is enabled once by ResetStates.
            OZ_GL(EnableVertexAttribArray, 1);
        } else {
            OZ_GL(DisableVertexAttribArray, 1);
        }
        break;
    case OZRenderState::ColorArray:
        if (value != 0 && value != kUnset) {
            OZ_GL(EnableVertexAttribArray, 2);
        } else {
            OZ_GL(DisableVertexAttribArray, 2);
        }
        break;
    case OZRenderState::Texture0:
    case OZRenderState::Texture1: {
        // Binding goes to the unit the state belongs to. Only DeleteTexture
        // writes the other unit's state, and then the unset marker, which
        // unbinds there (binding the marker would create a texture).
        unsigned unit = static_cast<unsigned>(index - OZRenderState::Texture0);
        unsigned active = mpStates->GetState(OZRenderState::ActiveTexture) == 1 ? 1 : 0;
        if (unit == active) {
            OZ_GL(BindTexture, GL_TEXTURE_2D, BoundName(value));
        } else {
            BindTextureOnUnit(unit, value);
        }
        break;
    }
    default:
        // 13, 18, 21, 28, 29, 32..35: recorded only.
        break;
    }
}

void OZRendererOpenGL::BindTextureUntracked(unsigned name)
{
    OZ_GL(BindTexture, GL_TEXTURE_2D, BoundName(name));
}

void OZRendererOpenGL::InvalidateAssets()
{
    OZRenderer::InvalidateAssets();
    // The framebuffer it was for belongs to the old context.
    mClearDeferred = false;
    // So do the targets' names: the new context may give them to others.
    mTargetTextures.Clear();
    // With the pending finishes forgotten as well, the first passes on the new context neither
    // wait for nor flush work of the old one.
    mDrawnTargetTextures.Clear();
    mSubmitsAtNextClear = false;
    DeletePrograms();
}

void OZRendererOpenGL::DeletePrograms()
{
    // ApplyProgram rebuilds programs as draws need them. The Program state still holds the last
    // key, so it has to be marked unset, as ResetStates does, before the next draw; otherwise the
    // same key would count as unchanged and the rebuilt program would not be made current.
    mPrograms.DeleteAll();
}

void OZRendererOpenGL::SetViewport(const OZRect& pixels)
{
    // Kept because the drawn area is computed through the viewport of each draw. Unlike
    // SetScissor, y is handed on as it stands and so counts from the bottom, as GL does. Fractions
    // are cut off by the casts.
    mViewport = pixels;
    OZ_GL(Viewport, static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
          static_cast<GLsizei>(pixels.height));
}

void OZRendererOpenGL::SetScissor(const OZVector2& minCorner, const OZVector2& maxCorner)
{
    // Top-left origin to GL's bottom-left origin.
    const float screenHeight = gPlatformSettings.mScreenHeight;
    // On a screen 600 high, corners (10, 20) and (110, 70) give bottom 530 and top 580, so GL gets
    // x 10, y 530, width 100, height 50. The screen's height is used whichever framebuffer is
    // bound.
    const float bottom = screenHeight - maxCorner.y;
    const float top = screenHeight - minCorner.y;
    OZ_GL(Scissor, static_cast<GLint>(minCorner.x), static_cast<GLint>(bottom),
          static_cast<GLsizei>(maxCorner.x - minCorner.x), static_cast<GLsizei>(top - bottom));
}

const OZMatrix4* OZRendererOpenGL::GetTopMatrix(int stack) const
{
    if (stack < 0 || stack > 2 || mMatrixStacks[stack].IsEmpty()) {
        return nullptr;
    }
    // The pointer leads into the stack itself, so it should be read before the next push, pop or
    // load changes what it points to.
    return &mMatrixStacks[stack].Back();
}

OZArray<OZMatrix4>* OZRendererOpenGL::SelectedStack(int* stackIndex)
{
    // The mode is an index: 0 projection, 1 model-view, 2 the last stack. A larger value gives
    // null and leaves *stackIndex untouched.
    unsigned stack = mpStates->GetState(OZRenderState::MatrixMode);
    if (stack > 2) {
        return nullptr;
    }
    *stackIndex = static_cast<int>(stack);
    return &mMatrixStacks[stack];
}

void OZRendererOpenGL::LoadMatrix(const OZMatrix4& matrix)
{
    int index = 0;
    OZArray<OZMatrix4>* stack = SelectedStack(&index);
    if (stack == nullptr) {
        return;
    }
    if (stack->IsEmpty()) {
        stack->Append(matrix);
    } else {
        stack->Back() = matrix;
    }
    // The version marks a change of the top matrix. Each program remembers the version it last
    // uploaded, and ApplyProgram compares the two; a matrix operation that forgot to count up
    // would leave programs drawing with the old matrix.
    ++mMatrixVersions[index];
}

void OZRendererOpenGL::MultMatrix(const OZMatrix4& matrix)
{
    int index = 0;
    OZArray<OZMatrix4>* stack = SelectedStack(&index);
    if (stack == nullptr || stack->IsEmpty()) {
        OZLogError("MultMatrix on an empty matrix stack");
        return;
    }
    stack->Back() *= matrix;
    ++mMatrixVersions[index];
}

void OZRendererOpenGL::PushMatrix()
{
    int index = 0;
    OZArray<OZMatrix4>* stack = SelectedStack(&index);
    if (stack == nullptr || stack->IsEmpty()) {
        OZLogError("PushMatrix on an empty matrix stack");
        return;
    }
    // The top is copied out first, since Append may move the array's storage while its argument
    // still refers to the old place.
    OZMatrix4 top = stack->Back();
    stack->Append(top);
    ++mMatrixVersions[index];
}

void OZRendererOpenGL::PopMatrix()
{
    int index = 0;
    OZArray<OZMatrix4>* stack = SelectedStack(&index);
    if (stack == nullptr || stack->IsEmpty()) {
        OZLogError("PopMatrix on an empty matrix stack");
        return;
    }
    stack->PopBack();
    // The last matrix may be popped too. ApplyProgram then uploads nothing for this stack, and
    // GetTopMatrix returns null until a matrix is loaded.
    ++mMatrixVersions[index];
}

int OZRendererOpenGL::GetMatrixVersion(int stack) const
{
    return stack >= 0 && stack <= 2 ? mMatrixVersions[stack] : 0;
}

size_t OZRendererOpenGL::GetMatrixDepth(int stack) const
{
    return stack >= 0 && stack <= 2 ? mMatrixStacks[stack].Size() : 0;
}

unsigned OZRendererOpenGL::CreateTexture(unsigned width, unsigned height, OZTextureFormat format, bool clampS,
                                         bool clampT, const void* pixels)
{
    GLuint name = 0;
    OZ_GL(GenTextures, 1, &name);
    // BindTexture puts the name in the table, or binds directly on the loading context, so the
    // parameters and pixels below reach this texture. It stays bound on the active unit
    // afterwards.
    BindTexture(name, format);
    // Just level 0 is defined here. GL's default minification filter reads mipmaps, and a texture
    // without them would be incomplete and sample as black.
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampS ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampT ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    GLenum glFormat = 0;
    GLenum glType = 0;
    if (GLTextureFormat(format, glFormat, glType)) {
        // ES 2.0 wants the internal format equal to the format. Rows are read without padding
        // because ResetStates sets the unpack alignment to 1: an RGB888 row 3 pixels wide is 9
        // bytes, where GL's default of 4 would step 12.
        OZ_GL(TexImage2D, GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), static_cast<GLsizei>(width),
              static_cast<GLsizei>(height), 0, glFormat, glType, pixels);
    }
    AfterGLOperation();
    return name;
}

void OZRendererOpenGL::UpdateTexture(OZTextureFormat format, const void* pixels, float x, float y, float width,
                                     float height)
{
    GLenum glFormat = 0;
    GLenum glType = 0;
    // The caller binds the texture beforehand and passes the format it was created with. The
    // rectangle must lie inside level 0, since a sub-image update cannot enlarge it.
    if (GLTextureFormat(format, glFormat, glType)) {
        OZ_GL(TexSubImage2D, GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y),
              static_cast<GLsizei>(width), static_cast<GLsizei>(height), glFormat, glType, pixels);
    }
    AfterGLOperation();
}

void OZRendererOpenGL::DeleteTexture(unsigned name)
{
    if (!IsLoadingContextCurrent()) {
        for (int unit = 0; unit < 2; ++unit) {
            // Both units are checked because the texture may be bound on each. Writing the marker
            // unbinds it there and makes the table forget the name; if GL reused the name, a later
            // bind would otherwise look unchanged and be skipped.
            if (mpStates->GetState(OZRenderState::Texture0 + unit) == name) {
                mpStates->SetState(OZRenderState::Texture0 + unit, kUnset);
            }
        }
        // GL may give the name to a new texture: it was never drawn as a target.
        mDrawnTargetTextures.Remove(name);
    }
    GLuint glName = name;
    OZ_GL(DeleteTextures, 1, &glName);
}

unsigned OZRendererOpenGL::CreateVertexBuffer(unsigned size, const void* data)
{
    GLuint name = 0;
    OZ_GL(GenBuffers, 1, &name);
    // Binding through the table keeps it in step with GL. The new buffer stays bound, so a
    // following SetVertexArray takes its pointer as an offset into it.
    SetArrayBuffer(name);
    OZ_GL(BufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
    return name;
}

void OZRendererOpenGL::UpdateVertexBuffer(unsigned offset, unsigned size, const void* data)
{
    // Writes into whichever vertex buffer is bound, so the caller binds it first. Offset plus size
    // must stay within the size given at creation.
    OZ_GL(BufferSubData, GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

unsigned OZRendererOpenGL::CreateIndexBuffer(unsigned size, const void* data)
{
    GLuint name = 0;
    OZ_GL(GenBuffers, 1, &name);
    // The new index buffer stays bound too; DrawElements then reads its `indices` argument as an
    // offset until another buffer or 0 is bound.
    SetElementBuffer(name);
    OZ_GL(BufferData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
    return name;
}

void OZRendererOpenGL::UpdateIndexBuffer(unsigned offset, unsigned size, const void* data)
{
    OZ_GL(BufferSubData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

void OZRendererOpenGL::SetTextureWrap(bool clampS, bool clampT)
{
    SetTextureWrapS(clampS);
    SetTextureWrapT(clampT);
}

void OZRendererOpenGL::SetTextureWrapS(bool clamp)
{
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

void OZRendererOpenGL::SetTextureWrapT(bool clamp)
{
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

void OZRendererOpenGL::SetTextureNearest(bool nearest)
{
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    OZ_GL(TexParameteri, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void OZRendererOpenGL::DeleteBuffer(unsigned name)
{
    // GL unbinds a deleted buffer; the table forgets it too, so that a later
    // buffer given the same name is bound again.
    if (!IsLoadingContextCurrent()) {
        for (int state : {OZRenderState::ArrayBuffer, OZRenderState::ElementBuffer}) {
            if (mpStates->GetState(state) == name) {
                mpStates->SetState(state, kUnset);
            }
        }
    }
    GLuint glName = name;
    OZ_GL(DeleteBuffers, 1, &glName);
}

void OZRendererOpenGL::ResetStates()
{
    // Must come first: with every state marked unset, each write below differs from the table and
    // so reaches GL, even on a fresh context whose settings are unknown.
    OZRenderer::ResetStates();
    // The depth contents of a new or reset context are not known, so the last whole clear no
    // longer proves anything.
    mDepthUntouched = false;
    OZRenderStateMgr& states = *mpStates;
    states.SetState(OZRenderState::FrontFace, 0);
    states.SetState(OZRenderState::MatrixMode, OZMatrixStack::ModelView);
    states.SetGlobalColor(0xFFFFFFFFu);
    states.SetState(OZRenderState::CullFace, 1);
    states.SetState(OZRenderState::DepthWrite, 1);
    states.SetState(OZRenderState::Blend, 0);
    states.SetState(OZRenderState::BlendMode, OZBlendPreset::Multiply);
    states.SetState(OZRenderState::DepthTest, 1);
    states.SetState(OZRenderState::DepthFunc, OZDepthFunc::Less);
    states.SetState(OZRenderState::StencilWrite, 0);
    states.SetState(OZRenderState::StencilTest, 0);
    states.SetState(OZRenderState::StencilMode, 0);
    states.SetVertexShader(OZDefaultName::Shader());
    states.SetPixelShader(OZDefaultName::UnlitShader());
    states.SetState(OZRenderState::ActiveTexture, 0);
    states.SetState(OZRenderState::Texturing0, 1);
    states.SetTextureUnitValue(0);
    // These settings have no entry in the table and are written directly. Alignment 1 lets uploads
    // and read-backs use rows without padding, whatever the width.
    OZ_GL(PixelStorei, GL_PACK_ALIGNMENT, 1);
    OZ_GL(PixelStorei, GL_UNPACK_ALIGNMENT, 1);
    // Every draw has positions, so attribute 0 stays enabled and DisableVertexArray has no case
    // for it.
    OZ_GL(EnableVertexAttribArray, 0);
    states.SetState(OZRenderState::ClientTexture, 0);
    states.SetState(OZRenderState::ColorArray, 0);
    // The CullFace state switches culling on or off; which side is culled is fixed here. With
    // FrontFace 0, triangles wound clockwise on the screen are dropped.
    OZ_GL(CullFace, GL_BACK);
}

void OZRendererOpenGL::SetVertexArray(int kind, int stride, const void* pointer)
{
    switch (kind) {
    case Position3:
        // GL notes the vertex buffer bound at this moment together with the pointer, so the buffer
        // must be bound before the call. Stride is in bytes, and 0 means tightly packed.
        OZ_GL(VertexAttribPointer, 0, 3, GL_FLOAT, GL_FALSE, stride, pointer);
        break;
    case Position2:
        // GL fills the missing components with z = 0 and w = 1, so the same shader input serves
        // both position kinds.
        OZ_GL(VertexAttribPointer, 0, 2, GL_FLOAT, GL_FALSE, stride, pointer);
        break;
    case TexCoords: {
        unsigned unit = mpStates->GetState(OZRenderState::ActiveTexture) == 1 ? 1 : 0;
        unsigned client = mpStates->GetState(OZRenderState::ClientTexture) == 1 ? 1 : 0;
        // Two flags are needed: texturing makes ApplyProgram choose a textured variant, and the
        // array flag enables the attribute that feeds it. They follow different unit states, the
        // active texture unit and the client unit.
        mpStates->SetStateFlag(OZRenderState::Texturing0 + static_cast<int>(unit), 1);
        mpStates->SetStateFlag(OZRenderState::TexCoordArray0 + static_cast<int>(client), 1);
        OZ_GL(VertexAttribPointer, 1, 2, GL_FLOAT, GL_FALSE, stride, pointer);
        break;
    }
    case Colors:
        // This one flag both enables the attribute and selects a coloured variant in ApplyProgram.
        mpStates->SetStateFlag(OZRenderState::ColorArray, 1);
        // Not normalised: the shaders receive 0..255.
        OZ_GL(VertexAttribPointer, 2, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, pointer);
        break;
    default:
        break;
    }
}

void OZRendererOpenGL::DisableVertexArray(int kind)
{
    // Undoes the flags of SetVertexArray. If a flag stayed on, the next draw would choose a
    // variant that expects the array, and GL would read from a pointer left by an earlier mesh.
    if (kind == Colors) {
        mpStates->SetStateFlag(OZRenderState::ColorArray, 0);
    } else if (kind == TexCoords) {
        unsigned unit = mpStates->GetState(OZRenderState::ActiveTexture) == 1 ? 1 : 0;
        unsigned client = mpStates->GetState(OZRenderState::ClientTexture) == 1 ? 1 : 0;
        mpStates->SetStateFlag(OZRenderState::Texturing0 + static_cast<int>(unit), 0);
        mpStates->SetStateFlag(OZRenderState::TexCoordArray0 + static_cast<int>(client), 0);
    }
}

void OZRendererOpenGL::ApplyProgram()
{
    int vertexVariant = 1;
    int pixelVariant = 7;
    // The choice looks at unit 0 alone; unit 1's texturing and format have no part in the key.
    ChooseVariants(mpStates->GetState(OZRenderState::Texturing0), mpStates->GetState(OZRenderState::ColorArray),
                   mpStates->GetState(OZRenderState::TextureFormat0), vertexVariant, pixelVariant);
    const unsigned key = MakeProgramKey(vertexVariant, pixelVariant, mPixelShader, mVertexShader);

    OZShaderProgram* program = mPrograms.Get(key, nullptr);
    // A new combination of shaders and variants is built on its first draw, so that draw can take
    // noticeably longer. The program must be stored before the Program state is written, because
    // OnRenderStateChanged looks it up there.
    if (program == nullptr) {
        program = CreateProgram(vertexVariant, pixelVariant);
        mPrograms.Set(key, program);
    }
    // When the key changes, the state switch makes the program current.
    mpStates->SetState(OZRenderState::Program, key);

    // Uniforms are written to the program in use, so variables and matrices come after the program
    // switch. A null list applies nothing.
    if (mpVertexShaderVars != nullptr) {
        program->ApplyVariables(mpVertexShaderVars);
    }
    if (mpPixelShaderVars != nullptr) {
        program->ApplyVariables(mpPixelShaderVars);
    }

    const OZArray<OZMatrix4>& modelView = mMatrixStacks[1];
    // Uniform values belong to a program, so the version is kept per program. If A and B were both
    // drawn at version 5 and the matrix moves to 6, each uploads once at its next draw and then
    // skips until the version changes again. An empty stack leaves the uniform as it was.
    if (program->mModelViewVersion != mMatrixVersions[1] && !modelView.IsEmpty()) {
        OZ_GL(UniformMatrix4fv, program->mModelViewLocation, 1, GL_FALSE, modelView.Back().m);
        program->mModelViewVersion = mMatrixVersions[1];
    }
    const OZArray<OZMatrix4>& projection = mMatrixStacks[0];
    if (program->mProjectionVersion != mMatrixVersions[0] && !projection.IsEmpty()) {
        OZ_GL(UniformMatrix4fv, program->mProjectionLocation, 1, GL_FALSE, projection.Back().m);
        program->mProjectionVersion = mMatrixVersions[0];
    }
    program->ApplyGlobalColor(mGlobalColor);
}

OZShaderProgram* OZRendererOpenGL::CreateProgram(int vertexVariant, int pixelVariant)
{
    unsigned vertexShader = mpShaderCache->GetShader(GetShaderName(mVertexShader), vertexVariant);
    unsigned pixelShader = mpShaderCache->GetShader(GetShaderName(mPixelShader), pixelVariant);
    // ApplyProgram stores the result in mPrograms, and DeletePrograms or the destructor deletes
    // it.
    return new OZShaderProgram(vertexShader, pixelShader);
}

bool OZRendererOpenGL::IsDepthUntouched() const
{
    // True while the bound framebuffer's depth buffer still holds mUntouchedDepth in every pixel,
    // as left by a whole clear in ClearNow. One framebuffer is remembered, the last one cleared
    // that way.
    return mDepthUntouched && BoundName(mpStates->GetState(OZRenderState::Framebuffer)) == mUntouchedFramebuffer;
}

void OZRendererOpenGL::ForgetUntouchedDepth(unsigned framebuffer)
{
    // Called when a framebuffer's depth buffer is replaced, cleared in part or deleted. A record
    // about another framebuffer is kept.
    if (mDepthUntouched && mUntouchedFramebuffer == framebuffer) {
        mDepthUntouched = false;
    }
}

template <typename Draw> void OZRendererOpenGL::DrawWithDepthState(Draw draw)
{
    const OZRenderStateMgr& states = *mpStates;
    // Leaves out a depth test whose result is known in advance. That needs the test on, depth
    // writes off and a depth buffer with one value throughout; in the other cases the draw runs as
    // the states say.
    const bool testing = states.GetState(OZRenderState::DepthTest) == 1;
    if (!testing || !IsDepthUntouched()) {
        draw();
        return;
    }
    if (states.GetState(OZRenderState::DepthWrite) != 0) {
        // GL writes depth only where it tests it.
        mDepthUntouched = false;
        draw();
        return;
    }
    // The ClearDepth state holds float bits, so it is compared with the bits of 1.0f. Comparison 7
    // passes whatever is stored, and 3 (less or equal) passes against a buffer full of 1.0, since
    // window depth stays within 0 to 1.
    constexpr unsigned kOne = 0x3F800000u;
    const unsigned func = states.GetState(OZRenderState::DepthFunc);
    const bool allPass = func == 7 || (mUntouchedDepth == kOne && (func == 1 || func == 3));
    if (!allPass || IsLoadingContextCurrent()) {
        draw();
        return;
    }
    // GL is called past the table, which goes on saying that the test is on. The test must
    // therefore be enabled again right after the draw, or table and GL would disagree from then
    // on.
    OZ_GL(Disable, GL_DEPTH_TEST);
    draw();
    OZ_GL(Enable, GL_DEPTH_TEST);
}

void OZRendererOpenGL::DrawArrays(int primitive, int first, int count)
{
    if (IsCollectingDrawnArea()) {
        NoteDrawWithStacks();
    }
    // The waiting clear has to reach GL before this draw; made later, it would wipe out what was
    // drawn.
    ResolveDeferredClearForBound();
    ApplyProgram();
    GLenum mode = 0;
    if (GLPrimitive(primitive, mode)) {
        // The wait comes before the draw that samples a target, and the bound target is noted
        // after the draw. An unknown primitive kind skips all three steps, though its area has
        // been noted and its program applied.
        FinishBeforeDrawnTargetSampled();
        DrawWithDepthState([&] { OZ_GL(DrawArrays, mode, first, count); });
        NoteTargetDrawn();
    }
}

void OZRendererOpenGL::DrawElements(int primitive, int count, const void* indices)
{
    if (IsCollectingDrawnArea()) {
        NoteDrawWithStacks();
    }
    ResolveDeferredClearForBound();
    ApplyProgram();
    GLenum mode = 0;
    if (GLPrimitive(primitive, mode)) {
        FinishBeforeDrawnTargetSampled();
        // Indices are 16 bits wide, so one call reaches vertices 0 to 65535 of the arrays.
        DrawWithDepthState([&] { OZ_GL(DrawElements, mode, count, GL_UNSIGNED_SHORT, indices); });
        NoteTargetDrawn();
    }
}

void OZRendererOpenGL::FinishBeforeDrawnTargetSampled()
{
    if (!mFinishesBeforeDrawnTargets || mDrawnTargetTextures.IsEmpty() || IsLoadingContextCurrent()) {
        return;
    }
    const OZRenderStateMgr& states = *mpStates;
    for (int unit = 0; unit < 2; ++unit) {
        // A texture bound on a unit with texturing off does not trigger the wait.
        if (states.GetState(OZRenderState::Texturing0 + unit) != 1) {
            continue;
        }
        const unsigned texture = BoundName(states.GetState(OZRenderState::Texture0 + unit));
        if (texture != 0 && mDrawnTargetTextures.Contains(texture)) {
            // Finish returns once GL has completed all earlier work, so the whole list can be
            // emptied, not just this texture. If texture 7 was drawn through a framebuffer and the
            // screen then samples it, the first such draw waits and the following ones find the
            // list empty. Clear is asked to flush when this framebuffer is next cleared.
            OZ_GL(Finish);
            mDrawnTargetTextures.Clear();
            mSubmitsAtNextClear = true;
            mWaitFramebuffer = BoundFramebuffer();
            return;
        }
    }
}

void OZRendererOpenGL::NoteTargetDrawn()
{
    if (!mFinishesBeforeDrawnTargets) {
        return;
    }
    const unsigned framebuffer = BoundFramebuffer();
    if (framebuffer == 0 || IsLoadingContextCurrent()) {
        return;
    }
    // The pairs are (framebuffer, colour texture), added by CreateFramebuffer. Framebuffer 0, the
    // unset one included, is left out above because it has no such texture. A texture is listed
    // once, however many draws go into it.
    for (const std::pair<unsigned, unsigned>& target : mTargetTextures) {
        if (target.first == framebuffer) {
            if (!mDrawnTargetTextures.Contains(target.second)) {
                mDrawnTargetTextures.Append(target.second);
            }
            return;
        }
    }
}

namespace {

/// The buffers of a Clear mode: GL's colour, depth and stencil bits; 0 for an
/// unknown mode.
GLbitfield ClearMask(int mode)
{
    switch (mode) {
    case OZRenderer::ClearColorBuffer:
        return GL_COLOR_BUFFER_BIT;
    case OZRenderer::ClearDepthBuffer:
        return GL_DEPTH_BUFFER_BIT;
    case OZRenderer::ClearDepthStencil:
        return GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    case OZRenderer::ClearColorDepth:
        return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    case OZRenderer::ClearAll:
        return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    default:
        return 0;
    }
}

/// Colour-write presets 1..5 leave channels out; any other value writes all four.
bool WritesAllChannels(unsigned colorMask)
{
    // Must agree with the cases of ApplyColorMask. The clears use it because glClear obeys the
    // colour mask, so a clear under presets 1 to 5 leaves old channels behind.
    return colorMask < 1 || colorMask > 5;
}

} // namespace

unsigned OZRendererOpenGL::BoundFramebuffer() const
{
    return BoundName(mpStates->GetState(OZRenderState::Framebuffer));
}

void OZRendererOpenGL::DeferClear(int mode)
{
    // The area is noted when the clear is asked for, even if it is made later or never.
    NoteClear();
    const GLbitfield mask = ClearMask(mode);
    if (mask == 0) {
        return;
    }
    ResolveDeferredClearForBound();
    const bool whole = mpStates->GetState(OZRenderState::ScissorTest) != 1 &&
                       WritesAllChannels(mpStates->GetState(OZRenderState::ColorMask));
    const bool valuesSet = mpStates->GetState(OZRenderState::ClearColor) != kUnset &&
                           mpStates->GetState(OZRenderState::ClearDepth) != kUnset;
    // If mClearDeferred is still set here, the waiting clear belongs to another framebuffer, and
    // there is room for one.
    if (mClearDeferred || !whole || !valuesSet || IsLoadingContextCurrent()) {
        // One deferred clear at a time, only of whole buffers, with the values
        // it is to clear to known.
        Clear(mode);
        return;
    }
    mClearDeferred = true;
    mDeferredMode = mode;
    mDeferredFramebuffer = BoundFramebuffer();
    // The colour and depth are copied now because the states may change before the clear is made.
    mDeferredColor = mpStates->GetState(OZRenderState::ClearColor);
    mDeferredDepth = mpStates->GetState(OZRenderState::ClearDepth);
}

void OZRendererOpenGL::ResolveDeferredClear()
{
    if (!mClearDeferred) {
        return;
    }
    // The flag goes down before any state is touched, so nothing below takes the clear for one
    // still waiting.
    mClearDeferred = false;
    OZRenderStateMgr& states = *mpStates;
    // Made as it was asked: on its framebuffer, whole, with its colour and depth.
    const unsigned framebuffer = states.GetState(OZRenderState::Framebuffer);
    const unsigned scissor = states.GetState(OZRenderState::ScissorTest);
    const unsigned colorMask = states.GetState(OZRenderState::ColorMask);
    // A clear acts on the bound framebuffer, inside the scissor box and through the colour mask,
    // so all three are set aside and put back afterwards. Colour preset 0 writes all four
    // channels.
    BindFramebuffer(mDeferredFramebuffer);
    if (scissor == 1) {
        states.SetScissorTest(false);
    }
    if (!WritesAllChannels(colorMask)) {
        states.SetColorMask(0);
    }
    states.SetClearColor(mDeferredColor);
    states.SetState(OZRenderState::ClearDepth, mDeferredDepth);
    ClearNow(mDeferredMode);
    if (scissor == 1) {
        states.SetScissorTest(true);
    }
    if (!WritesAllChannels(colorMask)) {
        states.SetColorMask(colorMask);
    }
    if (framebuffer != mDeferredFramebuffer) {
        // The raw state value goes back, not the bound name, so a framebuffer state that was unset
        // becomes unset again.
        states.SetState(OZRenderState::Framebuffer, framebuffer);
    }
}

void OZRendererOpenGL::Clear(int mode)
{
    if (mSubmitsAtNextClear && BoundFramebuffer() == mWaitFramebuffer && !IsLoadingContextCurrent()) {
        // The GL has had nothing to draw since the finish: a later pass starts
        // here, so the draws before it are handed over to be drawn meanwhile.
        mSubmitsAtNextClear = false;
        OZ_GL(Flush);
    }
    NoteClear();
    const GLbitfield mask = ClearMask(mode);
    // An unknown mode ends in ClearNow, which does nothing for it. A clear waiting for another
    // framebuffer is left waiting.
    if (!mClearDeferred || mask == 0 || BoundFramebuffer() != mDeferredFramebuffer) {
        ClearNow(mode);
        return;
    }
    OZRenderStateMgr& states = *mpStates;
    const GLbitfield deferred = ClearMask(mDeferredMode);
    const bool scissored = states.GetState(OZRenderState::ScissorTest) == 1;
    const bool allChannels = WritesAllChannels(states.GetState(OZRenderState::ColorMask));
    // The colour mask limits colour alone, so a depth or stencil clear counts as whole under any
    // colour preset as long as scissoring is off.
    const bool whole = !scissored && ((mask & GL_COLOR_BUFFER_BIT) == 0 || allChannels);
    // If ClearColorDepth is waiting and ClearAll arrives, all bits of the first are in the second,
    // and one GL clear does for both.
    if (whole && (mask & deferred) == deferred) {
        // This clear covers every buffer the deferred one would have: it is needless.
        mClearDeferred = false;
        ClearNow(mode);
        return;
    }
    // Read before the waiting clear is made, because that leaves its own colour and depth in the
    // table. They are written back before the second clear.
    const unsigned color = states.GetState(OZRenderState::ClearColor);
    const unsigned depth = states.GetState(OZRenderState::ClearDepth);
    ResolveDeferredClear();
    // The buffers were just cleared to these values: clearing them again to the
    // same values changes nothing.
    const bool sameColor = (mask & GL_COLOR_BUFFER_BIT) == 0 || color == mDeferredColor;
    const bool sameDepth = (mask & GL_DEPTH_BUFFER_BIT) == 0 || depth == mDeferredDepth;
    // If ClearAll is waiting with depth 1.0 and ClearDepthBuffer with depth 1.0 arrives, making
    // the first is enough. Another depth, a scissor box or a buffer the first did not cover needs
    // the second clear as well.
    if (whole && (mask & deferred) == mask && sameColor && sameDepth) {
        return;
    }
    if (color != mDeferredColor) {
        states.SetClearColor(color);
    }
    states.SetState(OZRenderState::ClearDepth, depth);
    ClearNow(mode);
}

void OZRendererOpenGL::ClearNow(int mode)
{
    GLbitfield mask = 0;
    switch (mode) {
    case ClearColorBuffer:
        mask = GL_COLOR_BUFFER_BIT;
        break;
    case ClearDepthBuffer:
        // glClear obeys the write masks: with depth or stencil writes off, it would leave those
        // buffers unchanged without an error.
        mpStates->SetDepthWrite(true);
        mask = GL_DEPTH_BUFFER_BIT;
        break;
    case ClearDepthStencil:
        mpStates->SetStateFlag(OZRenderState::StencilWrite, 1);
        mpStates->SetDepthWrite(true);
        mask = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        break;
    case ClearColorDepth:
        mpStates->SetDepthWrite(true);
        mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        break;
    case ClearAll:
        mpStates->SetStateFlag(OZRenderState::StencilWrite, 1);
        mpStates->SetDepthWrite(true);
        mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        break;
    default:
        return;
    }
    OZ_GL(Clear, mask);
    // A colour clear also writes the target's texture, so a later draw that samples it has to wait
    // for it just as for a draw.
    if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
        NoteTargetDrawn();
    }
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0 && !IsLoadingContextCurrent()) {
        // A scissored clear leaves the rest of the buffer as it was.
        const unsigned framebuffer = BoundName(mpStates->GetState(OZRenderState::Framebuffer));
        if (mpStates->GetState(OZRenderState::ScissorTest) == 1) {
            ForgetUntouchedDepth(framebuffer);
        } else {
            // The whole depth buffer now holds one value. DrawWithDepthState uses this until a
            // draw writes depth.
            mDepthUntouched = true;
            mUntouchedFramebuffer = framebuffer;
            mUntouchedDepth = mpStates->GetState(OZRenderState::ClearDepth);
        }
    }
}

unsigned OZRendererOpenGL::CreateFramebuffer(unsigned texture, OZTextureFormat format)
{
    GLuint name = 0;
    OZ_GL(GenFramebuffers, 1, &name);
    BindFramebuffer(name);
    // The marker asks for a framebuffer without a colour texture. It gets no pair, so draws into
    // it never cause a wait.
    if (texture != kUnset) {
        BindTexture(texture, format);
        OZ_GL(FramebufferTexture2D, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        if (!IsLoadingContextCurrent()) {
            mTargetTextures.Append(std::make_pair(static_cast<unsigned>(name), texture));
        }
    }
    AfterGLOperation();
    return name;
}

void OZRendererOpenGL::BindFramebuffer(unsigned name)
{
    mpStates->SetState(OZRenderState::Framebuffer, name);
}

unsigned OZRendererOpenGL::CreateDepthBuffer(unsigned framebuffer, unsigned width, unsigned height)
{
    // New storage has undefined contents, so an earlier clear of this framebuffer no longer tells
    // what its depth holds.
    ForgetUntouchedDepth(framebuffer);
    BindFramebuffer(framebuffer);
    GLuint name = 0;
    OZ_GL(GenRenderbuffers, 1, &name);
    OZ_GL(BindRenderbuffer, GL_RENDERBUFFER, name);
    // ES 2.0 requires all attachments of a framebuffer to have the same size, so width and height
    // must match the colour texture. The framebuffer stays bound afterwards.
    OZ_GL(RenderbufferStorage, GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width),
          static_cast<GLsizei>(height));
    OZ_GL(FramebufferRenderbuffer, GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
    AfterGLOperation();
    return name;
}

unsigned OZRendererOpenGL::CreateDepthStencilBuffer(unsigned framebuffer, unsigned width, unsigned height)
{
    ForgetUntouchedDepth(framebuffer);
    BindFramebuffer(framebuffer);
    GLuint name = 0;
    OZ_GL(GenRenderbuffers, 1, &name);
    OZ_GL(BindRenderbuffer, GL_RENDERBUFFER, name);
    OZ_GL(RenderbufferStorage, GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, static_cast<GLsizei>(width),
          static_cast<GLsizei>(height));
    // ES 2.0 has no combined attachment point, so the one packed renderbuffer is attached twice,
    // as depth and as stencil.
    OZ_GL(FramebufferRenderbuffer, GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
    OZ_GL(FramebufferRenderbuffer, GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
    AfterGLOperation();
    return name;
}

void OZRendererOpenGL::ReadPixels(int x, int y, int width, int height, void* out)
{
    // Without this, the read would return the pixels from before a clear that was asked for but
    // not yet made.
    ResolveDeferredClearForBound();
    OZ_GL(ReadPixels, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    AfterGLOperation();
}

void OZRendererOpenGL::DeleteFramebuffer(unsigned name)
{
    // As with buffers: GL falls back to framebuffer 0, and so does the table.
    if (!IsLoadingContextCurrent() && mpStates->GetState(OZRenderState::Framebuffer) == name) {
        mpStates->SetState(OZRenderState::Framebuffer, kUnset);
    }
    // GL may give the name to a new framebuffer, whose depth buffer was never cleared.
    ForgetUntouchedDepth(name);
    // The clear has lost its target. Making it later would bind a deleted name, or clear a new
    // framebuffer that was given the same one.
    if (mClearDeferred && mDeferredFramebuffer == name) {
        mClearDeferred = false;
    }
    // Framebuffers are the context's own: the loading context's names are not
    // the main context's.
    if (!IsLoadingContextCurrent()) {
        for (size_t i = 0; i < mTargetTextures.Size(); ++i) {
            if (mTargetTextures[i].first == name) {
                mDrawnTargetTextures.Remove(mTargetTextures[i].second);
                // CreateFramebuffer adds at most one pair per framebuffer, so the search ends here
                // and the index is not used after the erase.
                mTargetTextures.Erase(i);
                break;
            }
        }
    }
    GLuint glName = name;
    OZ_GL(DeleteFramebuffers, 1, &glName);
}

void OZRendererOpenGL::DeleteRenderbuffer(unsigned name)
{
    GLuint glName = name;
    OZ_GL(DeleteRenderbuffers, 1, &glName);
}

void OZRendererOpenGL::Flush()
{
    // Hands the queued commands to GL without waiting for them, unlike the Finish before a sampled
    // target.
    OZ_GL(Flush);
}
