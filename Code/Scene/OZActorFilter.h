#pragma once

#include "Code/Core/OZArray.h"

class OZActor;

/// A test on actors that narrows a list (the game's filters keep, say, the
/// actors within a distance of a point).
class OZActorFilter {
public:
    virtual ~OZActorFilter() = default;
    virtual bool Accept(OZActor* actor) = 0;

    /// Appends to `out`, in order, every actor Accept answers true for; `out`
    /// is not cleared first.
    void Filter(const OZArray<OZActor*>& actors, OZArray<OZActor*>& out);
};
