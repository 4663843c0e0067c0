/*
 * Draws an image as a grid of quads whose outer columns and rows keep their size while the middle
 * takes the rest of the frame. The constructor scales caps and outset once; CreateDrawObjects
 * combines them with the frame and the texture's UV rectangle into lists of screen and texture
 * edges, then pairs these up into vertices.
 */
#include "Code/UI/OZStretchView.h"

#include "Code/Render/OZTexture.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIVertex.h"

OZStretchView::OZStretchView(const OZRect& frame, const OZString& imageName, const OZVector2& capSize,
                             const OZVector2& outset)
    : OZImageView(frame, imageName), mCapSize(capSize * GetResolutionScale()), mOutset(outset * GetResolutionScale())
{
}

void OZStretchView::CreateDrawObjects()
{
    // Calls OZView directly, not OZImageView, since the image's draw object is made below in its
    // own shape.
    OZView::CreateDrawObjects();
    delete mpImageDrawObject;
    mpImageDrawObject = nullptr;
    if (mpTexture == nullptr || gpUIDrawMgr == nullptr) {
        return;
    }
    const int columns = mCapSize.x > 0.0f ? 3 : 1;
    const int rows = mCapSize.y > 0.0f ? 3 : 1;
    // A 3 x 3 grid takes 36 vertices and 54 indices, a single quad 4 and 6.
    mpImageDrawObject =
        gpUIDrawMgr->CreateDrawObject(mContentDepth, MakeDrawState(), 4 * columns * rows, 6 * columns * rows);
    OZUIVertex* v = mpImageDrawObject->GetVertices();
    if (v == nullptr) {
        return;
    }
    const OZVector2 origin = GetScreenOrigin();
    const float x = origin.x;
    const float y = origin.y;
    const float w = mFrame.width;
    const float h = mFrame.height;
    const float ax = mCapSize.x;
    const float ay = mCapSize.y;
    const float bx = mOutset.x;
    const float by = mOutset.y;
    // With x 10, width 100, cap 24 and outset 2 the edges are 8, 34, 86 and 112. The left column
    // is then 26 wide, and the same 26 (cap plus outset) is cut from the texture in texels, so the
    // border is not stretched.
    const float xs[4] = {x - bx, x + ax, x + w - ax, x + w + bx};
    const float ys[4] = {y - by, y + ay, y + h - ay, y + h + by};

    const OZRect uv = mpTexture->GetUVRect();
    const float tw = static_cast<float>(mpTexture->GetWidth());
    const float th = static_cast<float>(mpTexture->GetHeight());
    const float cx = ax + bx;
    const float cy = ay + by;
    // The caps are measured in texels from the image's own edges, which lie inside
    // the texture when its sides were rounded up to powers of two.
    const float capU = tw > 0.0f ? cx / tw : 0.0f;
    const float capV = th > 0.0f ? cy / th : 0.0f;
    const float us[4] = {uv.x, uv.x + capU, uv.x + uv.width - capU, uv.x + uv.width};
    // The texture's v axis runs opposite to the screen's y.
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height - capV, uv.y + capV, uv.y};

    // Without a cap the axis has one quad between edges 1 and 2, which for cap and outset 0 are
    // the frame's own sides and the full UV range.
    const int firstColumn = columns == 3 ? 0 : 1;
    const int firstRow = rows == 3 ? 0 : 1;
    const float z = static_cast<float>(mDrawOrderIndex);
    int quad = 0;
    for (int c = 0; c < columns; ++c) {
        const int left = firstColumn + c;
        for (int r = 0; r < rows; ++r, ++quad) {
            const int top = firstRow + r;
            OZUIVertex* q = v + 4 * quad;
            const float corners[4][4] = {{xs[left], ys[top], us[left], vs[top]},
                                         {xs[left], ys[top + 1], us[left], vs[top + 1]},
                                         {xs[left + 1], ys[top], us[left + 1], vs[top]},
                                         {xs[left + 1], ys[top + 1], us[left + 1], vs[top + 1]}};
            for (int i = 0; i < 4; ++i) {
                q[i].x = corners[i][0];
                q[i].y = corners[i][1];
                q[i].z = z;
                q[i].u = corners[i][2];
                q[i].v = corners[i][3];
            }
        }
    }
}
