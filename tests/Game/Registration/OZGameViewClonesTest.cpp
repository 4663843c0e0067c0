// The game's view classes copied through the running game's view factory: each
// is made, dressed with values and a child, attached and drawn, cloned, the copy
// changed and the source checked; then the source goes first and the copy lives
// and draws on its own, under the sanitizers. Views built from view infos check
// that the copy's links to named children never lead into the source's tree.

#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZTouchView.h"
#include "Game/Menus/OZAnimCell.h"
#include "Game/Menus/OZAssetIcon.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleButton.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

/// True when `view` is `root` or lies in its tree.
bool InTree(const OZView* root, const OZView* view)
{
    for (const OZView* at = view; at != nullptr; at = at->GetParent()) {
        if (at == root) {
            return true;
        }
    }
    return false;
}

class OZGameViewClonesTest : public oztest::FrontEndTest {
protected:
    OZTypedFactory<OZView>::Creator* Creator(const char* name) const
    {
        return mpGame->GetViewFactory()->FindCreator(OZHashKey(name));
    }
    OZView* Layer() const { return mpGame->GetScreenLayerView(); }
};

TEST_F(OZGameViewClonesTest, EveryGameViewIsCopiedWithItsValuesAndPartsOfItsOwn)
{
    Start();
    // OZCollectionReport and OZScoringReport are left out: their classes have no
    // copy of their own yet.
    const char* const classes[] = {"OZLevelCell",     "OZAnimCell",     "OZAssetIcon", "OZPlayerCell",
                                   "OZMPLevelButton", "OZZubbleButton", "OZTouchView"};
    // The two-player HUD makes its touch views itself (data never names the
    // class), so its creator is taken directly.
    const OZTypedFactory<OZView>::TypedCreator<OZTouchView> touchViews;
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        const OZTypedFactory<OZView>::Creator* creator =
            std::string(name) == "OZTouchView" ? &touchViews : Creator(name);
        ASSERT_NE(creator, nullptr) << "registered";
        OZView* source = creator->Create();
        ASSERT_NE(source, nullptr);
        const size_t ownChildren = source->GetChildren().Size();
        source->SetName("Source");
        source->SetFrame(OZRect(8, 8, 48, 32));
        source->SetProperty(OZViewKey::BackgroundColor(), OZColor(10, 20, 30, 255));
        source->SetAlpha(0.75f);
        source->SetPosition(OZVector2(3, 4));
        OZView* extra = new OZView(OZRect(0, 0, 4, 4));
        source->AddChild(extra);
        Layer()->AddChild(source);
        Frame();
        const size_t sourceChildren = source->GetChildren().Size();

        OZView* copy = creator->Clone(source);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, source);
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
        EXPECT_NE(copy->FindProperty(OZViewKey::BackgroundColor()), source->FindProperty(OZViewKey::BackgroundColor()));
        EXPECT_NE(copy->GetTransform(), source->GetTransform());
        EXPECT_EQ(copy->GetChildren().Size(), ownChildren);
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
        Frame();

        // The source goes first; the copy then lives and draws on its own.
        source->RemoveFromParent();
        creator->Destroy(source);
        OZView::DeletePendingTrees();
        Layer()->AddChild(copy);
        Frames(2);
        EXPECT_EQ(copy->GetName(), "Clone");
        copy->RemoveFromParent();
        creator->Destroy(copy);
        OZView::DeletePendingTrees();
        Frame();
    }
}

TEST_F(OZGameViewClonesTest, CopiesOfViewsBuiltFromDataTakeTheirValuesButNoneOfTheSourcesChildren)
{
    oztest::WriteFile(mDir / "Data/Info/Views/TestCloneViews.json", R"({
        "TestCloneViews": {"Class": "OZView", "LayoutFrame": [0, 0, 568, 320], "Children": [
            {"Key": "Cell", "Class": "OZAnimCell", "LayoutFrame": [0, 0, 100, 100], "LayoutParentSize": [568, 320],
             "Children": [{"Key": "BG", "Class": "OZImageView", "Image": "UI/LevelSelectActive",
                           "LayoutFrame": [0, 0, 100, 100], "LayoutParentSize": [100, 100]}]},
            {"Key": "W1L1Pickup0", "Class": "OZAssetIcon", "LayoutFrame": [100, 0, 50, 50], "LayoutParentSize": [568, 320]},
            {"Key": "Zubble", "Class": "OZZubbleButton", "LayoutFrame": [200, 0, 100, 100], "LayoutParentSize": [568, 320]}
        ]}})");
    Start();
    static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(101))->SetPickupCollected(0);
    OZView* root = gpViewMgr->CreateView("TestCloneViews");
    ASSERT_NE(root, nullptr);
    Layer()->AddChild(root);
    Frames(2);

    OZAnimCell* cell = OZFindMenuView<OZAnimCell>(root, "Cell");
    ASSERT_TRUE(cell != nullptr && cell->GetBG() != nullptr);
    std::unique_ptr<OZAnimCell> cellCopy(static_cast<OZAnimCell*>(Creator("OZAnimCell")->Clone(cell)));
    ASSERT_NE(cellCopy, nullptr);
    EXPECT_EQ(cellCopy->GetBG(), nullptr) << "its own counterpart or none, never the source's";

    OZAssetIcon* icon = OZFindMenuView<OZAssetIcon>(root, "W1L1Pickup0");
    ASSERT_TRUE(icon != nullptr && icon->GetImage() != nullptr);
    ASSERT_TRUE(icon->IsCollected());
    std::unique_ptr<OZAssetIcon> iconCopy(static_cast<OZAssetIcon*>(Creator("OZAssetIcon")->Clone(icon)));
    ASSERT_NE(iconCopy, nullptr);
    EXPECT_TRUE(iconCopy->IsCollected());
    EXPECT_TRUE(iconCopy->GetImage() == nullptr || !InTree(icon, iconCopy->GetImage()));

    OZZubbleButton* button = OZFindMenuView<OZZubbleButton>(root, "Zubble");
    ASSERT_NE(button, nullptr);
    Frames(10);
    const float timer = button->GetWobbleTimer();
    std::unique_ptr<OZZubbleButton> buttonCopy(static_cast<OZZubbleButton*>(Creator("OZZubbleButton")->Clone(button)));
    ASSERT_NE(buttonCopy, nullptr);
    EXPECT_EQ(buttonCopy->GetWobbleTimer(), timer);
    Frames(10);
    EXPECT_EQ(buttonCopy->GetWobbleTimer(), timer) << "the copy listens to nothing";
    EXPECT_LT(button->GetWobbleTimer(), timer);

    // The copies go first; the sources stay whole and draw on.
    cellCopy.reset();
    iconCopy.reset();
    buttonCopy.reset();
    Frames(2);
    EXPECT_NE(cell->GetBG(), nullptr);
    EXPECT_EQ(icon->GetImage()->GetParent(), icon);
    OZView::DeleteTree(root);
    Frame();
}

TEST_F(OZGameViewClonesTest, AViewValueOwnsItsView)
{
    // A view value holds a view of its creator's class, frees it by that class,
    // and copies only a view of that class.
    Start();
    OZValue number(7);
    for (const char* name : {"OZLevelCell", "OZAnimCell", "OZAssetIcon", "OZZubbleButton", "OZPlayerCell"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<OZValue> value(Creator(name)->CreateValue());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetType(), OZValue::TypeObject);
        EXPECT_EQ(value->GetClassKey(), OZHashKey(name));
        EXPECT_EQ(Creator(name)->CloneValue(number), nullptr);
        std::unique_ptr<OZValue> copy(Creator(name)->CloneValue(*value));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetObject(), value->GetObject());
        EXPECT_EQ(copy->GetClassKey(), OZHashKey(name));
    }
}

} // namespace
