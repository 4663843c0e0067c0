/*
 * Checks where a draw object keeps its depth and layers, and what it tells its owner when it dies.
 * Without a state the values are the object's own; with one, reads and writes go through to the
 * state, so objects sharing it change together. States are reference-counted, and the objects must
 * be gone before the test checks the count.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZIDrawObjectOwner.h"
#include "Code/Render/OZMaterial.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A state on a material without texture (no texture cache needed).
OZDrawState* MakeState(float depth)
{
    OZMaterial* material = OZMaterial::Create();
    material->InitWithTexture(nullptr);
    OZDrawState* state = new OZDrawState();
    state->InitWithMaterial(material, nullptr, false, depth);
    // The state holds its own reference to the material, so dropping the creator's leaves the
    // state as its sole holder.
    material->Release();
    return state;
}

// Stands in for a manager and records each removal call, so that a missing or repeated one shows.
struct RecordingOwner : OZIDrawObjectOwner {
    std::vector<OZDrawObject*> removed;
    void RemoveDrawObject(OZDrawObject* object) override { removed.push_back(object); }
};

TEST(OZDrawObjectTest, AnObjectWithoutStateKeepsItsOwnDepthAndLayers)
{
    OZDrawObject object(nullptr, 2.0f);
    EXPECT_FALSE(object.IsOpaque());
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.GetDepth(), 2.0f);
    EXPECT_TRUE(object.IsInLayer("Default"));
    EXPECT_EQ(object.GetLayerKeys().Size(), 1u);
    object.SetDrawLayer("Effects");
    EXPECT_TRUE(object.IsInLayer("Effects"));
    EXPECT_FALSE(object.IsInLayer("Default"));
    object.SetDepth(5.0f);
    EXPECT_EQ(object.GetDepth(), 5.0f);
}

TEST(OZDrawObjectTest, ObjectsSharingAStateShareItsDepthAndLayersButNotANewKey)
{
    OZDrawState* state = MakeState(1.0f);
    state->AddLayerKey("Default");
    {
        OZDrawObject first(state, 7.0f);
        OZDrawObject second(state);
        EXPECT_TRUE(first.IsOpaque()); // a material without texture is opaque
        // The 7 given to the constructor is ignored: the state's depth counts.
        EXPECT_EQ(first.GetDepth(), 1.0f);
        EXPECT_TRUE(first.GetLayerKeys().IsEmpty());
        const uint32_t key = state->GetHash();

        first.SetDepth(3.0f);
        EXPECT_EQ(second.GetDepth(), 3.0f);
        // The new depth does not touch the key already computed for the state.
        EXPECT_EQ(state->GetHash(), key);
        first.SetDrawLayer("UI");
        EXPECT_TRUE(second.IsInLayer("UI"));
        EXPECT_FALSE(second.IsInLayer("Default"));

        // Strictly nearer sorts first.
        OZDrawObject far(nullptr, 4.0f);
        OZDrawObject same(nullptr, 3.0f);
        EXPECT_TRUE(first.SortsBefore(far));
        EXPECT_FALSE(far.SortsBefore(first));
        // Equal depths sort neither way, as a strict ordering needs; a stable sort then keeps
        // their order.
        EXPECT_FALSE(first.SortsBefore(same));
    }
    // Both objects have given back their references, leaving the creator's.
    EXPECT_EQ(state->GetRefCount(), 1);
    state->Release();
}

TEST(OZDrawObjectTest, DestroyingARegisteredObjectTellsItsOwnerOnce)
{
    RecordingOwner owner;
    OZDrawObject* object = new OZDrawObject();
    OZDrawObject* loose = new OZDrawObject();
    object->SetOwner(&owner);
    delete object;
    delete loose;
    // Only the object with an owner reports; the loose one is deleted without a call.
    ASSERT_EQ(owner.removed.size(), 1u);
    EXPECT_EQ(owner.removed[0], object);
}

} // namespace
