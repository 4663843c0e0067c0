#pragma once

#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/UI/OZUIVertex.h"

#include <unordered_set>

class OZUIDrawObject;

/// The UI's batch of one UI draw state: a typed sprite batch of OZUIVertex that
/// also knows the draw objects holding ranges in it. It counts as empty only once
/// it holds no draw object at all, so a batch whose objects hold vertices but no
/// indices is never deleted under them. Main thread only.
class OZUIDrawBatch : public OZTypedDrawBatch<OZUIVertex> {
public:
    explicit OZUIDrawBatch(OZDrawState* state) : OZTypedDrawBatch<OZUIVertex>(state) {}
    /// Cuts the draw objects still holding ranges loose (they hold nothing afterwards).
    ~OZUIDrawBatch() override;

    /// No draw object holds a range in the batch.
    bool IsEmpty() const override { return mObjects.empty(); }
    /// The typed batch's draw, skipped while every index is freed (the freed
    /// indices are not zeroed then, and nothing is left to draw).
    void Draw() override;

    /// Called by draw objects as they take and give back their ranges.
    void AddObject(OZUIDrawObject* object) { mObjects.insert(object); }
    void RemoveObject(OZUIDrawObject* object) { mObjects.erase(object); }
    size_t GetObjectCount() const { return mObjects.size(); }

private:
    std::unordered_set<OZUIDrawObject*> mObjects;
};
