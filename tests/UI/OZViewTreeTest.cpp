/*
 * Builds small view trees by hand and checks how one change reaches the rest of the tree:
 * attaching, hiding, recolouring, deleting, moving or styling a view. Views that log their hooks
 * show the order of attach and detach; the other tests read the state back through parent links,
 * background quads, the draw and input managers, style lookups and transforms. Children belong to
 * the view they are added to, so the tests hand only roots to Keep or take them from MakeRoot.
 */
#include "Code/UI/OZView.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZIViewOwner.h"
#include "Code/UI/OZUIDrawBatch.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIVertex.h"
#include "tests/UI/OZUITestSupport.h"

#include <string>
#include <vector>

namespace {

using oztest::UITest;
using Log = std::vector<std::string>;

/// A view that writes its hooks into a shared log ("name:attached").
class HookView : public OZView {
public:
    HookView(const std::string& name, Log& log, const OZRect& frame = OZRect::Unit)
        : OZView(frame), mTag(name), mLog(log)
    {
    }
    void ApplyUIStyle(OZUIStyle* style) override
    {
        // A null set logs just "p:style", which is what the attach test expects; a set appends its
        // folder name after a second colon.
        mLog.push_back(mTag + ":style" + (style != nullptr ? ":" + style->GetFolderName() : ""));
    }
    void LayoutSubviews() override { mLog.push_back(mTag + ":layout"); }
    void CreateDrawObjects() override
    {
        mLog.push_back(mTag + ":draw");
        // The override only adds a log line, so the base must still run: the deletion test reads
        // the background quad of a view of this class.
        OZView::CreateDrawObjects();
    }
    void DestroyDrawObjects() override
    {
        mLog.push_back(mTag + ":undraw");
        OZView::DestroyDrawObjects();
    }
    void OnAttached() override { mLog.push_back(mTag + ":attached"); }
    void OnDetached() override { mLog.push_back(mTag + ":detached"); }

    std::string mTag;
    Log& mLog;
};

class OZViewTreeTest : public UITest {
protected:
    Log mLog;
};

TEST_F(OZViewTreeTest, AttachRunsItsStepsParentFirstAndDetachChildrenFirst)
{
    HookView* parent = Keep(new HookView("p", mLog, OZRect(0, 0, 100, 100)));
    parent->AddChild(new HookView("a", mLog));
    parent->AddChild(new HookView("b", mLog));
    parent->Attach();
    // With no set filed under "Default" yet, the style hook hears of none.
    EXPECT_EQ(mLog, (Log{"p:style", "p:layout", "p:draw", "a:style", "a:layout", "a:draw", "a:attached", "b:style",
                         "b:layout", "b:draw", "b:attached", "p:attached"}));
    mLog.clear();
    // Attaching an attached view must be a no-op; the cleared log would show any hook that ran
    // twice.
    parent->Attach();
    EXPECT_TRUE(mLog.empty());
    parent->Detach();
    // Each view loses its draw objects before it hears that it is detached, and the parent goes
    // last. Siblings keep their order, a before b, in both directions.
    EXPECT_EQ(mLog, (Log{"a:undraw", "a:detached", "b:undraw", "b:detached", "p:undraw", "p:detached"}));
    EXPECT_FALSE(parent->GetChildren()[0]->IsAttached());
}

TEST_F(OZViewTreeTest, HiddenViewsAreSkippedAndShowAgainOnlyUnderAnAttachedParent)
{
    OZView* parent = Keep(new OZView(OZRect(0, 0, 100, 100)));
    OZView* child = new OZView(OZRect::Unit);
    child->SetHidden(true);
    parent->AddChild(child);
    parent->Attach();
    EXPECT_FALSE(child->IsAttached());
    OZInputEvent back;
    back.mType = OZInputEvent::BackPressed;
    EXPECT_FALSE(child->HandleInputEvent(&back));

    parent->Detach();
    child->SetHidden(false);
    // Unhiding under a detached parent does not attach the view; it waits for the parent's next
    // Attach.
    EXPECT_FALSE(child->IsAttached());
    parent->Attach();
    EXPECT_TRUE(child->IsAttached());
    child->SetHidden(true);
    EXPECT_FALSE(child->IsAttached());
    child->SetHidden(false);
    EXPECT_TRUE(child->IsAttached());
}

TEST_F(OZViewTreeTest, TheBackgroundQuadFollowsTheColourAndTheAlphaOfTheAncestors)
{
    OZView* parent = Keep(new OZView(OZRect(10, 20, 100, 100)));
    OZView* child = new OZView(OZRect(5, 5, 50, 40));
    parent->AddChild(child);
    // Set while detached: nobody hears of it; the quad is made at the next attach.
    child->SetProperty(OZViewKey::BackgroundColor(), OZColor(200, 100, 50, 255));
    EXPECT_EQ(child->GetBackgroundDrawObject(), nullptr);
    child->SetAlpha(0.5f);
    parent->SetAlpha(0.5f);
    parent->Attach();
    OZUIDrawObject* quad = child->GetBackgroundDrawObject();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(parent->GetBackgroundDrawObject(), nullptr);
    OZUIVertex* v = quad->GetVertices();
    ASSERT_NE(v, nullptr);
    // The quad lies at the screen origin with the frame's size, at depth -1.
    EXPECT_EQ(v[0].x, 15.0f);
    EXPECT_EQ(v[0].y, 25.0f);
    // Vertex 3 is the corner opposite vertex 0. From the origin (10 + 5, 20 + 5) = (15, 25) the
    // frame's 50 x 40 leads to (65, 65).
    EXPECT_EQ(v[3].x, 65.0f);
    EXPECT_EQ(v[3].y, 65.0f);
    EXPECT_EQ(v[0].z, -1.0f);
    // 255 x 0.5 x 0.5, truncated.
    EXPECT_EQ(v[0].alpha, 63);
    // Red keeps its full 200: the views' alpha goes into the alpha channel alone and is not
    // multiplied into the colour.
    EXPECT_EQ(v[2].red, 200);

    // While attached, a new colour recolours the same quad.
    child->SetProperty(OZViewKey::BackgroundColor(), OZColor(1, 2, 3, 100));
    EXPECT_EQ(child->GetBackgroundDrawObject(), quad);
    v = quad->GetVertices();
    EXPECT_EQ(v[1].blue, 3);
    EXPECT_EQ(v[1].alpha, 25);
    // A parent made opaque makes the child's quad follow.
    parent->SetAlpha(1.0f);
    // 100 x 1.0 x 0.5: only the child's own alpha still dims it, and no call on the child was
    // needed.
    EXPECT_EQ(quad->GetVertices()[0].alpha, 50);
    // A view given a colour while attached makes its quad then.
    parent->SetProperty(OZViewKey::BackgroundColor(), OZColor(9, 9, 9, 255));
    EXPECT_NE(parent->GetBackgroundDrawObject(), nullptr);
}

TEST_F(OZViewTreeTest, AViewDeletedWhileAttachedDetachesFirstAndLeavesItsParent)
{
    OZView* root = MakeRoot();
    OZView* child = new HookView("c", mLog, OZRect(0, 0, 10, 10));
    child->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 0, 0, 255));
    root->AddChild(child);
    // The root is already attached, so AddChild attached the child and made its quad. The batch is
    // fetched now because the child can't be asked after its deletion.
    OZUIDrawBatch* batch = child->GetBackgroundDrawObject()->GetBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetObjectCount(), 1u);
    mLog.clear();
    delete child;
    // The base's detach ran (the subclass is gone by then) and the quad went with it.
    EXPECT_TRUE(root->GetChildren().IsEmpty());
    // The batch outlives its last object and stays with the manager, empty, until
    // RemoveEmptyBatches drops it.
    EXPECT_EQ(batch->GetObjectCount(), 0u);
    EXPECT_TRUE(batch->IsEmpty());
    mpDrawMgr->RemoveEmptyBatches(true);
    EXPECT_TRUE(mpDrawMgr->GetBatches().IsEmpty());
    EXPECT_TRUE(mpDrawMgr->GetTransparentObjects().IsEmpty());
}

TEST_F(OZViewTreeTest, AddChildRefusesAChildThatHasAParent)
{
    oztest::LogCapture log;
    OZView* first = Keep(new OZView(OZRect::Unit));
    OZView* second = Keep(new OZView(OZRect::Unit));
    OZView* child = new OZView(OZRect::Unit);
    first->AddChild(child);
    // Three refusals follow: a child that has a parent, the view itself and null. Each logs one
    // line, which makes the 3 checked below.
    second->AddChild(child);
    second->AddChild(second);
    second->AddChild(nullptr);
    EXPECT_EQ(child->GetParent(), first);
    EXPECT_TRUE(second->GetChildren().IsEmpty());
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(OZViewTreeTest, RemovingAViewThatHoldsTheCaptureClearsTheFirstResponder)
{
    struct Capturing : OZView {
        bool CanBecomeFirstResponder() override { return true; }
    };
    OZView* root = MakeRoot();
    OZView* holder = new OZView(OZRect(0, 0, 50, 50));
    Capturing* grandchild = new Capturing;
    holder->AddChild(grandchild);
    root->AddChild(holder);
    ASSERT_TRUE(mpInputMgr->SetFirstResponder(grandchild));
    // The holder is removed, not the responder itself, so the removal has to give up a role held
    // deeper in the subtree.
    holder->RemoveFromParent();
    EXPECT_EQ(mpInputMgr->GetFirstResponder(), nullptr);
    EXPECT_EQ(holder->GetParent(), nullptr);
    EXPECT_FALSE(grandchild->IsAttached());
    // A view deleted while it holds the role gives it up too.
    ASSERT_TRUE(mpInputMgr->SetFirstResponder(grandchild));
    delete holder;
    EXPECT_EQ(mpInputMgr->GetFirstResponder(), nullptr);
}

TEST_F(OZViewTreeTest, FindChildByNameSearchesDepthFirst)
{
    OZView* root = Keep(new OZView(OZRect::Unit));
    root->SetName("Root");
    OZView* a = new OZView(OZRect::Unit);
    a->SetName("A");
    OZView* deep = new OZView(OZRect::Unit);
    deep->SetName("Twin");
    a->AddChild(deep);
    OZView* b = new OZView(OZRect::Unit);
    b->SetName("Twin");
    root->AddChild(a);
    root->AddChild(b);
    EXPECT_EQ(root->FindChildByName("Root"), root);
    // The walk goes Root, A, A's "Twin", then the root's own "Twin"; a breadth-first search would
    // return b instead. The view asked counts too, as "Root" shows.
    EXPECT_EQ(root->FindChildByName("Twin"), deep);
    EXPECT_EQ(root->FindChildByName("Nobody"), nullptr);
}

/// A controller stand-in that owns a root view.
class Owner : public OZResponder, public OZIViewOwner {
public:
    OZResponder* GetOwnerResponder() override { return this; }
    const OZHashKey& GetUIStyleKey() const override { return mKey; }
    // "None" means the owner names no set, so the lookup goes on up the tree until the test gives
    // it a key.
    OZHashKey mKey = OZStyleName::None();
};

TEST_F(OZViewTreeTest, StyleSetsResolveUpTheTreeAndThroughControllers)
{
    OZUIStyle* fallback = mpStyleMgr->AddStyle(new OZUIStyle("Fallback"), OZStyleName::Default());
    OZUIStyle* special = mpStyleMgr->AddStyle(new OZUIStyle("Special"), OZHashKey("Special"));
    OZView* root = Keep(new OZView(OZRect::Unit));
    OZView* middle = new OZView(OZRect::Unit);
    OZView* leaf = new OZView(OZRect::Unit);
    middle->AddChild(leaf);
    root->AddChild(middle);
    // Every key "None": "Default".
    EXPECT_EQ(OZView::ResolveUIStyle(leaf), fallback);
    Owner owner;
    middle->SetController(&owner);
    EXPECT_EQ(OZView::ResolveUIStyle(leaf), fallback);
    owner.mKey = OZHashKey("Special");
    EXPECT_EQ(OZView::ResolveUIStyle(leaf), special);
    // A view's own key goes before its controller's.
    middle->SetStyleSetKey(OZStyleName::System());
    EXPECT_EQ(OZView::ResolveUIStyle(leaf), mpStyleMgr->GetStyle(OZStyleName::System()));
    // "None" as a key of the manager asks for "Default".
    EXPECT_EQ(mpStyleMgr->GetStyle(OZStyleName::None()), fallback);
    // An unknown key gives null rather than the default set, so callers must be ready for it.
    EXPECT_EQ(mpStyleMgr->GetStyle(OZHashKey("Unknown")), nullptr);
}

TEST_F(OZViewTreeTest, TheResponderChainGoesToTheControllerThenTheParent)
{
    OZView* root = Keep(new OZView(OZRect::Unit));
    OZView* child = new OZView(OZRect::Unit);
    root->AddChild(child);
    EXPECT_EQ(child->GetNextResponder(), root);
    Owner owner;
    child->SetController(&owner);
    EXPECT_EQ(child->GetNextResponder(), &owner);

    // The using-declaration makes the inherited root view pointer public, so the test can set it
    // directly.
    struct TestGame : OZGame {
        using OZGame::mpRootView;
    } game;
    game.mpRootView = root;
    struct Mode : OZGameMode {};
    Mode* mode = new Mode;
    game.GetModeMgr()->AddMode(mode, 0);
    game.GetModeMgr()->RequestMode(0);
    // The root has neither controller nor parent, so the tree's part of the chain ends here; as
    // the game's root view it passes on to the game mode.
    EXPECT_EQ(root->GetNextResponder(), game.GetGameMode(OZGameModeMgr::NoRequest));
    // The game is destroyed at the end of the test, so it first lets go of the root view, which
    // was handed to Keep.
    game.mpRootView = nullptr;
}

TEST_F(OZViewTreeTest, CoordinatesAndHitTestsFollowFramesAndTransforms)
{
    OZView* root = Keep(new OZView(OZRect(100, 50, 300, 300)));
    OZView* child = new OZView(OZRect(10, 20, 40, 30));
    root->AddChild(child);
    root->Attach();
    EXPECT_EQ(child->GetScreenOrigin(), OZVector2(110, 70));
    EXPECT_EQ(child->ConvertFromScreen(OZVector2(115, 75), true), OZVector2(5, 5));
    EXPECT_EQ(child->ConvertToScreen(OZVector2(5, 5), true), OZVector2(115, 75));
    // Bounds included, and a margin widens the test.
    EXPECT_TRUE(child->HitTest(OZVector2(110, 70), 0.0f));
    // The far corner, 110 + 40 and 70 + 30, still counts as inside; with a margin of 10 the limit
    // moves to (160, 110).
    EXPECT_TRUE(child->HitTest(OZVector2(150, 100), 0.0f));
    EXPECT_FALSE(child->HitTest(OZVector2(151, 100), 0.0f));
    EXPECT_TRUE(child->HitTest(OZVector2(160, 110), 10.0f));
    EXPECT_FALSE(child->HitTest(OZVector2(161, 110), 10.0f));

    // A translation of the parent's transform moves what the child's test sees.
    root->SetPosition(OZVector2(100, 0));
    // The child has no transform of its own and so draws through the root's. Moved by (100, 0),
    // its area runs from (210, 70) to (250, 100), and the old corner (150, 100) now misses.
    EXPECT_EQ(child->GetDrawTransform(), root->GetTransform());
    EXPECT_TRUE(child->HitTest(OZVector2(250, 100), 0.0f));
    EXPECT_FALSE(child->HitTest(OZVector2(150, 100), 0.0f));
    // A child with its own transform hangs it under the parent's.
    child->SetUniformScale(1.0f);
    EXPECT_EQ(child->GetDrawTransform(), child->GetTransform());
    EXPECT_EQ(child->GetTransform()->GetParent(), root->GetTransform());
    // The view turns by the negated angle.
    child->SetRotation(OZAngle(90.0f, OZAngle::Degrees));
    EXPECT_FLOAT_EQ(child->GetTransform()->GetRotation().GetDegrees(), -90.0f);
}

TEST_F(OZViewTreeTest, AParentTransformChangeTellsTheChildTransformsTheirWorldIsStale)
{
    OZView* root = Keep(new OZView(OZRect(0, 0, 100, 100)));
    OZView* middle = new OZView(OZRect::Unit);
    OZView* leaf = new OZView(OZRect::Unit);
    middle->AddChild(leaf);
    root->AddChild(middle);
    root->Attach();
    root->GetOrCreateTransform();
    leaf->GetOrCreateTransform();
    // Hang the leaf's transform under the root's (through the middle, which has none).
    ASSERT_EQ(leaf->GetDrawTransform(), leaf->GetTransform());
    ASSERT_EQ(leaf->GetTransform()->GetParent(), root->GetTransform());
    // Reading the world position before the move matters: a result kept from this first call would
    // come back as (0, 0) below if the root's change were not passed down through the middle view,
    // which has no transform.
    OZVector2 before = leaf->GetTransform()->LocalToWorld(OZVector2(0, 0));
    EXPECT_EQ(before, OZVector2(0, 0));
    root->SetPosition(OZVector2(7, 3));
    EXPECT_EQ(leaf->GetTransform()->LocalToWorld(OZVector2(0, 0)), OZVector2(7, 3));
}

} // namespace
