#pragma once

#include "Code/Core/OZArray.h"

#include <cstdint>

class OZString;

/// Indices of the render-state table. The renderer's table has all 36 entries;
/// a material's has the first 18 (up to the pixel-shader index). Per-unit states
/// are addressed as base + unit: the active unit (ActiveTexture) for
/// Texturing0, Texture0, TextureUnitValue0 and TextureFormat0, the client unit
/// (ClientTexture) for TexCoordArray0.
namespace OZRenderState {
enum : int {
    FrontFace = 0,       ///< 1 clockwise, 0 counter-clockwise
    GlobalColor = 1,     ///< RGBA8, red in the lowest byte
    ClearColor = 2,      ///< RGBA8 as GlobalColor
    ClearDepth = 3,      ///< the bits of a float
    CullFace = 4,        ///< back-face culling 0/1
    DepthWrite = 5,      ///< 0/1
    ColorMask = 6,       ///< 0 all, 1 red+alpha, 2 green+alpha, 3 blue+alpha, 4 alpha, 5 none
    StencilWrite = 7,    ///< 0/1 (stencil mask 0 or 255)
    Blend = 8,           ///< 0/1
    BlendMode = 9,       ///< preset 0..9 or a packed custom pair
    DepthTest = 10,      ///< 0/1
    DepthFunc = 11,      ///< 0 never .. 7 always
    ScissorTest = 12,    ///< 0/1
    Unused13 = 13,       ///< no writer, no effect
    StencilTest = 14,    ///< 0/1
    StencilMode = 15,    ///< 0 mark, 1 test
    VertexShader = 16,   ///< index in the shader-name registry
    PixelShader = 17,    ///< index in the shader-name registry
    MatrixMode = 18,     ///< 0 projection, 1 model-view, 2 third stack
    Framebuffer = 19,    ///< GL name
    ActiveTexture = 20,  ///< texture unit 0 or 1
    ClientTexture = 21,  ///< client texture unit 0 or 1
    ArrayBuffer = 22,    ///< GL name, 0 none
    ElementBuffer = 23,  ///< GL name, 0 none
    Program = 24,        ///< the program key
    TexCoordArray0 = 25, ///< texture-coordinate array on, client unit 0 (26: unit 1)
    TexCoordArray1 = 26,
    ColorArray = 27, ///< 0/1
    Texturing0 = 28, ///< texturing on, unit 0 (29: unit 1)
    Texturing1 = 29,
    Texture0 = 30, ///< bound texture GL name, unit 0 (31: unit 1)
    Texture1 = 31,
    TextureUnitValue0 = 32, ///< spare per-unit value, read by nothing (33: unit 1)
    TextureUnitValue1 = 33,
    TextureFormat0 = 34, ///< OZTextureFormat of the texture bound on unit 0 (35: unit 1)
    TextureFormat1 = 35,

    Count = 36,         ///< entries of the renderer's table
    MaterialCount = 18, ///< entries of a material's table
};
} // namespace OZRenderState

/// Values of the BlendMode state: the presets, named as the data's BlendMode
/// enumeration names them (4 has no data name; larger values are packed custom
/// pairs).
namespace OZBlendPreset {
enum : unsigned {
    Multiply = 0, ///< source alpha, one minus source alpha
    Replace = 1,  ///< one, zero
    Additive = 2, ///< source alpha, one
    Mask = 3,     ///< zero, source alpha
    ColorMask = 5,
    InverseColorMask = 6,
    Screen = 7,
    Overlay = 8,
    Decal = 9,
};
} // namespace OZBlendPreset

/// Values of the DepthFunc state: the GL comparisons in GL's order.
namespace OZDepthFunc {
enum : unsigned {
    Never = 0,
    Less = 1,
    Equal = 2,
    LessEqual = 3,
    Greater = 4,
    NotEqual = 5,
    GreaterEqual = 6,
    Always = 7,
};
} // namespace OZDepthFunc

/// A table of render-state values (all 32-bit) that tells its delegate about
/// every write. A write that does not change the value is skipped, except where
/// a setter says otherwise; the unset marker 0xFFFFFFFF never equals a real
/// value, so the first write of any state after a reset always gets through.
/// Not thread-safe: the owner's thread only.
class OZRenderStateMgr {
public:
    /// Told about every write of a state, after the value is stored.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// `value` points at the stored value.
        virtual void OnRenderStateChanged(int index, const unsigned* value) = 0;
    };

    /// The unset marker.
    static constexpr unsigned kUnset = 0xFFFFFFFFu;

    /// A full table (36 entries, the renderer's) or a material's (18 entries);
    /// every entry unset, no delegate, not dirty.
    explicit OZRenderStateMgr(bool full);
    virtual ~OZRenderStateMgr() = default;

    /// Writes when the value differs or `force` is set; true when it wrote. An
    /// index outside the table writes nothing (and is logged).
    bool SetState(int index, unsigned value, bool force = false);
    /// SetState for the switches (0/1).
    bool SetStateFlag(int index, uint8_t flag, bool force = false);
    /// The stored value; the unset marker for an index outside the table.
    unsigned GetState(int index) const;
    /// Marks every entry unset and tells nobody.
    void MarkAllUnset();

    // Each writes its state when the value differs.
    void SetFrontFace(unsigned clockwise) { SetState(OZRenderState::FrontFace, clockwise); }
    void SetCullFace(bool on) { SetStateFlag(OZRenderState::CullFace, on); }
    void SetDepthWrite(bool on) { SetStateFlag(OZRenderState::DepthWrite, on); }
    void SetColorMask(unsigned preset) { SetState(OZRenderState::ColorMask, preset); }
    void SetBlend(bool on) { SetStateFlag(OZRenderState::Blend, on); }
    void SetBlendMode(unsigned preset) { SetState(OZRenderState::BlendMode, preset); }
    void SetDepthTest(bool on) { SetStateFlag(OZRenderState::DepthTest, on); }
    void SetDepthFunc(unsigned func) { SetState(OZRenderState::DepthFunc, func); }
    void SetScissorTest(bool on) { SetStateFlag(OZRenderState::ScissorTest, on); }
    void SetPixelShaderIndex(unsigned index) { SetState(OZRenderState::PixelShader, index); }
    /// The global colour from its four bytes; written when it differs.
    void SetGlobalColorBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    /// The spare per-unit value of the active unit (state 32 + unit).
    void SetTextureUnitValue(unsigned value);

    /// The global colour (RGBA8, red lowest); written and told every time, equal or not.
    void SetGlobalColor(unsigned rgba) { SetState(OZRenderState::GlobalColor, rgba, true); }
    /// The clear colour (RGBA8); written and told every time, equal or not.
    void SetClearColor(unsigned rgba) { SetState(OZRenderState::ClearColor, rgba, true); }

    /// Register the name in the renderer's shader-name registry and write state
    /// 16 (17) when its index differs. A name the registry refuses changes nothing.
    void SetVertexShader(const OZString& name);
    void SetPixelShader(const OZString& name);

    /// Address of the stored global colour.
    const unsigned* GetGlobalColor() const { return &mValues[OZRenderState::GlobalColor]; }
    unsigned GetPixelShaderIndex() const { return GetState(OZRenderState::PixelShader); }

    /// For each entry of this table that is set and differs from the renderer's
    /// table, writes it into the renderer's table, whose delegate makes the GL
    /// change. Writing through the renderer's table (rather than past it) keeps
    /// that table a true record of what GL holds. Nothing without a renderer.
    void ApplyToRenderer() const;

    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }
    /// Set by every write; cleared only by the owner.
    bool IsDirty() const { return mDirty; }
    void SetDirty(bool dirty) { mDirty = dirty; }

    size_t GetCount() const { return mValues.Size(); }
    const OZArray<unsigned>& GetValues() const { return mValues; }

protected:
    OZArray<unsigned> mValues;
    Delegate* mpDelegate = nullptr;
    bool mDirty = false;
};
