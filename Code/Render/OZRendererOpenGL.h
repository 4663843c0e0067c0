#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Render/OZRenderer.h"

#include <memory>
#include <utility>

class OZShaderCache;
class OZShaderProgram;

/// The OpenGL ES 2.0 renderer. Every render-state change becomes at most one GL
/// call (the state switch); three matrix stacks feed the shaders' "projection"
/// and "modelView"; a program is linked lazily for each program key drawn. Runs
/// on the platform's main context (gpGLContext), with a loading context in the
/// same share group for the worker's texture jobs.
class OZRendererOpenGL : public OZRenderer {
public:
    /// Bits of a program key: 0..7 pixel variant, 8..15 vertex variant, 16..23
    /// pixel-shader index, 24..31 vertex-shader index.
    static unsigned MakeProgramKey(int vertexVariant, int pixelVariant, int pixelShader, int vertexShader);
    /// The shader variants for texturing on unit 0 (state 28), the colour array
    /// (state 27) and the format of unit 0's texture (state 34): vertex 1..4,
    /// pixel 7 without texturing, else 6 for alpha-8 / luminance-8, 5 for the
    /// other formats, 0 for anything else (unset included).
    static void ChooseVariants(unsigned texturing, unsigned colorArray, unsigned format, int& vertexVariant,
                               int& pixelVariant);
    /// The number after "OpenGL ES " at the start of a GL version string ("OpenGL ES 3.2
    /// Mesa ..." gives 3.2); without that prefix the number at the start; 0 for none.
    static float ParseGLVersion(const char* version);

    /// Construction makes the loading context (when gpGLContext is set) and resets
    /// the states there; the caller then calls ResetStates on the main context.
    OZRendererOpenGL();
    ~OZRendererOpenGL() override;

    void OnRenderStateChanged(int index, const unsigned* value) override;

    void InvalidateAssets() override;
    bool HasLoadingContext() override { return true; }
    bool IsLoadingContextCurrent() override;
    void UseMainContext() override;
    void UseLoadingContext() override;
    void SetViewport(const OZRect& pixels) override;
    void SetScissor(const OZVector2& minCorner, const OZVector2& maxCorner) override;
    void LoadMatrix(const OZMatrix4& matrix) override;
    void MultMatrix(const OZMatrix4& matrix) override;
    void PushMatrix() override;
    void PopMatrix() override;
    const OZMatrix4* GetTopMatrix(int stack) const override;
    unsigned CreateTexture(unsigned width, unsigned height, OZTextureFormat format, bool clampS, bool clampT,
                           const void* pixels) override;
    void UpdateTexture(OZTextureFormat format, const void* pixels, float x, float y, float width,
                       float height) override;
    void DeleteTexture(unsigned name) override;
    unsigned CreateVertexBuffer(unsigned size, const void* data) override;
    void UpdateVertexBuffer(unsigned offset, unsigned size, const void* data) override;
    unsigned CreateIndexBuffer(unsigned size, const void* data) override;
    void UpdateIndexBuffer(unsigned offset, unsigned size, const void* data) override;
    void SetTextureWrap(bool clampS, bool clampT) override;
    void SetTextureWrapS(bool clamp) override;
    void SetTextureWrapT(bool clamp) override;
    void SetTextureNearest(bool nearest) override;
    void DeleteBuffer(unsigned name) override;
    void ResetStates() override;
    void SetVertexArray(int kind, int stride, const void* pointer) override;
    void DisableVertexArray(int kind) override;
    void DrawArrays(int primitive, int first, int count) override;
    void DrawElements(int primitive, int count, const void* indices) override;
    void Clear(int mode) override;
    void DeferClear(int mode) override;
    void ResolveDeferredClear() override;
    /// Whether a deferred clear is waiting.
    bool IsClearDeferred() const { return mClearDeferred; }
    unsigned CreateFramebuffer(unsigned texture, OZTextureFormat format) override;
    void BindFramebuffer(unsigned name) override;
    unsigned CreateDepthBuffer(unsigned framebuffer, unsigned width, unsigned height) override;
    unsigned CreateDepthStencilBuffer(unsigned framebuffer, unsigned width, unsigned height) override;
    void ReadPixels(int x, int y, int width, int height, void* out) override;
    void DeleteFramebuffer(unsigned name) override;
    void DeleteRenderbuffer(unsigned name) override;
    void Flush() override;

    /// Picks (linking when needed) and uses the program for the current states,
    /// then uploads shader variables, changed matrices and the global colour.
    /// Every draw runs it first.
    void ApplyProgram();
    /// Links a program from the current vertex and pixel shader names compiled
    /// for the given variants. Owned by the program map once stored.
    OZShaderProgram* CreateProgram(int vertexVariant, int pixelVariant);
    /// Deletes every program object (not its GL program, which belongs to the
    /// context) and empties the map.
    void DeletePrograms();

    /// The program stored under a key, or null.
    OZShaderProgram* GetProgram(unsigned key) const { return mPrograms.Get(key, nullptr); }
    size_t GetProgramCount() const { return mPrograms.Size(); }
    /// Version counter of a stack (0..2): grows with every matrix operation on it.
    int GetMatrixVersion(int stack) const;
    /// Number of matrices on a stack (0..2).
    size_t GetMatrixDepth(int stack) const;
    OZShaderCache* GetShaderCache() const { return mpShaderCache.get(); }
    int GetVertexShader() const { return mVertexShader; }
    int GetPixelShader() const { return mPixelShader; }
    unsigned GetGlobalColorValue() const { return mGlobalColor; }
    /// Whether the bound framebuffer's depth buffer holds only the value of its
    /// last whole (unscissored) clear: nothing has written depth into it since.
    bool IsDepthUntouched() const;
    /// Whether a draw that samples the texture of a framebuffer drawn or cleared
    /// since the last finish finishes the GL first. llvmpipe works a frame
    /// behind and waits at such a draw for everything queued before it, but
    /// only while the target's drawing is still held, which puts that wait on
    /// every other frame at twice its length; finishing there each time keeps
    /// the frames even. The finish leaves the GL idle while the rest of the
    /// frame is built, so the next clear of the framebuffer it was drawing (the
    /// depth clear before the UI's pass) first flushes the draws queued since:
    /// they are drawn while the later pass is built. On by construction when
    /// the GL is llvmpipe; while off, no draw is recorded.
    void SetFinishesBeforeDrawnTargets(bool finishes) { mFinishesBeforeDrawnTargets = finishes; }
    bool FinishesBeforeDrawnTargets() const { return mFinishesBeforeDrawnTargets; }
    /// Whether a GL renderer string names llvmpipe, Mesa's threaded software
    /// rasterizer.
    static bool IsLlvmpipe(const char* renderer);

protected:
    void BindTextureUntracked(unsigned name) override;

private:
    /// NoteDraw with the tops of the projection and model-view stacks.
    void NoteDrawWithStacks()
    {
        NoteDraw(GetTopMatrix(OZMatrixStack::Projection), GetTopMatrix(OZMatrixStack::ModelView));
    }
    /// The selected stack (state 18), or null when it names none.
    OZArray<OZMatrix4>* SelectedStack(int* stackIndex);
    /// Binds a texture name on a unit, keeping the active unit as it was; the
    /// unset marker binds 0.
    void BindTextureOnUnit(unsigned unit, unsigned name);
    /// Draws with the current states: a draw that tests depth without writing
    /// it, against a depth buffer holding only its clear value 1.0 with a test
    /// of less, less-or-equal or always, has every fragment pass (but those on
    /// the far plane itself, for "less"), so it draws with the depth test off
    /// for the call: the rasterizer then neither reads depth nor tests it. A
    /// draw writing depth marks the buffer touched.
    template <typename Draw> void DrawWithDepthState(Draw draw);
    /// Forgets that a framebuffer's depth holds only its clear value.
    void ForgetUntouchedDepth(unsigned framebuffer);
    /// Before a draw on the main context: finishes the GL when the draw samples
    /// (on either unit) the texture of a target drawn since the last finish.
    void FinishBeforeDrawnTargetSampled();
    /// After a draw or clear on the main context: notes the bound target's
    /// texture as drawn.
    void NoteTargetDrawn();
    /// The GL clear of a Clear mode, with the current states.
    void ClearNow(int mode);
    /// Before a draw, read or partial clear: the deferred clear, when it is
    /// waiting for the bound framebuffer.
    void ResolveDeferredClearForBound()
    {
        if (mClearDeferred && BoundFramebuffer() == mDeferredFramebuffer) {
            ResolveDeferredClear();
        }
    }
    unsigned BoundFramebuffer() const;

    /// Copies of states 16 and 17; -1 until the first reset.
    int mVertexShader = -1;
    int mPixelShader = -1;
    /// Copy of state 1; white at construction.
    unsigned mGlobalColor = 0xFFFFFFFFu;
    OZArray<OZMatrix4> mMatrixStacks[3];
    int mMatrixVersions[3] = {0, 0, 0};
    std::unique_ptr<OZShaderCache> mpShaderCache;
    OZDictionary<unsigned, OZShaderProgram*> mPrograms;
    /// The framebuffer (GL name) whose depth buffer holds only the clear value
    /// mUntouchedDepth (the bits of a float), while mDepthUntouched is set.
    unsigned mUntouchedFramebuffer = 0;
    unsigned mUntouchedDepth = 0;
    bool mDepthUntouched = false;
    /// The deferred clear: its mode, its framebuffer and the clear colour and
    /// depth (states 2 and 3) it was asked with.
    bool mClearDeferred = false;
    int mDeferredMode = 0;
    unsigned mDeferredFramebuffer = 0;
    unsigned mDeferredColor = 0;
    unsigned mDeferredDepth = 0;
    bool mFinishesBeforeDrawnTargets = false;
    /// Each framebuffer made with a colour texture: its name, then the texture's.
    OZArray<std::pair<unsigned, unsigned>> mTargetTextures;
    /// The textures of the targets drawn or cleared since the last finish.
    OZArray<unsigned> mDrawnTargetTextures;
    /// Set by a finish before a drawn target is sampled: the framebuffer that
    /// was bound then. Its next clear hands the draws queued since to the GL.
    bool mSubmitsAtNextClear = false;
    unsigned mWaitFramebuffer = 0;
};
