#pragma once

#include "Code/Render/OZBaseDrawMgr.h"

/// The concrete draw manager of a scene.
class OZDrawMgr : public OZBaseDrawMgr {
public:
    explicit OZDrawMgr(const OZString& name = OZString(), float depth = 0.0f) : OZBaseDrawMgr(depth) { mName = name; }
};
