/*
 * Checks which objects a manager draws or prepares and in what order, using a log of names instead
 * of a renderer. Each test registers objects through the fixture, which keeps ownership while the
 * manager holds plain pointers, then calls Render or PrepareDraw and compares the shared log with
 * the expected sequence. The later tests remove or destroy objects, children and managers at
 * awkward moments, including from inside a draw, to pin down that neither side keeps a pointer to
 * something gone.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZBaseDrawMgr.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Draw order without a renderer: the manager's passes, layers and children, with
// objects that write their names into a log when drawn or prepared.

namespace {

using Log = std::vector<std::string>;

class NamedObject : public OZDrawObject {
public:
    // The null state makes the object keep its own depth and layer keys instead of sharing a
    // state's. A new object starts in "Default", so the keys are cleared first; otherwise an
    // object meant for "Front" alone would also be drawn by the default layer.
    NamedObject(Log& log, std::string name, bool opaque, float depth, std::vector<std::string> layers = {"Default"})
        : OZDrawObject(nullptr, depth), mLog(log), mName(std::move(name))
    {
        SetOpaque(opaque);
        mLayerKeys.Clear();
        for (const std::string& layer : layers) {
            mLayerKeys.Insert(OZHashKey(layer.c_str()));
        }
    }
    // The name is logged before the hook runs because the hook may delete this very object. No
    // member is read after the hook returns, and that must stay so.
    void Draw() override
    {
        mLog.push_back(mName);
        if (mOnDraw) {
            mOnDraw();
        }
    }
    void PrepareDraw() override { mLog.push_back("prep " + mName); }
    const std::string& GetName() const { return mName; }

    // Empty unless a test sets it; lets a test change the manager's lists in the middle of a
    // render.
    std::function<void()> mOnDraw;

private:
    Log& mLog;
    std::string mName;
};

class OZDrawManagerTest : public ::testing::Test {
protected:
    // The object's index in mObjects is the number of Add calls before it, whichever manager it
    // went to. Tests use these indices to delete particular objects. The returned pointer is not
    // owning.
    NamedObject* Add(OZBaseDrawMgr& mgr, const std::string& name, bool opaque, float depth,
                     std::vector<std::string> layers = {"Default"})
    {
        mObjects.emplace_back(new NamedObject(mLog, name, opaque, depth, std::move(layers)));
        mgr.AddDrawObject(mObjects.back().get());
        return mObjects.back().get();
    }

    Log mLog;
    // Declared after the manager of each test, so destroyed before it.
    std::vector<std::unique_ptr<NamedObject>> mObjects;
};

TEST_F(OZDrawManagerTest, OpaqueObjectsDrawFirstThenTransparentOnesByDepthKeepingEqualDepthsInOrder)
{
    OZDrawMgr mgr;
    Add(mgr, "t5a", false, 5.0f);
    Add(mgr, "o9", true, 9.0f);
    Add(mgr, "t1", false, 1.0f);
    Add(mgr, "o0", true, 0.0f);
    Add(mgr, "t5b", false, 5.0f);
    // The opaque flag at registration decides which list an object joins: o9 and o0 here, the
    // three t objects in the other.
    EXPECT_EQ(mgr.GetOpaqueObjects().Size(), 2u);
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 3u);
    mgr.Render(-1);
    // Opaque in registration order, whatever the depths.
    EXPECT_EQ(mLog, (Log{"o9", "o0", "t1", "t5a", "t5b"}));
    for (auto& object : mObjects) {
        EXPECT_EQ(object->GetOwner(), &mgr);
    }
}

TEST_F(OZDrawManagerTest, EqualDepthsKeepRegistrationOrderInLongLists)
{
    // Sixty transparent objects at three depths, registered interleaved. An
    // unstable sort keeps the order of short ranges (16 or fewer elements are
    // sorted by insertion), so only a long list tells a stable sort from one.
    OZDrawMgr mgr;
    std::vector<NamedObject*> objects;
    for (int i = 0; i < 60; ++i) {
        // Since 7 % 3 is 1, the depths run 0, 1, 2, 0, 1, 2 and so on, which gives twenty objects
        // at each depth with no two neighbours equal.
        const int depth = (i * 7) % 3;
        objects.push_back(Add(mgr, "d" + std::to_string(depth) + "#" + std::to_string(i), false, float(depth)));
    }
    // Reads the depths at the time of the call, so the same function also gives the right order
    // after depths change. Comparing floats with == holds because the depths are small whole
    // numbers.
    auto expected = [&objects] {
        Log order;
        for (float depth : {0.0f, 1.0f, 2.0f}) {
            for (NamedObject* object : objects) {
                if (object->GetDepth() == depth) {
                    order.push_back(object->GetName());
                }
            }
        }
        return order;
    };
    mgr.Render(-1);
    EXPECT_EQ(mLog, expected());

    // Every frame sorts afresh from registration order, not from the last frame's.
    objects[1]->SetDepth(0.0f);
    objects[58]->SetDepth(0.0f);
    mLog.clear();
    // Objects 1 and 58 both moved from depth 1 to 0. Sorted from registration order, 1 comes
    // between 0 and 3; a stable sort of the last frame's order would have put it behind 57
    // instead.
    mgr.Render(-1);
    EXPECT_EQ(mLog, expected());
}

TEST_F(OZDrawManagerTest, LayersDrawInTheOrderAddedThenTheDefaultLayerAndObjectsOnlyInTheirLayers)
{
    OZDrawMgr mgr;
    // The manager takes over the layers; they go when it does, so the test never deletes them.
    mgr.AddDrawLayer(new OZDrawLayer("Back", nullptr));
    mgr.AddDrawLayer(new OZDrawLayer("Front", nullptr));
    Add(mgr, "default", false, 0.0f);
    Add(mgr, "front", false, 0.0f, {"Front"});
    Add(mgr, "back", true, 0.0f, {"Back"});
    Add(mgr, "both", false, 0.0f, {"Back", "Front"});
    Add(mgr, "nowhere", true, 0.0f, {"Unused"});
    mgr.Render(-1);
    // "both" appears twice because each of its two layers draws it once, behind the object that
    // comes first there. "nowhere" has a key that matches no layer and is left out.
    EXPECT_EQ(mLog, (Log{"back", "both", "front", "both", "default"}));

    // The default layer can be found by name although it was never added by the test, and an
    // unknown name gives null.
    EXPECT_EQ(mgr.FindDrawLayer("Default"), mgr.GetDefaultLayer());
    EXPECT_EQ(mgr.FindDrawLayer("Front"), mgr.GetLayers()[1]);
    EXPECT_EQ(mgr.FindDrawLayer("Missing"), nullptr);
}

TEST_F(OZDrawManagerTest, DirectVisibleChildrenDrawFirstInTheParentsLayersButNotGrandchildren)
{
    OZDrawMgr mgr;
    OZDrawMgr* child = mgr.CreateChildDrawMgr(0.0f);
    OZDrawMgr* hidden = mgr.CreateChildDrawMgr(0.0f);
    OZDrawMgr* grandchild = child->CreateChildDrawMgr(0.0f);
    hidden->SetVisible(false);
    EXPECT_EQ(child->GetOwner(), &mgr);
    // A child manager has its parent as owner, but is kept apart from the parent's opaque and
    // transparent lists.
    EXPECT_TRUE(mgr.GetOpaqueObjects().IsEmpty());
    EXPECT_TRUE(mgr.GetTransparentObjects().IsEmpty());

    Add(mgr, "own t5", false, 5.0f);
    Add(mgr, "own o", true, 0.0f);
    Add(*child, "child t5", false, 5.0f);
    Add(*child, "child o", true, 0.0f);
    Add(*child, "child t2", false, 2.0f);
    Add(*hidden, "hidden", true, 0.0f);
    Add(*grandchild, "grandchild", true, 0.0f);
    NamedObject* invisible = Add(mgr, "invisible", false, 0.0f);
    invisible->SetVisible(false);
    mgr.Render(-1);
    // Opaque objects of parent and child all come before the transparent ones. Within a pass the
    // child wins ties: "child t5" precedes "own t5" although the parent's was registered first.
    // The grandchild is missing because only one level of children is followed.
    EXPECT_EQ(mLog, (Log{"child o", "own o", "child t2", "child t5", "own t5"}));

    mLog.clear();
    // Preparing must select and order objects just as drawing does, leaving out the same hidden
    // ones.
    mgr.PrepareDraw();
    EXPECT_EQ(mLog, (Log{"prep child o", "prep own o", "prep child t2", "prep child t5", "prep own t5"}));
    // Destroys the objects while their managers still exist, so each one takes itself off its
    // manager's list.
    mObjects.clear();
}

TEST_F(OZDrawManagerTest, PrepareLayerSkipsObjectsOutsideTheLayerAndCountsTheRest)
{
    OZDrawMgr mgr;
    OZDrawLayer* layer = new OZDrawLayer("Hud", nullptr);
    mgr.AddDrawLayer(layer);
    Add(mgr, "a", true, 0.0f, {"Hud"});
    Add(mgr, "b", false, 0.0f);
    Add(mgr, "c", false, 0.0f, {"Hud"});
    // "b" is only in "Default", so two of the three objects are prepared and counted. A null layer
    // counts none.
    EXPECT_EQ(mgr.PrepareLayer(layer), 2);
    EXPECT_EQ(mLog, (Log{"prep a", "prep c"}));
    EXPECT_EQ(mgr.PrepareLayer(nullptr), 0);
}

TEST_F(OZDrawManagerTest, AnObjectRemovedOrDeletedWhileTheManagerDrawsIsNotDrawnAfterwards)
{
    OZDrawMgr mgr;
    OZDrawMgr* child = mgr.CreateChildDrawMgr(0.0f);
    NamedObject* first = Add(mgr, "first", true, 0.0f);
    Add(mgr, "second", true, 0.0f);
    Add(mgr, "t1", false, 1.0f);
    Add(*child, "child t2", false, 2.0f);
    Add(mgr, "t3", false, 3.0f);
    // Runs during the opaque pass, while later entries are still waiting. Resetting a slot leaves
    // it empty rather than erasing it, so the indices keep their meaning: 1 is "second", 3 is
    // "child t2" and 4 is "t3", which is only unregistered and stays alive.
    first->mOnDraw = [&] {
        // Deletes a later opaque object, a transparent one of the child and one of its own.
        mObjects[1].reset();
        mObjects[3].reset();
        mgr.RemoveDrawObject(mObjects[4].get());
    };
    mgr.Render(-1);
    EXPECT_EQ(mLog, (Log{"first", "t1"}));
    // "first" is the opaque object left and "t1" the transparent one; the removals have really
    // shortened the lists, not just been skipped in this render.
    EXPECT_EQ(mgr.GetOpaqueObjects().Size(), 1u);
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 1u);
    EXPECT_TRUE(child->GetTransparentObjects().IsEmpty());
    EXPECT_EQ(mObjects[4]->GetOwner(), nullptr);

    // An object deleting itself while drawn.
    mLog.clear();
    // Replaces the earlier hook, which would otherwise run again. The manager must go on to "t1"
    // without touching the object whose Draw it has just called.
    first->mOnDraw = [&] { mObjects[0].reset(); };
    mgr.Render(-1);
    EXPECT_EQ(mLog, (Log{"first", "t1"}));
    EXPECT_TRUE(mgr.GetOpaqueObjects().IsEmpty());
}

TEST_F(OZDrawManagerTest, RemovingAnUnregisteredObjectOnlyClearsItsOwner)
{
    OZDrawMgr mgr;
    OZDrawMgr other;
    NamedObject* object = Add(mgr, "a", false, 0.0f);
    // A manager that does not hold the object leaves its owner alone; clearing it here would stop
    // the object from telling the real manager when it is destroyed.
    other.RemoveDrawObject(object);
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 1u);
    EXPECT_EQ(object->GetOwner(), &mgr);
    mgr.RemoveDrawObject(object);
    EXPECT_TRUE(mgr.GetTransparentObjects().IsEmpty());
    EXPECT_EQ(object->GetOwner(), nullptr);
    // Removing twice, removing null and adding null all leave the list as it was.
    mgr.RemoveDrawObject(object);
    mgr.RemoveDrawObject(nullptr);
    mgr.AddDrawObject(nullptr);
    EXPECT_TRUE(mgr.GetTransparentObjects().IsEmpty());
}

TEST_F(OZDrawManagerTest, AnObjectWhoseOpaqueFlagChangedWhileRegisteredIsStillForgotten)
{
    OZDrawMgr mgr;
    {
        NamedObject object(mLog, "flipped", true, 0.0f);
        mgr.AddDrawObject(&object);
        // The object sits in the opaque list but now says it is transparent. Removal that searched
        // only the list matching the current flag would miss it and leave a dangling pointer for
        // the Render below.
        object.SetOpaque(false);
    }
    EXPECT_TRUE(mgr.GetOpaqueObjects().IsEmpty());
    mgr.Render(-1);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(OZDrawManagerTest, ObjectsOutlivingTheirManagerAreForgottenAndChildrenDeletedElsewhereLeaveTheList)
{
    auto mgr = std::make_unique<OZDrawMgr>("Scene", 0.0f);
    EXPECT_EQ(mgr->GetName(), "Scene");
    NamedObject* object = Add(*mgr, "a", true, 0.0f);
    OZDrawMgr* child = mgr->CreateChildDrawMgr(0.0f);
    // A child deleted directly must leave its parent's list, or the parent would delete it a
    // second time. The next child is left for the parent to delete.
    delete child;
    EXPECT_TRUE(mgr->GetChildMgrs().IsEmpty());
    mgr->CreateChildDrawMgr(0.0f);
    mgr.reset();
    // The dying manager clears the owner, so destroying the object afterwards does not call into a
    // manager that is gone.
    EXPECT_EQ(object->GetOwner(), nullptr);
    mObjects.clear();
}

} // namespace
