#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZITransformRenderer.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZDrawnArea.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZTextureFormat.h"

#include <memory>

class OZIRenderAsset;
class OZMatrix4;
class OZShaderVariableDict;
class OZTextBatch;
class OZVector2;

/// The one renderer of the process: the render-state table (applied to the
/// graphics API only when a value changes), the matrix stacks, the list of
/// objects owning GL names (forgotten and re-made when the context is replaced)
/// and the process-wide registry of shader names. Abstract; OZRenderer::Create
/// makes the OpenGL ES 2.0 renderer. For its lifetime a renderer publishes itself
/// as the transforms' renderer (gpTransformRenderer) and the debug drawing as the
/// debug drawer of areas and volumes (gpDebugDrawer). Main thread,
/// except where a member says.
class OZRenderer : public OZRenderStateMgr::Delegate, public OZITransformRenderer {
public:
    /// Vertex-array kinds of SetVertexArray.
    enum VertexArrayKind { Position3 = 0, Position2 = 1, TexCoords = 2, Colors = 3 };
    /// Primitive kinds of DrawArrays and DrawElements.
    enum Primitive {
        Triangles = 0,
        TriangleStrip = 1,
        Lines = 2,
        LineLoop = 3,
        LineStrip = 4,
        Points = 5,
        TriangleFan = 6
    };
    /// Modes of Clear.
    enum ClearMode {
        ClearColorBuffer = 0,
        ClearDepthBuffer = 1,
        ClearDepthStencil = 2,
        ClearColorDepth = 3,
        ClearAll = 4
    };
    /// The registry holds at most this many names (a program key keeps 8 bits per index).
    static constexpr int kMaxShaderNames = 256;

    /// Makes the OpenGL ES renderer on the current GL context; the caller then
    /// calls ResetStates. Owned by the caller (the game object).
    static OZRenderer* Create();

    /// The registry index of a shader name, registering it first when new;
    /// indices are dense from 0 and never change. -1 (logged once per name) when
    /// the registry is full. Process-wide; main thread.
    static int GetShaderIndex(const OZString& name);
    /// The name and key registered at an index; empty / null key when out of range.
    static OZString GetShaderName(int index);
    static OZHashKey GetShaderKey(int index);
    static int GetShaderCount();

    ~OZRenderer() override;
    OZRenderer(const OZRenderer&) = delete;
    OZRenderer& operator=(const OZRenderer&) = delete;

    // Render-state writes of the renderer's table, each only when the value differs.
    void SetMatrixMode(int stack) override;
    void SetScissorTest(bool enabled) override;
    void SetArrayBuffer(unsigned name);
    void SetElementBuffer(unsigned name);
    /// Pass 1 (transparent): blending on, depth test on, depth write off, stencil
    /// write off. Pass 0 (opaque): blending off, depth test on, depth write on,
    /// stencil write off. Other passes change nothing.
    void SetBlendPass(int pass);
    /// Binds a texture on the active unit: texturing on, bound texture, bound
    /// format, each written when it differs. On the loading context (the worker's
    /// texture jobs) the texture is bound directly and the main table is left alone.
    void BindTexture(unsigned name, OZTextureFormat format);

    /// Registers an object owning GL names, at the end of the list.
    void AddRenderAsset(OZIRenderAsset* asset);
    /// Removes the first entry of the asset; the order of the others is kept.
    void RemoveRenderAsset(OZIRenderAsset* asset);
    const OZArray<OZIRenderAsset*>& GetRenderAssets() const { return mRenderAssets; }

    /// InvalidateAssets, then RecreateAssets (the debug menu's context reset).
    void ResetContext();
    /// Resets the states, re-makes the textures made from pixels, re-makes every
    /// registered asset in list order, then posts "ContextCreated" and
    /// "ContextCreationComplete" for immediate delivery.
    void RecreateAssets();
    /// Re-makes the textures made from pixels, through the hook the texture code
    /// installs; nothing without one.
    void RecreatePixelTextures();
    void DebugReportAssets();

    /// The hook that re-makes the textures made from pixels (their registry
    /// belongs to the texture code), run with the renderer by RecreatePixelTextures.
    using PixelTextureRecreator = void (*)(OZRenderer& renderer);
    static void SetPixelTextureRecreator(PixelTextureRecreator recreator);

    /// The GL version: the number after "OpenGL ES " in the version string.
    float GetGLVersion() const { return mGLVersion; }

    // The drawn area. While it is collected, every draw call grows it by the
    // box given for that call (SetNextDrawBox), seen through the matrices and
    // the viewport of the call; a draw with no box given, and a clear, make it
    // unbounded. A pass whose draws all give boxes learns where in its target
    // it drew. Main thread.
    /// Starts collecting from nothing.
    void BeginDrawnArea();
    /// Stops collecting and returns what was collected (nothing when not collecting).
    OZDrawnArea EndDrawnArea();
    bool IsCollectingDrawnArea() const { return mCollectingArea; }
    /// The box, in the model space of the next draw call, that holds every
    /// vertex the call draws; used by that call only.
    void SetNextDrawBox(const OZVector3& low, const OZVector3& high);
    /// The next draw call covers no pixel (each of its triangles is one point).
    void SetNextDrawEmpty();
    /// The box of the next draw's triangles as OZDrawnArea::BoxOfTriangles
    /// gives it: the box when a triangle was left, else an empty draw.
    void SetNextDrawTriangles(bool anyTriangle, const OZVector3& low, const OZVector3& high)
    {
        if (anyTriangle) {
            SetNextDrawBox(low, high);
        } else {
            SetNextDrawEmpty();
        }
    }
    /// The viewport last set, in pixels (the screen's until one is set).
    const OZRect& GetViewport() const { return mViewport; }
    /// The matrix at the top of a stack (OZMatrixStack), the one the next draw
    /// uses; null when the stack is empty or not known. Base: null.
    virtual const OZMatrix4* GetTopMatrix(int stack) const
    {
        (void)stack;
        return nullptr;
    }

    // Virtual operations. Corners and rectangles are in pixels.

    /// Calls Invalidate on every registered asset, in list order.
    virtual void InvalidateAssets();
    virtual bool HasLoadingContext() { return false; }
    /// True when the calling thread's current context is the loading context.
    virtual bool IsLoadingContextCurrent() { return false; }
    /// Make that context current on the calling thread.
    virtual void UseMainContext() {}
    virtual void UseLoadingContext() {}
    virtual void SetViewport(const OZRect& pixels) = 0;
    /// Scissor box from its corners, origin at the top left of the screen.
    void SetScissor(const OZVector2& minCorner, const OZVector2& maxCorner) override = 0;
    /// Matrix operations on the stack selected by state 18. Push, multiply and
    /// pop need a non-empty stack (load or push first).
    virtual void LoadMatrix(const OZMatrix4& matrix) = 0;
    /// Loads a camera: `projection` on the projection stack, `view` on the
    /// model-view stack, which stays selected.
    void LoadCamera(const OZMatrix4& projection, const OZMatrix4& view);
    /// Loads the 2-D camera over (0, 0, width, height): x to the right, y down
    /// from the top left, as the screen's coordinates run; an identity view.
    void LoadCamera2D(float width, float height);
    void MultMatrix(const OZMatrix4& matrix) override = 0;
    void PushMatrix() override = 0;
    void PopMatrix() override = 0;
    /// A new texture bound on the active unit; linear filtering; clamp-to-edge
    /// when a flag is set, else repeat; level 0 from the pixels (null: no
    /// content). Compressed formats define nothing. Returns the GL name.
    virtual unsigned CreateTexture(unsigned width, unsigned height, OZTextureFormat format, bool clampS, bool clampT,
                                   const void* pixels) = 0;
    /// Replaces a rectangle of level 0 of the texture bound on the active unit.
    virtual void UpdateTexture(OZTextureFormat format, const void* pixels, float x, float y, float width,
                               float height) = 0;
    virtual void DeleteTexture(unsigned name) = 0;
    /// A new buffer bound through state 22 (23), `size` bytes from data (null allowed).
    virtual unsigned CreateVertexBuffer(unsigned size, const void* data) = 0;
    virtual void UpdateVertexBuffer(unsigned offset, unsigned size, const void* data) = 0;
    virtual unsigned CreateIndexBuffer(unsigned size, const void* data) = 0;
    virtual void UpdateIndexBuffer(unsigned offset, unsigned size, const void* data) = 0;
    /// Wrap modes of the bound texture: true clamps to the edge, false repeats.
    virtual void SetTextureWrap(bool clampS, bool clampT) = 0;
    virtual void SetTextureWrapS(bool clamp) = 0;
    virtual void SetTextureWrapT(bool clamp) = 0;
    /// Filtering of the bound texture: nearest texel when set, else linear (the
    /// filter every texture is made with). Nothing without GL.
    virtual void SetTextureNearest(bool nearest) { (void)nearest; }
    virtual void DeleteBuffer(unsigned name) = 0;
    /// Marks all states unset and tells nobody; the GL renderer then writes the
    /// reset values through the delegate.
    virtual void ResetStates();
    /// Kinds: 0 position x, y, z floats; 1 position x, y floats; 2 texture
    /// coordinates u, v floats; 3 colour, four bytes (0..255, not normalised).
    /// `pointer` is client memory or an offset into the bound vertex buffer.
    virtual void SetVertexArray(int kind, int stride, const void* pointer) = 0;
    /// Kinds 2 and 3 only.
    virtual void DisableVertexArray(int kind) = 0;
    /// Apply the program, then draw; an unknown primitive kind draws nothing.
    virtual void DrawArrays(int primitive, int first, int count) = 0;
    /// `indices`: unsigned 16-bit, client memory or an offset into the bound index buffer.
    virtual void DrawElements(int primitive, int count, const void* indices) = 0;
    virtual void Clear(int mode) = 0;
    /// A clear of the bound framebuffer (a Clear mode) with the clear colour and
    /// depth set now, made the first time the frame needs it: before the first
    /// draw into that framebuffer, a read of its pixels or a clear of part of
    /// it, or at ResolveDeferredClear. A whole clear of at least the same
    /// buffers that comes first makes it needless, and it is then never made.
    /// Main thread. Base: clears at once.
    virtual void DeferClear(int mode) { Clear(mode); }
    /// Makes the deferred clear now, when one is waiting (the frame's end).
    virtual void ResolveDeferredClear() {}
    /// A new framebuffer, left bound, with the texture (unless -1) as colour attachment 0.
    virtual unsigned CreateFramebuffer(unsigned texture, OZTextureFormat format) = 0;
    virtual void BindFramebuffer(unsigned name) = 0;
    /// A renderbuffer attached to the framebuffer: 16-bit depth, or packed 24/8 depth-stencil.
    virtual unsigned CreateDepthBuffer(unsigned framebuffer, unsigned width, unsigned height) = 0;
    virtual unsigned CreateDepthStencilBuffer(unsigned framebuffer, unsigned width, unsigned height) = 0;
    /// width x height x 4 bytes RGBA of the bound framebuffer, bottom row first.
    virtual void ReadPixels(int x, int y, int width, int height, void* out) = 0;
    virtual void DeleteFramebuffer(unsigned name) = 0;
    virtual void DeleteRenderbuffer(unsigned name) = 0;
    virtual void Flush() = 0;
    /// Called after texture uploads, framebuffer and renderbuffer creation and
    /// pixel read-back: the place where a port may check the API's errors.
    virtual void AfterGLOperation() {}

    /// The renderer's state table (36 entries, the renderer as delegate).
    std::unique_ptr<OZRenderStateMgr> mpStates;
    /// GL name of the screen's framebuffer; 0 until the host reports it.
    unsigned mScreenFramebuffer = 0;
    /// Shader variables of the material being drawn (not owned); null otherwise.
    const OZShaderVariableDict* mpVertexShaderVars = nullptr;
    const OZShaderVariableDict* mpPixelShaderVars = nullptr;

    // Text batches of the fonts.
    /// One batch per glyph-page texture, by GL name (owned, deleted with the
    /// renderer); filled while the UI draws, emptied by OZFontMgr::FlushTextBatches.
    OZDictionary<unsigned, OZTextBatch*> mTextBatches;

protected:
    OZRenderer();

    /// Binds a texture on the calling thread's context without touching the
    /// state table (BindTexture on the loading context).
    virtual void BindTextureUntracked(unsigned name) { (void)name; }

    /// Each draw call's part of the drawn area, with the call's matrices: the
    /// box given for it, or unbounded without one; the box is then forgotten.
    void NoteDraw(const OZMatrix4* projection, const OZMatrix4* modelView);
    /// A clear while the area is collected: it may write any pixel.
    void NoteClear()
    {
        if (mCollectingArea) {
            mDrawnArea.AddUnknown();
        }
    }

    float mGLVersion = 0.0f;
    OZArray<OZIRenderAsset*> mRenderAssets;
    OZRect mViewport;

private:
    enum class NextDraw { Unknown, Box, Empty };

    bool mCollectingArea = false;
    OZDrawnArea mDrawnArea;
    NextDraw mNextDraw = NextDraw::Unknown;
    OZVector3 mNextLow;
    OZVector3 mNextHigh;
};

/// The process-wide renderer, set by the game object (and by tests); null when none.
extern OZRenderer* gpRenderer;
