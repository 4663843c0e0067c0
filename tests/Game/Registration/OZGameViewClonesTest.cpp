// The game's view classes copied through the running game's view factory: each
// is made, dressed with values and a child, attached and drawn, cloned, the copy
// changed and the source checked; then the source goes first and the copy lives
// and draws on its own, under the sanitizers. Views built from view infos check
// that the copy's links to named children never lead into the source's tree.

#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Play/OZScoringReport.h"
#include "Game/Play/OZTouchView.h"
#include "Game/Menus/OZAnimCell.h"
#include "Game/Menus/OZAssetIcon.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleButton.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

/// True when `view` is `root` or lies in its tree.
bool InTree(const OZView* root, const OZView* view)
{
    // The walk starts at `view` itself, so a root counts as part of its own tree, and a null
    // `view` ends the loop at once with false. It climbs parent links and compares addresses, so
    // an equal view elsewhere does not match, nor does a view that was detached from `root`.
    for (const OZView* at = view; at != nullptr; at = at->GetParent()) {
        if (at == root) {
            return true;
        }
    }
    return false;
}

// Shared access to the running game for the tests below. Both helpers go through the game object,
// so each test that uses them calls Start() first; the counterpart test works on plain views and
// needs neither.
class OZGameViewClonesTest : public oztest::FrontEndTest {
protected:
    OZTypedFactory<OZView>::Creator* Creator(const char* name) const
    {
        // The class name is hashed to the key the factory is searched by. Each name the other
        // tests look up is also in the list of the first test, which asserts that its creator
        // exists; the others use the result without a check.
        return mpGame->GetViewFactory()->FindCreator(OZHashKey(name));
    }
    OZView* Layer() const { return mpGame->GetScreenLayerView(); }
};

TEST_F(OZGameViewClonesTest, EveryGameViewIsCopiedWithItsValuesAndPartsOfItsOwn)
{
    Start();
    const char* const classes[] = {"OZLevelCell",  "OZAnimCell",         "OZAssetIcon",
                                   "OZPlayerCell", "OZMPLevelButton",    "OZZubbleButton",
                                   "OZTouchView",  "OZCollectionReport", "OZScoringReport"};
    // The two-player HUD makes its touch views itself (data never names the
    // class), so its creator is taken directly.
    const OZTypedFactory<OZView>::TypedCreator<OZTouchView> touchViews;
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        // The names are compared as a std::string because two `const char*` would be compared by
        // address. OZTouchView gets the local creator, which outlives the loop, and each other
        // name must be found in the factory.
        const OZTypedFactory<OZView>::Creator* creator =
            std::string(name) == "OZTouchView" ? &touchViews : Creator(name);
        ASSERT_NE(creator, nullptr) << "registered";
        OZView* source = creator->Create();
        ASSERT_NE(source, nullptr);
        // Counted before `extra` is added and before a frame has run, so this is what the class
        // builds for itself on creation. The copy must have just as many: a class that starts with
        // 0 children yields a copy with 0, although the source has been given `extra` by then.
        const size_t ownChildren = source->GetChildren().Size();
        source->SetName("Source");
        source->SetFrame(OZRect(8, 8, 48, 32));
        source->SetProperty(OZViewKey::BackgroundColor(), OZColor(10, 20, 30, 255));
        // 0.75 and the 0.5 used further down are exact in binary floating point, so the alpha can
        // be compared with plain equality.
        source->SetAlpha(0.75f);
        source->SetPosition(OZVector2(3, 4));
        OZView* extra = new OZView(OZRect(0, 0, 4, 4));
        source->AddChild(extra);
        Layer()->AddChild(source);
        Frame();
        // A second count, this time with `extra` and after a frame, to show later that changing
        // the copy neither adds children to the source nor takes them away. It must not be mixed
        // up with `ownChildren`, the measure for the copy.
        const size_t sourceChildren = source->GetChildren().Size();

        OZView* copy = creator->Clone(source);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, source);
        // typeid of a dereferenced polymorphic pointer gives the dynamic type, so a copy made as a
        // plain OZView or another base class fails here. The static_casts on cloned views in the
        // later tests rely on this.
        EXPECT_EQ(typeid(*copy), typeid(*source));
        EXPECT_FALSE(copy->IsAttached());
        EXPECT_FALSE(Layer()->GetChildren().Contains(copy)) << "in no view tree";
        EXPECT_EQ(copy->GetName(), "Source");
        EXPECT_EQ(copy->GetStoredFrame(), OZRect(8, 8, 48, 32));
        EXPECT_EQ(copy->GetAlpha(), 0.75f);
        EXPECT_EQ(copy->GetCurrentAnimation(), nullptr);
        OZColor color;
        ASSERT_TRUE(copy->GetColorProperty(OZViewKey::BackgroundColor(), color));
        EXPECT_EQ(color, OZColor(10, 20, 30, 255));
        // These compare addresses, not contents: the color is equal, but the property and the
        // transform must be separate objects, or a change to the copy would show through in the
        // source.
        EXPECT_NE(copy->FindProperty(OZViewKey::BackgroundColor()), source->FindProperty(OZViewKey::BackgroundColor()));
        EXPECT_NE(copy->GetTransform(), source->GetTransform());
        EXPECT_EQ(copy->GetChildren().Size(), ownChildren);
        // The count alone would also pass if the copy listed the source's own children, so each
        // child is followed up its parent links to prove that it does not hang under the source.
        for (OZView* child : copy->GetChildren()) {
            EXPECT_FALSE(InTree(source, child)) << "a child of its own";
        }

        // Changing the copy leaves the source as it was.
        copy->SetName("Clone");
        copy->SetFrame(OZRect(1, 1, 2, 2));
        copy->SetProperty(OZViewKey::BackgroundColor(), OZColor(200, 0, 0, 255));
        copy->SetAlpha(0.5f);
        EXPECT_EQ(source->GetName(), "Source");
        EXPECT_EQ(source->GetStoredFrame(), OZRect(8, 8, 48, 32));
        ASSERT_TRUE(source->GetColorProperty(OZViewKey::BackgroundColor(), color));
        EXPECT_EQ(color, OZColor(10, 20, 30, 255));
        EXPECT_EQ(source->GetAlpha(), 0.75f);
        EXPECT_EQ(source->GetChildren().Size(), sourceChildren);
        EXPECT_TRUE(InTree(source, extra));
        // Draws the source, which is still attached, after the changes to the detached copy, so
        // that damage done to shared state would show while both exist.
        Frame();

        // The source goes first; the copy then lives and draws on its own.
        source->RemoveFromParent();
        // The source is taken out of the layer first, so the layer does not draw a deleted view,
        // and the pending trees are deleted before the copy is attached. A link the copy still had
        // into the source would then point at freed memory during the next frames, where the
        // sanitizers can report it.
        creator->Destroy(source);
        OZView::DeletePendingTrees();
        Layer()->AddChild(copy);
        Frames(2);
        EXPECT_EQ(copy->GetName(), "Clone");
        copy->RemoveFromParent();
        // The copy goes back to the creator that cloned it, after being detached, so each pass of
        // the loop leaves the layer as it found it.
        creator->Destroy(copy);
        OZView::DeletePendingTrees();
        Frame();
    }
}

TEST_F(OZGameViewClonesTest, CopiesOfViewsBuiltFromDataTakeTheirValuesButNoneOfTheSourcesChildren)
{
    // Written before Start(), so the file is in place when the game comes up. The cell has a child
    // named BG, which gives it a link that a careless copy would take over, and the three keys are
    // the names the views are found by below.
    oztest::WriteFile(mDir / "Data/Info/Views/TestCloneViews.json", R"({
        "TestCloneViews": {"Class": "OZView", "LayoutFrame": [0, 0, 568, 320], "Children": [
            {"Key": "Cell", "Class": "OZAnimCell", "LayoutFrame": [0, 0, 100, 100], "LayoutParentSize": [568, 320],
             "Children": [{"Key": "BG", "Class": "OZImageView", "Image": "UI/LevelSelectActive",
                           "LayoutFrame": [0, 0, 100, 100], "LayoutParentSize": [100, 100]}]},
            {"Key": "W1L1Pickup0", "Class": "OZAssetIcon", "LayoutFrame": [100, 0, 50, 50], "LayoutParentSize": [568, 320]},
            {"Key": "Zubble", "Class": "OZZubbleButton", "LayoutFrame": [200, 0, 100, 100], "LayoutParentSize": [568, 320]}
        ]}})");
    Start();
    // Marked before the views are created, so that the icon keyed W1L1Pickup0 reports itself as
    // collected and the clone has a true flag to carry over.
    static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(101))->SetPickupCollected(0);
    OZView* root = gpViewMgr->CreateView("TestCloneViews");
    ASSERT_NE(root, nullptr);
    Layer()->AddChild(root);
    Frames(2);

    OZAnimCell* cell = OZFindMenuView<OZAnimCell>(root, "Cell");
    ASSERT_TRUE(cell != nullptr && cell->GetBG() != nullptr);
    // The copy is not put into any view tree in this test, so the unique_ptr is its one owner and
    // frees it.
    std::unique_ptr<OZAnimCell> cellCopy(static_cast<OZAnimCell*>(Creator("OZAnimCell")->Clone(cell)));
    ASSERT_NE(cellCopy, nullptr);
    // The source's link was just asserted to be set, so null here shows that the pointer was not
    // simply copied. The copy has no BG child that it could point to instead.
    EXPECT_EQ(cellCopy->GetBG(), nullptr) << "its own counterpart or none, never the source's";

    OZAssetIcon* icon = OZFindMenuView<OZAssetIcon>(root, "W1L1Pickup0");
    ASSERT_TRUE(icon != nullptr && icon->GetImage() != nullptr);
    ASSERT_TRUE(icon->IsCollected());
    std::unique_ptr<OZAssetIcon> iconCopy(static_cast<OZAssetIcon*>(Creator("OZAssetIcon")->Clone(icon)));
    ASSERT_NE(iconCopy, nullptr);
    EXPECT_TRUE(iconCopy->IsCollected());
    // Two results are allowed: no image at all, or an image outside the icon's tree. Just a
    // pointer to the source's image fails.
    EXPECT_TRUE(iconCopy->GetImage() == nullptr || !InTree(icon, iconCopy->GetImage()));

    OZZubbleButton* button = OZFindMenuView<OZZubbleButton>(root, "Zubble");
    ASSERT_NE(button, nullptr);
    // Lets the button run for a while before it is cloned, so the value compared is one taken in
    // the middle of its run.
    Frames(10);
    const float timer = button->GetWobbleTimer();
    std::unique_ptr<OZZubbleButton> buttonCopy(static_cast<OZZubbleButton*>(Creator("OZZubbleButton")->Clone(button)));
    ASSERT_NE(buttonCopy, nullptr);
    EXPECT_EQ(buttonCopy->GetWobbleTimer(), timer);
    Frames(10);
    EXPECT_EQ(buttonCopy->GetWobbleTimer(), timer) << "the copy listens to nothing";
    // The source's timer has to drop while the copy's stands still, which proves that the frames
    // did advance something. This holds as long as the timer is not raised above the saved value
    // again within these ten frames.
    EXPECT_LT(button->GetWobbleTimer(), timer);

    // The copies go first; the sources stay whole and draw on.
    cellCopy.reset();
    iconCopy.reset();
    buttonCopy.reset();
    Frames(2);
    EXPECT_NE(cell->GetBG(), nullptr);
    // The parent link is checked besides the pointer, since deleting the copy must not have pulled
    // the image out of the source's tree.
    EXPECT_EQ(icon->GetImage()->GetParent(), icon);
    // The root is still attached to the layer when it is deleted; the frame after it shows that
    // the layer can be drawn without it.
    OZView::DeleteTree(root);
    Frame();
}

TEST_F(OZGameViewClonesTest, ReportCopiesKeepListsAndATextureReferenceOfTheirOwnWhicheverGoesFirst)
{
    Start();
    OZLevelInfo* level = static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(101));
    ASSERT_NE(level, nullptr);
    level->SetLevelPassed(true);
    level->SetObjectiveComplete(1); // the first objective; the others fail
    const size_t objectives = level->GetObjectives().Size();
    // Two ways of counting meet here: SetObjectiveComplete(1) concerns the first objective, while
    // index 1 in RevealObjective() and GetStampViews() is the second. That one has failed and gets
    // the failed stamp, so the level needs at least two.
    ASSERT_GE(objectives, 2u);

    // Each pass builds new reports and new copies, because the order of deletion under test uses
    // them up. The level's state set above serves both passes.
    for (const bool copyFirst : {true, false}) {
        SCOPED_TRACE(copyFirst ? "the copy goes first" : "the source goes first");
        OZCollectionReport* card = dynamic_cast<OZCollectionReport*>(gpViewMgr->CreateView("CollectionReport"));
        OZScoringReport* sheet = dynamic_cast<OZScoringReport*>(gpViewMgr->CreateView("ScoringReport"));
        ASSERT_TRUE(card != nullptr && sheet != nullptr);
        Layer()->AddChild(card);
        Layer()->AddChild(sheet);
        Frames(2);
        card->ShowLevel(level, true);
        sheet->Fill(level);
        ASSERT_NE(card->GetForm(), nullptr);
        ASSERT_NE(sheet->GetTotalScore(), nullptr);
        // The lists must be filled before cloning, or the checks on the copy's lists would have
        // nothing to find. There is one stamp view for each objective, so index 1 is valid later.
        ASSERT_EQ(card->GetMedalViews().Size(), 3u);
        ASSERT_EQ(card->GetStampViews().Size(), objectives);
        // These are copies of the lists, not references. A reference would follow the card's own
        // list, and the comparison after the change would compare that list with itself.
        const OZArray<OZImageView*> medals = card->GetMedalViews();
        const OZArray<OZImageView*> assets = card->GetAssetViews();
        const OZArray<OZImageView*> stamps = card->GetStampViews();
        OZTexture* failed = card->GetFailedStamp();
        ASSERT_NE(failed, nullptr);
        // Read just before cloning as the base for the counts below: if it is 2 here, it must be 3
        // with the copy alive and 2 again once the copy is gone.
        const int references = failed->GetRefCount();

        std::unique_ptr<OZCollectionReport> cardCopy(
            static_cast<OZCollectionReport*>(Creator("OZCollectionReport")->Clone(card)));
        std::unique_ptr<OZScoringReport> sheetCopy(
            static_cast<OZScoringReport*>(Creator("OZScoringReport")->Clone(sheet)));
        ASSERT_TRUE(cardCopy != nullptr && sheetCopy != nullptr);
        EXPECT_EQ(cardCopy->GetLevel(), level);
        EXPECT_EQ(sheetCopy->GetLevel(), level);
        EXPECT_EQ(cardCopy->GetFailedStamp(), failed) << "the same cached texture";
        EXPECT_EQ(failed->GetRefCount(), references + 1) << "held by the copy too";
        // No link of a copy leads into its source's tree.
        EXPECT_TRUE(cardCopy->GetForm() == nullptr || !InTree(card, cardCopy->GetForm()));
        // Taking the addresses compiles because the getters return references to the lists, so the
        // loop reads the copy's real lists. An empty list passes, as it leads nowhere.
        for (const OZArray<OZImageView*>* list :
             {&cardCopy->GetMedalViews(), &cardCopy->GetAssetViews(), &cardCopy->GetStampViews()}) {
            for (const OZImageView* view : *list) {
                EXPECT_FALSE(InTree(card, view));
            }
        }
        // The casts bring the labels to the one pointer type that the braced list needs;
        // GetNewBest() already has it.
        for (const OZView* link : {static_cast<OZView*>(sheetCopy->GetBoneScore()),
                                   static_cast<OZView*>(sheetCopy->GetTotalScore()), sheetCopy->GetNewBest()}) {
            EXPECT_TRUE(link == nullptr || !InTree(sheet, link));
        }

        // The copy's lists emptied and filled again leave the source's as they were.
        cardCopy->ShowLevel(static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(102)), false);
        EXPECT_TRUE(cardCopy->GetMedalViews().IsEmpty());
        // With both end iterators given, std::equal compares the lengths too. The elements are
        // pointers, so the source must still hold the very same views in the same order.
        EXPECT_TRUE(
            std::equal(medals.begin(), medals.end(), card->GetMedalViews().begin(), card->GetMedalViews().end()));
        EXPECT_TRUE(
            std::equal(assets.begin(), assets.end(), card->GetAssetViews().begin(), card->GetAssetViews().end()));
        EXPECT_TRUE(
            std::equal(stamps.begin(), stamps.end(), card->GetStampViews().begin(), card->GetStampViews().end()));

        if (copyFirst) {
            cardCopy.reset();
            sheetCopy.reset();
            EXPECT_EQ(failed->GetRefCount(), references);
            // The source still stamps a failed objective with its texture and
            // counts into its own labels.
            card->RevealObjective(1);
            sheet->ShowNewBest();
            // The texture and the full alpha are read after these frames, so a reveal that takes
            // time has to be finished within twenty of them.
            Frames(20);
            EXPECT_EQ(card->GetStampViews()[1]->GetTexture(), failed);
            EXPECT_EQ(card->GetStampViews()[1]->GetAlpha(), 1.0f);
            EXPECT_FALSE(sheet->GetNewBest()->IsHidden());
            OZView::DeleteTree(card);
            OZView::DeleteTree(sheet);
            Frame();
        } else {
            OZView::DeleteTree(card);
            OZView::DeleteTree(sheet);
            Frame();
            // The copies live on, hold the texture and draw on their own.
            ASSERT_GE(cardCopy->GetFailedStamp()->GetRefCount(), 1);
            cardCopy->RevealObjective(1); // no stamp views of its own: nothing to stamp
            sheetCopy->ShowNewBest();
            // The layer is given a plain pointer while the unique_ptr keeps ownership. Both copies
            // must therefore be detached again before the resets below, or the layer would go on
            // holding deleted views.
            Layer()->AddChild(cardCopy.get());
            Layer()->AddChild(sheetCopy.get());
            Frames(2);
            cardCopy->RemoveFromParent();
            sheetCopy->RemoveFromParent();
            cardCopy.reset();
            sheetCopy.reset();
            Frame();
        }
    }
}

TEST_F(OZGameViewClonesTest, ACounterpartLiesAtTheSamePlacesUnderTheSameNames)
{
    // Makes a named view and hangs it under `parent`, which then owns it. With a null parent the
    // caller owns the result, which is why each root goes straight into a unique_ptr.
    auto node = [](OZView* parent, const char* name) {
        OZView* view = new OZView(OZRect(0, 0, 4, 4));
        view->SetName(name);
        if (parent != nullptr) {
            parent->AddChild(view);
        }
        return view;
    };
    std::unique_ptr<OZView> source(node(nullptr, "Root"));
    // This sibling pushes Group to position 1, so Leaf lies at position 1, then 0. Without it a
    // search that took the first child each time would pass.
    node(source.get(), "Skip");
    OZView* group = node(source.get(), "Group");
    OZView* leaf = node(group, "Leaf");
    // It has the name of the wanted leaf but no parent, so a search by name alone would wrongly
    // find a match for it.
    std::unique_ptr<OZView> outside(node(nullptr, "Leaf"));

    std::unique_ptr<OZView> same(node(nullptr, "Root"));
    node(same.get(), "Skip");
    OZView* sameLeaf = node(node(same.get(), "Group"), "Leaf");
    std::unique_ptr<OZView> renamed(node(nullptr, "Root"));
    node(renamed.get(), "Skip");
    node(node(renamed.get(), "Other"), "Leaf");
    std::unique_ptr<OZView> shorter(node(nullptr, "Root"));
    // Group has the right name but sits at position 0, and there is no position 1, so the path
    // from the source's tree cannot be followed.
    node(shorter.get(), "Group");

    // Each row asks for the counterpart of `view`, seen from `source`, in the tree `copy`. For
    // `leaf`, the path is position 1 named Group, then position 0 named Leaf: the same tree has
    // both, the renamed one has Other at position 1, and the shorter one ends before it.
    const struct {
        const char* what;
        const OZView* view;
        OZView* copy;
        const OZView* expected;
    } cases[] = {
        {"the same tree", leaf, same.get(), sameLeaf},
        {"the root itself", source.get(), same.get(), same.get()},
        {"a parent renamed", leaf, renamed.get(), nullptr},
        {"a place the copy lacks", leaf, shorter.get(), nullptr},
        {"a view of another tree", outside.get(), same.get(), nullptr},
        {"no view", nullptr, same.get(), nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(OZCollectionReport::FindCounterpart(*source, entry.view, *entry.copy), entry.expected);
    }
}

TEST_F(OZGameViewClonesTest, AViewValueOwnsItsView)
{
    // A view value holds a view of its creator's class, frees it by that class,
    // and copies only a view of that class.
    Start();
    // A plain number, which holds no view; each creator must answer it with null and not with an
    // empty or converted value.
    OZValue number(7);
    for (const char* name : {"OZLevelCell", "OZAnimCell", "OZAssetIcon", "OZZubbleButton", "OZPlayerCell",
                             "OZCollectionReport", "OZScoringReport"}) {
        SCOPED_TRACE(name);
        // The unique_ptr frees the value at the end of each pass, and the value frees its view.
        std::unique_ptr<OZValue> value(Creator(name)->CreateValue());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetType(), OZValue::TypeObject);
        EXPECT_EQ(value->GetClassKey(), OZHashKey(name));
        EXPECT_EQ(Creator(name)->CloneValue(number), nullptr);
        std::unique_ptr<OZValue> copy(Creator(name)->CloneValue(*value));
        ASSERT_NE(copy, nullptr);
        // Both values free their view, so a shared pointer here would mean a double delete at the
        // end of the pass.
        EXPECT_NE(copy->GetObject(), value->GetObject());
        EXPECT_EQ(copy->GetClassKey(), OZHashKey(name));
    }
}

} // namespace
