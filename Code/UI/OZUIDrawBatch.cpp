/*
 * Ties a shared batch to the draw objects in it: destruction detaches them first, so their later
 * destructors find no batch to give ranges back to.
 */
#include "Code/UI/OZUIDrawBatch.h"

#include "Code/UI/OZUIDrawObject.h"

#include <vector>

OZUIDrawBatch::~OZUIDrawBatch()
{
    // A copy: each object takes itself out of the set.
    const std::vector<OZUIDrawObject*> objects(mObjects.begin(), mObjects.end());
    for (OZUIDrawObject* object : objects) {
        object->DetachFromBatch();
    }
    mObjects.clear();
}

void OZUIDrawBatch::Draw()
{
    const OZIndexBuffer& indices = GetIndexBuffer();
    // 12 indices used and 12 freed leave nothing to draw; 12 used and 6 freed still draw.
    if (indices.GetUsed() == 0 || indices.GetUsed() == indices.GetFreed()) {
        return;
    }
    OZTypedDrawBatch<OZUIVertex>::Draw();
}
