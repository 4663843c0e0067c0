#pragma once

#include "Code/Data/OZInfo.h"

#include <memory>

class OZPhysics;
class OZValue;

/// A named record of the "Physics" info file: one physics value (the polygons
/// of a body), which polygon fixture definitions point at. It keeps no value
/// dictionary.
class OZPhysicsInfo : public OZInfo {
public:
    OZPhysicsInfo();
    ~OZPhysicsInfo() override;

    /// Takes the physics value out of the given object value (which is left
    /// empty). A record that already holds one keeps the same object with the
    /// new content, so fixture definitions pointing at it stay valid when a
    /// file is reloaded. A value that is not a physics value leaves the record
    /// with no polygons (logged once).
    void Init(OZValue* value) override;

    /// The held polygons; null before the record was given a value. Owned.
    const OZPhysics* GetPhysics() const { return mpPhysics.get(); }

private:
    std::unique_ptr<OZPhysics> mpPhysics;
};
