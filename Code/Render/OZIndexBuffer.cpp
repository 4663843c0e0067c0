#include "Code/Render/OZIndexBuffer.h"

#include "Code/Render/OZRenderer.h"

void OZIndexBuffer::Bind()
{
    if (gpRenderer == nullptr) {
        return;
    }
    CoverUsedElements();
    gpRenderer->SetElementBuffer(mBufferName);
    // With a buffer object the indices are read from its start (offset 0).
    const void* indices = mBufferName != 0 ? nullptr : static_cast<const void*>(mpData.get());
    gpRenderer->DrawElements(OZRenderer::Triangles, mUsed, indices);
}
