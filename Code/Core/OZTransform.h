#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"

#include <memory>

/// The placement of an actor or a view: position, rotation, scale about a scale
/// pivot, rotation about a rotation pivot, mirror flags, an optional clip
/// rectangle and a retained parent. The local matrix, its inverse and the world
/// matrix are built lazily by their getters.
///
/// A local point v maps to position + rotation pivot + R (scale pivot - rotation
/// pivot + S (F v - scale pivot)): mirrored, scaled about the scale pivot, rotated
/// about the rotation pivot, then moved.
///
/// Every change marks the matrices dirty and tells the delegate (the owner),
/// which must call InvalidateWorld on its children's transforms: a parent's
/// change reaches the children only that way. Reference counted; main thread only.
class OZTransform : public OZObject {
public:
    /// Told of every change of a transform; implemented by its owner.
    class IModifiedDelegate {
    public:
        virtual ~IModifiedDelegate() = default;
        virtual void TransformModified(OZTransform* transform) = 0;
    };

    /// Position and both pivots zero, count 1, then Reset. The owner then makes
    /// itself the delegate.
    OZTransform();
    ~OZTransform() override;
    OZTransform(const OZTransform&) = delete;
    OZTransform& operator=(const OZTransform&) = delete;

    /// Identity, nothing dirty, no flips, scale 1, no rotation, explicit matrix,
    /// parent, clip rectangle or delegate. Position and pivots are kept. Anything
    /// owned or retained is freed or released first.
    void Reset() override;
    /// Releases the parent and frees the matrices and the clip rectangle.
    void Cleanup() override;

    void SetDelegate(IModifiedDelegate* delegate) { mpDelegate = delegate; }
    IModifiedDelegate* GetDelegate() const { return mpDelegate; }

    // Each setter marks the three matrices dirty and tells the delegate.
    /// x and y; z is kept.
    void SetPosition(const OZVector2& position);
    void SetPosition(const OZVector3& position);
    /// Adds to x and y.
    void Translate(const OZVector2& delta);
    /// The same factor on all three axes; does nothing at all when unchanged.
    void SetScale(float scale);
    /// x and y, with z = 1.
    void SetScale(const OZVector2& scale);
    void SetScale(const OZVector3& scale);
    /// A rotation about z (the engine's convention: 90 degrees maps (1, 0) to (0, -1)).
    void SetRotation(const OZAngle& angle);
    /// Any rotation matrix (its inverse is computed when needed).
    void SetRotationMatrix(const OZMatrix4& rotation);
    /// Both the scale pivot and the rotation pivot.
    void SetPivot(const OZVector3& pivot);
    void SetPivot(const OZVector2& pivot);
    /// The scale pivot only, at z = 0.
    void SetScalePivot(const OZVector2& pivot);
    /// Mirror flags per axis.
    void SetFlip(bool x, bool y, bool z);
    /// Retains the new parent (null allowed) and releases the old one. A parent
    /// that has this transform among its own ancestors is refused with a log line.
    void SetParent(OZTransform* parent);
    /// A full local matrix that replaces the one built from the components until
    /// Reset; the component setters no longer change it.
    void SetMatrix(const OZMatrix4& matrix);

    /// The clip rectangle used while this transform or a descendant draws; when
    /// drawn it is moved by this transform's world translation only (not rotated
    /// or scaled). No dirty flags, no delegate call.
    void SetClipRect(const OZRect& rect);
    /// Null when there is none.
    const OZRect* GetClipRect() const { return mpClipRect.get(); }
    /// Marks the world matrix dirty and tells the delegate; owners call it on
    /// their children's transforms when their own changed.
    void InvalidateWorld();

    const OZVector3& GetPosition() const { return mPosition; }
    const OZVector3& GetScale() const { return mScale; }
    const OZVector3& GetScalePivot() const { return mScalePivot; }
    const OZVector3& GetRotationPivot() const { return mRotationPivot; }
    /// The z rotation in degrees; OZAngle::Zero when there is none.
    OZAngle GetRotation() const;
    /// Null when there is no rotation.
    const OZMatrix4* GetRotationMatrix() const { return mpRotation.get(); }
    OZTransform* GetParent() const { return mpParent; }
    bool HasExplicitMatrix() const { return mHasExplicitMatrix; }

    /// Identity until a matrix has first been built.
    const OZMatrix4& GetLocalMatrix();
    /// The inverse of the local matrix (of the explicit one when set).
    const OZMatrix4& GetInverseLocalMatrix();
    /// Parent's world x local.
    const OZMatrix4& GetWorldMatrix();
    /// The inverse of the parent's world matrix (identity without a parent).
    void GetParentInverseMatrix(OZMatrix4& out);

    OZVector3 LocalToWorld(const OZVector3& point);
    OZVector2 LocalToWorld(const OZVector2& point);
    /// Through the ancestors' inverses, outermost first, then this one's.
    OZVector3 WorldToLocal(const OZVector3& point);
    OZVector2 WorldToLocal(const OZVector2& point);

    /// Pushes the model-view stack and multiplies it by the world matrix; turns
    /// on the scissor box of the nearest clip rectangle up the parent chain (only
    /// its world translation is applied). Pair with EndDraw.
    void BeginDraw();
    /// Pops the model-view stack; turns the scissor test off when BeginDraw
    /// turned it on.
    void EndDraw();

private:
    // The nearest transform with a clip rectangle, this one first; null when none.
    OZTransform* FindClippingTransform();
    // Marks all three matrices dirty and tells the delegate.
    void Changed();
    void ReleaseParent();

    bool mFlipX = false;
    bool mFlipY = false;
    bool mFlipZ = false;
    std::unique_ptr<OZMatrix4> mpLocalMatrix;
    std::unique_ptr<OZMatrix4> mpInverseLocalMatrix;
    OZVector3 mPosition;
    std::unique_ptr<OZMatrix4> mpRotation;
    std::unique_ptr<OZMatrix4> mpInverseRotation;
    OZVector3 mScalePivot;
    OZVector3 mRotationPivot;
    OZVector3 mScale{1.0f, 1.0f, 1.0f};
    bool mLocalDirty = false;
    bool mInverseDirty = false;
    IModifiedDelegate* mpDelegate = nullptr;
    OZTransform* mpParent = nullptr;
    std::unique_ptr<OZRect> mpClipRect;
    bool mWorldDirty = false;
    OZMatrix4 mWorldMatrix;
    bool mHasExplicitMatrix = false;
};
