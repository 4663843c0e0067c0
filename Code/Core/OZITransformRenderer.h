#pragma once

class OZMatrix4;
class OZVector2;

/// The matrix stacks SetMatrixMode selects (the MatrixMode render state).
namespace OZMatrixStack {
enum : int {
    Projection = 0,
    ModelView = 1,
};
} // namespace OZMatrixStack

/// What a transform needs of the renderer while it draws: the matrix stacks and
/// the scissor box. The renderer implements it and publishes itself through
/// `gpTransformRenderer`; with no renderer set, BeginDraw and EndDraw draw nothing.
/// Main thread only.
class OZITransformRenderer {
public:
    virtual ~OZITransformRenderer() = default;

    /// Selects a matrix stack (OZMatrixStack).
    virtual void SetMatrixMode(int stack) = 0;
    /// Pushes a copy of the top of the selected stack.
    virtual void PushMatrix() = 0;
    /// top := top x matrix on the selected stack.
    virtual void MultMatrix(const OZMatrix4& matrix) = 0;
    /// Removes the top of the selected stack.
    virtual void PopMatrix() = 0;
    /// Turns the scissor test on or off (the render-state manager's state).
    virtual void SetScissorTest(bool enabled) = 0;
    /// The scissor box, corners in pixels with the origin at the top left.
    virtual void SetScissor(const OZVector2& minCorner, const OZVector2& maxCorner) = 0;
};

/// The renderer transforms draw through; null when none exists (tests set a fake).
extern OZITransformRenderer* gpTransformRenderer;
