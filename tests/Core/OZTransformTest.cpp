#include "Code/Core/OZTransform.h"

#include "Code/Core/OZITransformRenderer.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const float kPi = 3.14159265f;

void ExpectNear(const OZVector2& actual, const OZVector2& expected, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

void ExpectNear(const OZVector3& actual, const OZVector3& expected, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Counts the changes it is told of.
struct CountingDelegate : OZTransform::IModifiedDelegate {
    void TransformModified(OZTransform* transform) override
    {
        ++mCalls;
        mpLast = transform;
    }
    int mCalls = 0;
    OZTransform* mpLast = nullptr;
};

// Records the renderer calls as text.
struct RecordingRenderer : OZITransformRenderer {
    void SetMatrixMode(int stack) override { mCalls.push_back("mode " + std::to_string(stack)); }
    void PushMatrix() override { mCalls.push_back("push"); }
    void MultMatrix(const OZMatrix4& m) override
    {
        mCalls.push_back("mult");
        mLastMatrix = m;
    }
    void PopMatrix() override { mCalls.push_back("pop"); }
    void SetScissorTest(bool enabled) override { mCalls.push_back(enabled ? "scissor on" : "scissor off"); }
    // The two vectors are opposite corners of the box, not a corner and a size.
    void SetScissor(const OZVector2& a, const OZVector2& b) override
    {
        mCalls.push_back("box");
        mMin = a;
        mMax = b;
    }
    std::vector<std::string> mCalls;
    OZMatrix4 mLastMatrix;
    OZVector2 mMin;
    OZVector2 mMax;
};

// Installs a renderer for one scope and restores the previous one, even when a failed assertion
// leaves the test early. Declare it after the renderer it installs, so that the global is put back
// before that renderer is destroyed.
struct ScopedRenderer {
    explicit ScopedRenderer(OZITransformRenderer* renderer) : mpOld(gpTransformRenderer)
    {
        gpTransformRenderer = renderer;
    }
    ~ScopedRenderer() { gpTransformRenderer = mpOld; }
    OZITransformRenderer* mpOld;
};

// One row of the mapping table: mSetUp is applied to a fresh transform, which must then take
// mLocal to mWorld and mWorld back to mLocal.
struct MapCase {
    const char* mName;
    std::function<void(OZTransform&)> mSetUp;
    OZVector2 mLocal;
    OZVector2 mWorld;
};

TEST(OZTransformTest, LocalPointsMapToWorld)
{
    const MapCase cases[] = {
        {"rotation 90 maps (1,0) to (0,-1)",
         [](OZTransform& t) { t.SetRotation(OZAngle::FromDegrees(90)); },
         {1, 0},
         {0, -1}},
        {"rotation 90 maps (0,1) to (1,0)",
         [](OZTransform& t) { t.SetRotation(OZAngle::FromDegrees(90)); },
         {0, 1},
         {1, 0}},
        {"position then rotation",
         [](OZTransform& t) {
             // The position is added after the rotation: (1, 0) turns to (0, -1) and then moves to
             // (10, -1).
             t.SetPosition(OZVector3(10, 0, 0));
             t.SetRotation(OZAngle::FromDegrees(90));
         },
         {1, 0},
         {10, -1}},
        {"rotation about a pivot",
         [](OZTransform& t) {
             // The point lies (1, 0) from the pivot; that offset turns to (0, -1), and adding the
             // pivot back gives (1, -1).
             t.SetPivot(OZVector3(1, 0, 0));
             t.SetScalePivot(OZVector2(0, 0));
             t.SetRotation(OZAngle::FromDegrees(90));
         },
         {2, 0},
         {1, -1}},
        {"the pivot stays put",
         [](OZTransform& t) {
             t.SetPivot(OZVector3(1, 0, 0));
             t.SetScalePivot(OZVector2(0, 0));
             t.SetRotation(OZAngle::FromDegrees(90));
         },
         {1, 0},
         {1, 0}},
        {"mirror with scale",
         [](OZTransform& t) {
             // Flip and scale multiply: x becomes 1 * -1 * 2 = -2, while y is only scaled to 2.
             t.SetFlip(true, false, false);
             t.SetScale(OZVector3(2, 2, 1));
         },
         {1, 1},
         {-2, 2}},
        {"scale about a scale pivot",
         [](OZTransform& t) {
             // Without a scale pivot of its own the transform scales about the pivot, so x is 1 +
             // 3 * (2 - 1) = 4 and y, level with the pivot, stays 1.
             t.SetPivot(OZVector2(1, 1));
             t.SetScale(3.0f);
         },
         {2, 1},
         {4, 1}},
        {"translate adds",
         [](OZTransform& t) {
             t.SetPosition(OZVector2(1, 2));
             t.Translate(OZVector2(3, -1));
         },
         {0, 0},
         {4, 1}},
    };
    for (const MapCase& c : cases) {
        OZTransform t;
        c.mSetUp(t);
        ExpectNear(t.LocalToWorld(c.mLocal), c.mWorld, c.mName);
        ExpectNear(t.WorldToLocal(c.mWorld), c.mLocal, c.mName);
    }
}

TEST(OZTransformTest, RotationReadsBackInDegrees)
{
    OZTransform t;
    EXPECT_EQ(t.GetRotation(), OZAngle::Zero);
    t.SetRotation(OZAngle::FromDegrees(30));
    EXPECT_EQ(t.GetRotation().mUnits, OZAngle::Degrees);
    EXPECT_NEAR(t.GetRotation().mValue, 30.0f, 1e-4f);
    // The getter answers in degrees whatever unit was set, so pi / 6 radians read back as 30.
    t.SetRotation(OZAngle::FromRadians(kPi / 6));
    EXPECT_NEAR(t.GetRotation().mValue, 30.0f, 1e-4f);
    // The sign is kept: the result is -135 and not 225, which is the same turn.
    t.SetRotation(OZAngle::FromDegrees(-135));
    EXPECT_NEAR(t.GetRotation().mValue, -135.0f, 1e-3f);
}

TEST(OZTransformTest, ThreeLevelRoundTrip)
{
    // Each level combines different parts, with unequal scales, flips and pivots, so that a wrong
    // order of multiplication in either direction shows up in the round trip.
    OZTransform* root = new OZTransform();
    OZTransform* middle = new OZTransform();
    OZTransform* leaf = new OZTransform();
    root->SetPosition(OZVector3(5, -3, 1));
    root->SetRotation(OZAngle::FromDegrees(40));
    root->SetScale(OZVector2(2, 0.5f));
    middle->SetParent(root);
    middle->SetPivot(OZVector2(1, 2));
    middle->SetRotation(OZAngle::FromDegrees(-75));
    middle->SetFlip(false, true, false);
    leaf->SetParent(middle);
    leaf->SetPosition(OZVector2(-4, 7));
    leaf->SetScalePivot(OZVector2(0.5f, -1));
    leaf->SetScale(1.5f);
    leaf->SetFlip(true, false, false);
    leaf->SetRotation(OZAngle::FromDegrees(200));

    const OZVector3 points[] = {{0, 0, 0}, {1, 0, 0}, {3.5f, -2, 0}, {-10, 4, 2}};
    for (const OZVector3& p : points) {
        OZVector3 world = leaf->LocalToWorld(p);
        ExpectNear(leaf->WorldToLocal(world), p);
    }

    // The parent inverse undoes the parent's world matrix.
    OZMatrix4 parentInverse;
    leaf->GetParentInverseMatrix(parentInverse);
    // The leaf's parent is middle, so its parent inverse has to cancel the whole chain from middle
    // up to root.
    OZMatrix4 product = OZMatrix4::Multiply(parentInverse, middle->GetWorldMatrix());
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(product.m[i], OZMatrix4::Identity.m[i], 1e-4f) << i;
    }

    // Each child gives its parent's reference back when it is freed. Releasing leaf and then
    // middle leaves root with the single reference it was created with.
    leaf->Release();
    middle->Release();
    EXPECT_EQ(root->GetRefCount(), 1);
    root->Release();
}

TEST(OZTransformTest, NewTransformHasIdentityWithoutBuilding)
{
    OZTransform t;
    // The addresses are compared, not the values: an untouched transform hands out the shared
    // identity, which shows that no local matrix has been built.
    EXPECT_EQ(&t.GetLocalMatrix(), &OZMatrix4::Identity);
    EXPECT_EQ(&t.GetInverseLocalMatrix(), &OZMatrix4::Identity);
    EXPECT_EQ(t.GetWorldMatrix(), OZMatrix4::Identity);
    EXPECT_EQ(t.GetScale(), OZVector3(1, 1, 1));
    EXPECT_EQ(t.GetRefCount(), 1);
}

TEST(OZTransformTest, EverySetterTellsTheDelegateOnce)
{
    // Several rows set what the transform already has, such as a scale of (1, 1) or a null parent,
    // and still expect one call. Of the scale setters, the uniform one is the one that stays quiet
    // when nothing changes.
    const std::pair<const char*, std::function<void(OZTransform&)>> setters[] = {
        {"position 2", [](OZTransform& t) { t.SetPosition(OZVector2(1, 2)); }},
        {"position 3", [](OZTransform& t) { t.SetPosition(OZVector3(1, 2, 3)); }},
        {"translate", [](OZTransform& t) { t.Translate(OZVector2(1, 0)); }},
        {"scale", [](OZTransform& t) { t.SetScale(2.0f); }},
        {"scale 2", [](OZTransform& t) { t.SetScale(OZVector2(1, 1)); }},
        {"scale 3", [](OZTransform& t) { t.SetScale(OZVector3(1, 1, 1)); }},
        {"rotation", [](OZTransform& t) { t.SetRotation(OZAngle::FromDegrees(10)); }},
        {"pivot", [](OZTransform& t) { t.SetPivot(OZVector2(1, 1)); }},
        {"scale pivot", [](OZTransform& t) { t.SetScalePivot(OZVector2(1, 1)); }},
        {"flip", [](OZTransform& t) { t.SetFlip(false, false, false); }},
        {"parent", [](OZTransform& t) { t.SetParent(nullptr); }},
        {"matrix", [](OZTransform& t) { t.SetMatrix(OZMatrix4::Identity); }},
        {"invalidate world", [](OZTransform& t) { t.InvalidateWorld(); }},
    };
    for (const auto& setter : setters) {
        OZTransform t;
        CountingDelegate delegate;
        t.SetDelegate(&delegate);
        setter.second(t);
        EXPECT_EQ(delegate.mCalls, 1) << setter.first;
        EXPECT_EQ(delegate.mpLast, &t) << setter.first;
    }

    // An unchanged uniform scale and a clip rectangle say nothing.
    OZTransform t;
    CountingDelegate delegate;
    t.SetDelegate(&delegate);
    t.SetScale(1.0f);
    // The clip rectangle takes no part in the matrices, so setting it neither calls the delegate
    // nor causes a rebuild.
    t.SetClipRect(OZRect(0, 0, 5, 5));
    EXPECT_EQ(delegate.mCalls, 0);
    EXPECT_EQ(&t.GetLocalMatrix(), &OZMatrix4::Identity);
}

// An owner that passes its transform's changes to its children, as actors and views do.
struct Node : OZTransform::IModifiedDelegate {
    // The member initialiser has already created the transform when this body runs.
    Node() { mpTransform->SetDelegate(this); }
    ~Node() override { mpTransform->Release(); }
    void TransformModified(OZTransform* transform) override
    {
        if (transform != mpTransform) {
            return;
        }
        for (Node* child : mChildren) {
            // InvalidateWorld tells the child's own delegate in turn, so the notice travels down
            // the tree one level at a time until it reaches nodes without children.
            child->mpTransform->InvalidateWorld();
        }
    }
    void AddChild(Node* child)
    {
        mChildren.push_back(child);
        child->mpTransform->SetParent(mpTransform);
    }
    OZTransform* mpTransform = new OZTransform();
    std::vector<Node*> mChildren;
};

TEST(OZTransformTest, ParentChangesReachChildrenThroughTheOwner)
{
    Node parent;
    Node child;
    Node grandchild;
    parent.AddChild(&child);
    child.AddChild(&grandchild);
    // Converting once before the parent moves makes the world matrices get worked out, so a missed
    // notice would show up below as a stale result.
    ExpectNear(grandchild.mpTransform->LocalToWorld(OZVector2(1, 1)), OZVector2(1, 1));

    parent.mpTransform->SetPosition(OZVector2(10, 20));
    ExpectNear(grandchild.mpTransform->LocalToWorld(OZVector2(1, 1)), OZVector2(11, 21));
    parent.mpTransform->SetScale(2.0f);
    // The parent scales (1, 1) to (2, 2) and then adds its position: (12, 22).
    ExpectNear(grandchild.mpTransform->LocalToWorld(OZVector2(1, 1)), OZVector2(12, 22));
}

TEST(OZTransformTest, ExplicitMatrixStaysUntilReset)
{
    OZMatrix4 explicitMatrix;
    explicitMatrix.SetScale(2, 4, 1);
    // Cells 12 and 13 hold the x and y translation.
    explicitMatrix.m[12] = 5;
    explicitMatrix.m[13] = -1;

    OZTransform t;
    t.SetPosition(OZVector2(100, 100));
    t.SetMatrix(explicitMatrix);
    // While an explicit matrix is set, the component setters store their values without touching
    // the matrix.
    t.SetPosition(OZVector2(7, 7));
    t.SetRotation(OZAngle::FromDegrees(45));
    EXPECT_EQ(t.GetLocalMatrix(), explicitMatrix);
    EXPECT_EQ(t.GetWorldMatrix(), explicitMatrix);
    // The explicit matrix alone decides: 1 * 2 + 5 = 7 and 1 * 4 - 1 = 3.
    ExpectNear(t.LocalToWorld(OZVector2(1, 1)), OZVector2(7, 3));

    // Reset keeps the position; the next change builds from the components again.
    t.Reset();
    EXPECT_FALSE(t.HasExplicitMatrix());
    t.Translate(OZVector2(1, 0));
    // Rotation and scale have no effect at the origin, so this shows the position alone: the
    // stored (7, 7) plus (1, 0).
    ExpectNear(t.LocalToWorld(OZVector2(0, 0)), OZVector2(8, 7));
}

TEST(OZTransformTest, WorldToLocalUndoesAnExplicitMatrix)
{
    OZMatrix4 explicitMatrix;
    explicitMatrix.SetRotationZ(OZAngle::FromDegrees(90));
    // Unequal scales on top of the rotation mean that the transpose is not the inverse, so the
    // matrix has to be properly inverted.
    explicitMatrix *= [] {
        OZMatrix4 s;
        s.SetScale(2, 3, 1);
        return s;
    }();
    explicitMatrix.m[12] = 5;
    explicitMatrix.m[13] = 6;

    OZTransform* parent = new OZTransform();
    parent->SetPosition(OZVector2(10, 0)); // left behind by the explicit matrix
    // From here on the inverse must come from this matrix; one built from the position of 10 would
    // fail to undo it.
    parent->SetMatrix(explicitMatrix);
    OZTransform child;
    child.SetParent(parent);
    child.SetPosition(OZVector2(1, 2));

    const OZVector2 points[] = {{0, 0}, {1, -1}, {4, 2.5f}};
    for (const OZVector2& p : points) {
        ExpectNear(parent->WorldToLocal(parent->LocalToWorld(p)), p);
        ExpectNear(child.WorldToLocal(child.LocalToWorld(p)), p);
    }
    OZMatrix4 parentInverse;
    child.GetParentInverseMatrix(parentInverse);
    OZVector3 world(3, 4, 0);
    OZVector3 back = world;
    // Goes from world into the parent's space and out again, which must end where it started.
    back.TransformPoint(parentInverse);
    back.TransformPoint(parent->GetWorldMatrix());
    ExpectNear(back, world);
    // The child still holds a reference, so the parent lives until the child goes out of scope.
    parent->Release();
}

TEST(OZTransformTest, SingularRotationDoesNotBreakConversions)
{
    OZMatrix4 flat;
    // A y scale of zero makes the determinant zero, so the matrix has no inverse.
    flat.SetScale(1, 0, 1);
    OZTransform t;
    t.SetRotationMatrix(flat);
    t.SetPosition(OZVector2(2, 3));
    OZVector2 local = t.WorldToLocal(OZVector2(4, 5));
    // No particular point is expected, only one without infinities or NaN.
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
}

TEST(OZTransformTest, NearestClipRectangleSetsTheScissor)
{
    RecordingRenderer renderer;
    ScopedRenderer scoped(&renderer);

    OZTransform* grandparent = new OZTransform();
    OZTransform* parent = new OZTransform();
    OZTransform* child = new OZTransform();
    grandparent->SetPosition(OZVector2(100, 50));
    grandparent->SetClipRect(OZRect(0, 0, 20, 10));
    parent->SetParent(grandparent);
    parent->SetPosition(OZVector2(3, 4));
    child->SetParent(parent);

    // The child and its parent have no rectangle, so the search climbs to the grandparent. Its box
    // is its world position plus the rectangle: (100, 50) to (120, 60). The parent's offset of (3,
    // 4) plays no part.
    child->BeginDraw();
    EXPECT_EQ(renderer.mCalls, (std::vector<std::string>{"mode 1", "push", "mult", "scissor on", "box"}));
    EXPECT_EQ(renderer.mLastMatrix, child->GetWorldMatrix());
    ExpectNear(renderer.mMin, OZVector2(100, 50));
    ExpectNear(renderer.mMax, OZVector2(120, 60));
    renderer.mCalls.clear();
    child->EndDraw();
    EXPECT_EQ(renderer.mCalls, (std::vector<std::string>{"mode 1", "pop", "scissor off"}));

    // A nearer rectangle wins; only its world translation moves it (not the rotation).
    parent->SetRotation(OZAngle::FromDegrees(90));
    // The parent stands at (100 + 3, 50 + 4) in the world, so the box runs from (104, 55) to (106,
    // 57).
    parent->SetClipRect(OZRect(1, 1, 2, 2));
    // No delegate links these transforms, so the child has to be told that its parent has changed.
    child->InvalidateWorld();
    renderer.mCalls.clear();
    child->BeginDraw();
    ExpectNear(renderer.mMin, OZVector2(104, 55));
    ExpectNear(renderer.mMax, OZVector2(106, 57));

    child->Release();
    parent->Release();
    grandparent->Release();
}

TEST(OZTransformTest, NoClipMeansNoScissor)
{
    RecordingRenderer renderer;
    ScopedRenderer scoped(&renderer);
    OZTransform t;
    t.BeginDraw();
    t.EndDraw();
    // EndDraw turns the scissor off only where a clip rectangle applies, so neither scissor call
    // appears here.
    EXPECT_EQ(renderer.mCalls, (std::vector<std::string>{"mode 1", "push", "mult", "mode 1", "pop"}));

    // Without a renderer drawing is skipped quietly.
    gpTransformRenderer = nullptr;
    // The guard still restores the pointer it saved, whatever the global holds by then.
    t.BeginDraw();
    t.EndDraw();
}

TEST(OZTransformTest, ParentReferences)
{
    OZTransform* parent = new OZTransform();
    OZTransform* child = new OZTransform();
    child->SetParent(parent);
    // One reference belongs to the creator and one to the child.
    EXPECT_EQ(parent->GetRefCount(), 2);
    // Setting the same parent again must not take a second reference, which would never be given
    // back.
    child->SetParent(parent);
    EXPECT_EQ(parent->GetRefCount(), 2);
    EXPECT_EQ(child->GetParent(), parent);

    // A cycle is refused.
    {
        oztest::LogCapture log;
        parent->SetParent(child);
        EXPECT_EQ(parent->GetParent(), nullptr);
        child->SetParent(child);
        EXPECT_EQ(child->GetParent(), parent);
        // Each refused call logs one line: the first would have made a parent of its own child,
        // the second a transform its own parent.
        EXPECT_EQ(log.Lines().size(), 2u);
    }

    OZTransform* other = new OZTransform();
    // Changing the parent takes a reference on the new one and gives back the one on the old.
    child->SetParent(other);
    EXPECT_EQ(parent->GetRefCount(), 1);
    EXPECT_EQ(other->GetRefCount(), 2);
    // The last reference of the child gives back its parent's.
    child->Release();
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
    parent->Release();
}

} // namespace
