/*
 * Builds and caches the local, inverse local and world matrices of a node in a parent chain.
 * Setters change the components and call Changed, which marks the caches old and tells the
 * delegate; the getters rebuild on demand. The world matrix is the parent's world matrix times the
 * local one, while world-to-local conversion walks the chain with inverse local matrices. Each
 * transform holds a reference on its parent. BeginDraw and EndDraw bracket drawing with the world
 * matrix and the nearest clip rectangle.
 */
#include "Code/Core/OZTransform.h"

#include "Code/Core/OZITransformRenderer.h"
#include "Code/Core/OZLog.h"

#include <cmath>

namespace {

OZMatrix4 Translation(const OZVector3& v)
{
    OZMatrix4 m;
    m.SetTranslation(v.x, v.y, v.z);
    return m;
}

OZMatrix4 Scaling(float x, float y, float z)
{
    OZMatrix4 m;
    m.SetScale(x, y, z);
    return m;
}

} // namespace

OZTransform::OZTransform()
{
    Reset();
}

OZTransform::~OZTransform()
{
    // Cleanup has run when the last reference went; a transform deleted directly
    // (on the stack in a test, say) still gives its parent back.
    ReleaseParent();
}

void OZTransform::Reset()
{
    mWorldMatrix.SetIdentity();
    mWorldDirty = false;
    mFlipX = mFlipY = mFlipZ = false;
    // A clean flag without a stored matrix reads as identity in the getters, so no matrix is
    // allocated until something changes.
    mLocalDirty = false;
    mInverseDirty = false;
    mpLocalMatrix.reset();
    mpInverseLocalMatrix.reset();
    mpRotation.reset();
    mpInverseRotation.reset();
    ReleaseParent();
    mpClipRect.reset();
    mScale = OZVector3(1.0f, 1.0f, 1.0f);
    mpDelegate = nullptr;
    mHasExplicitMatrix = false;
}

void OZTransform::Cleanup()
{
    ReleaseParent();
    mpClipRect.reset();
    mpLocalMatrix.reset();
    mpInverseLocalMatrix.reset();
    mpRotation.reset();
    mpInverseRotation.reset();
}

void OZTransform::ReleaseParent()
{
    OZTransform* parent = mpParent;
    // Cleared before the release, so anything the release sets off finds no parent here, and a
    // second call does nothing.
    mpParent = nullptr;
    if (parent != nullptr) {
        parent->Release();
    }
}

// Marks this transform alone. A child goes on returning its cached world matrix until it is marked
// itself, which is what InvalidateWorld does. The delegate is told after the flags are set, so
// matrices it reads from the callback are rebuilt.
void OZTransform::Changed()
{
    mWorldDirty = true;
    mLocalDirty = true;
    mInverseDirty = true;
    if (mpDelegate != nullptr) {
        mpDelegate->TransformModified(this);
    }
}

void OZTransform::SetPosition(const OZVector2& position)
{
    // The z coordinate keeps its value, unlike in the three-component form.
    mPosition.x = position.x;
    mPosition.y = position.y;
    Changed();
}

void OZTransform::SetPosition(const OZVector3& position)
{
    mPosition = position;
    Changed();
}

void OZTransform::Translate(const OZVector2& delta)
{
    mPosition.x += delta.x;
    mPosition.y += delta.y;
    Changed();
}

void OZTransform::SetScale(float scale)
{
    // An unchanged scale neither drops the caches nor notifies the delegate.
    if (mScale.x == scale && mScale.y == scale && mScale.z == scale) {
        return;
    }
    mScale = OZVector3(scale, scale, scale);
    Changed();
}

void OZTransform::SetScale(const OZVector2& scale)
{
    mScale = OZVector3(scale.x, scale.y, 1.0f);
    Changed();
}

void OZTransform::SetScale(const OZVector3& scale)
{
    mScale = scale;
    Changed();
}

void OZTransform::SetRotation(const OZAngle& angle)
{
    OZMatrix4 rotation;
    rotation.SetRotationZ(angle);
    SetRotationMatrix(rotation);
}

void OZTransform::SetRotationMatrix(const OZMatrix4& rotation)
{
    if (!mpRotation) {
        mpRotation.reset(new OZMatrix4());
    }
    *mpRotation = rotation;
    // The cached inverse belongs to the old rotation; GetInverseLocalMatrix makes a new one when
    // it is next needed.
    mpInverseRotation.reset();
    Changed();
}

void OZTransform::SetPivot(const OZVector3& pivot)
{
    mScalePivot = pivot;
    mRotationPivot = pivot;
    Changed();
}

void OZTransform::SetPivot(const OZVector2& pivot)
{
    SetPivot(OZVector3(pivot.x, pivot.y, 0.0f));
}

// Moves the scaling centre and leaves the rotation pivot where it is, so the two can differ.
void OZTransform::SetScalePivot(const OZVector2& pivot)
{
    mScalePivot = OZVector3(pivot.x, pivot.y, 0.0f);
    Changed();
}

void OZTransform::SetFlip(bool x, bool y, bool z)
{
    mFlipX = x;
    mFlipY = y;
    mFlipZ = z;
    Changed();
}

void OZTransform::SetParent(OZTransform* parent)
{
    // A cycle would make every matrix and conversion recurse without end.
    for (OZTransform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->mpParent) {
        if (ancestor == this) {
            OZLogError("Refused a transform parent that would make the transform its own ancestor");
            return;
        }
    }
    // Retain first: setting the current parent again must not free it.
    if (parent != nullptr) {
        parent->Retain();
    }
    OZTransform* old = mpParent;
    mpParent = parent;
    if (old != nullptr) {
        old->Release();
    }
    Changed();
}

void OZTransform::SetMatrix(const OZMatrix4& matrix)
{
    if (!mpLocalMatrix) {
        mpLocalMatrix.reset(new OZMatrix4());
    }
    *mpLocalMatrix = matrix;
    // From here on the getters use this matrix instead of position, scale, rotation, pivots and
    // flips. Later setter calls still mark a change but do not alter the result; Reset clears the
    // flag.
    mHasExplicitMatrix = true;
    Changed();
}

// The rectangle is no part of any matrix and is read afresh by BeginDraw, so nothing is marked as
// changed.
void OZTransform::SetClipRect(const OZRect& rect)
{
    if (!mpClipRect) {
        mpClipRect.reset(new OZRect());
    }
    *mpClipRect = rect;
}

// For a change further up the chain: the local matrix and its inverse do not depend on the parent
// and stay valid.
void OZTransform::InvalidateWorld()
{
    mWorldDirty = true;
    if (mpDelegate != nullptr) {
        mpDelegate->TransformModified(this);
    }
}

OZAngle OZTransform::GetRotation() const
{
    if (!mpRotation) {
        return OZAngle::Zero;
    }
    const OZMatrix4& r = *mpRotation;
    // The factor converts radians to degrees and reverses the sign: m[1] = 1 with m[5] = 0 gives
    // about -90 degrees. The result describes the matrix fully only when it is a plain rotation
    // about z.
    return OZAngle::FromDegrees(std::atan2(r.m[1], r.m[5]) * -57.295776f);
}

const OZMatrix4& OZTransform::GetLocalMatrix()
{
    if (mHasExplicitMatrix) {
        // Cleared here too, or GetWorldMatrix would rebuild on every call.
        mLocalDirty = false;
        return *mpLocalMatrix;
    }
    if (!mLocalDirty) {
        return mpLocalMatrix ? *mpLocalMatrix : OZMatrix4::Identity;
    }
    // A point meets these factors from last to first: flip about the origin, scale about the scale
    // pivot, rotate about the rotation pivot, then move. With position 5, both pivots 10 and scale
    // 2 on the x axis, 12 becomes 2, then 4, then 19. GetInverseLocalMatrix mirrors this order, so
    // change the two together.
    OZMatrix4 local = Translation(mPosition + mRotationPivot);
    if (mpRotation) {
        local *= *mpRotation;
    }
    local *= Translation(mScalePivot - mRotationPivot);
    local *= Scaling(mScale.x, mScale.y, mScale.z);
    local *= Translation(-mScalePivot);
    if (mFlipX || mFlipY || mFlipZ) {
        local *= Scaling(mFlipX ? -1.0f : 1.0f, mFlipY ? -1.0f : 1.0f, mFlipZ ? -1.0f : 1.0f);
    }
    if (!mpLocalMatrix) {
        mpLocalMatrix.reset(new OZMatrix4());
    }
    *mpLocalMatrix = local;
    mLocalDirty = false;
    return *mpLocalMatrix;
}

const OZMatrix4& OZTransform::GetInverseLocalMatrix()
{
    if (!mInverseDirty) {
        return mpInverseLocalMatrix ? *mpInverseLocalMatrix : OZMatrix4::Identity;
    }
    if (!mpInverseLocalMatrix) {
        mpInverseLocalMatrix.reset(new OZMatrix4());
    }
    mInverseDirty = false;

    // An explicit local matrix is the local matrix, so its inverse is the one
    // that undoes it; the components no longer describe this transform.
    if (mHasExplicitMatrix && mpInverseLocalMatrix->SetAffineInverse(*mpLocalMatrix)) {
        return *mpInverseLocalMatrix;
    }

    // The factors of GetLocalMatrix, each inverted and in reverse order. In the example there, 19
    // goes to 4, then 2, then back to 12. A flip is its own inverse.
    OZMatrix4 inverse;
    if (mFlipX || mFlipY || mFlipZ) {
        inverse.SetScale(mFlipX ? -1.0f : 1.0f, mFlipY ? -1.0f : 1.0f, mFlipZ ? -1.0f : 1.0f);
    }
    inverse *= Translation(mScalePivot);
    inverse *= Scaling(1.0f / mScale.x, 1.0f / mScale.y, 1.0f / mScale.z);
    inverse *= Translation(-mScalePivot);
    inverse *= Translation(mRotationPivot);
    if (mpRotation) {
        if (!mpInverseRotation) {
            // A singular rotation has no inverse; identity stands in for it.
            mpInverseRotation.reset(new OZMatrix4());
            mpInverseRotation->SetAffineInverse(*mpRotation);
        }
        inverse *= *mpInverseRotation;
    }
    inverse *= Translation(-mRotationPivot);
    inverse *= Translation(-mPosition);
    *mpInverseLocalMatrix = inverse;
    return *mpInverseLocalMatrix;
}

const OZMatrix4& OZTransform::GetWorldMatrix()
{
    // Both flags count: a direct GetLocalMatrix call clears mLocalDirty, and mWorldDirty then
    // still records that the world matrix is old.
    if (!mLocalDirty && !mWorldDirty) {
        return mWorldMatrix;
    }
    const OZMatrix4& local = GetLocalMatrix();
    if (mpParent != nullptr) {
        mWorldMatrix = OZMatrix4::Multiply(mpParent->GetWorldMatrix(), local);
    } else {
        mWorldMatrix = local;
    }
    mWorldDirty = false;
    return mWorldMatrix;
}

// Multiplies the inverses from the nearest ancestor outwards, giving the matrix from world space
// to the parent's space. This transform's own inverse is not included, and without a parent the
// result is identity.
void OZTransform::GetParentInverseMatrix(OZMatrix4& out)
{
    out.SetIdentity();
    for (OZTransform* ancestor = mpParent; ancestor != nullptr; ancestor = ancestor->mpParent) {
        out *= ancestor->GetInverseLocalMatrix();
    }
}

OZVector3 OZTransform::LocalToWorld(const OZVector3& point)
{
    OZVector3 result = point;
    result.TransformPoint(GetWorldMatrix());
    return result;
}

OZVector2 OZTransform::LocalToWorld(const OZVector2& point)
{
    return LocalToWorld(OZVector3(point.x, point.y, 0.0f)).XY();
}

OZVector3 OZTransform::WorldToLocal(const OZVector3& point)
{
    // The recursion undoes the outermost ancestor first. With a parent at x = 100 and this
    // transform at x = 10, 115 becomes 15 and then 5.
    OZVector3 result = mpParent != nullptr ? mpParent->WorldToLocal(point) : point;
    result.TransformPoint(GetInverseLocalMatrix());
    return result;
}

OZVector2 OZTransform::WorldToLocal(const OZVector2& point)
{
    return WorldToLocal(OZVector3(point.x, point.y, 0.0f)).XY();
}

// The search starts with this transform, and the nearest rectangle wins; it is not intersected
// with those further up.
OZTransform* OZTransform::FindClippingTransform()
{
    OZTransform* transform = this;
    while (transform != nullptr && !transform->mpClipRect) {
        transform = transform->mpParent;
    }
    return transform;
}

void OZTransform::BeginDraw()
{
    const OZMatrix4& world = GetWorldMatrix();
    OZITransformRenderer* renderer = gpTransformRenderer;
    if (renderer == nullptr) {
        return;
    }
    renderer->SetMatrixMode(OZMatrixStack::ModelView);
    renderer->PushMatrix();
    // The world matrix already contains the ancestors, so their matrices must not be on the stack
    // as well.
    renderer->MultMatrix(world);

    OZTransform* clipping = FindClippingTransform();
    if (clipping == nullptr) {
        return;
    }
    const OZMatrix4& clipWorld = clipping->GetWorldMatrix();
    const OZRect& r = *clipping->mpClipRect;
    // The rectangle follows the translation but not scale or rotation. A 100 by 50 rectangle at
    // (10, 20), moved by (5, 5), spans (15, 25) to (115, 75).
    const float dx = clipWorld.m[12];
    const float dy = clipWorld.m[13];
    renderer->SetScissorTest(true);
    renderer->SetScissor(OZVector2(r.x + dx, r.y + dy), OZVector2(r.x + r.width + dx, r.y + r.height + dy));
}

void OZTransform::EndDraw()
{
    OZITransformRenderer* renderer = gpTransformRenderer;
    if (renderer == nullptr) {
        return;
    }
    renderer->SetMatrixMode(OZMatrixStack::ModelView);
    renderer->PopMatrix();
    // Repeats the search made in BeginDraw, so parents and clip rectangles must not change between
    // the two calls.
    if (FindClippingTransform() != nullptr) {
        renderer->SetScissorTest(false);
    }
}
