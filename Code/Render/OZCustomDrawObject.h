#pragma once

#include "Code/Render/OZDrawObject.h"

class OZCallback;

/// A draw object whose drawing is a callback, run between its state's Begin and End.
class OZCustomDrawObject : public OZDrawObject {
public:
    /// Owns the callback (may be null: draws nothing); retains the state.
    OZCustomDrawObject(OZCallback* callback, OZDrawState* state, float depth = 0.0f);
    /// Deletes the callback.
    ~OZCustomDrawObject() override;

    void Draw() override;
    void PrepareDraw() override {}

private:
    OZCallback* mpCallback;
};
