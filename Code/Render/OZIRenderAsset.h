#pragma once

/// An object that owns GL names and can make them again when the GL context is
/// replaced. An asset registers itself with the renderer (OZRenderer::AddRenderAsset)
/// when it creates its GL objects and removes itself when it frees them.
class OZIRenderAsset {
public:
    /// Makes the GL objects again in the current context (after a context change).
    virtual void Recreate() = 0;
    /// Forgets the GL names without deleting them: they belong to a dead context.
    virtual void Invalidate() = 0;
    /// Reports the asset for the debug menu; does nothing unless overridden.
    virtual void DebugReport() {}
    virtual ~OZIRenderAsset() = default;
};
