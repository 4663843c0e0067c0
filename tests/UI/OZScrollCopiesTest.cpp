// Copies of the scroll, table and page views and their parts: each copy has
// the settings of its source and parts of its own, so the source can go first
// and the copy still attaches, scrolls and draws alone (under the sanitizers).

#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZDragControl.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZScrollBar.h"
#include "Code/UI/OZScrollView.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"
#include "tests/UI/OZScrollTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Uses the GL services because sources and copies are really drawn, not only stepped.
class OZScrollCopiesTest : public oztest::ScrollFixture<oztest::UIGLTest> {};

TEST_F(OZScrollCopiesTest, EachCopyHasItsSourcesSettingsAndPartsOfItsOwn)
{
    // Copy constructors are not virtual, so each case brings a function that casts back to the
    // concrete type; copying through OZView would lose the derived part.
    struct Case {
        std::string name;
        std::function<OZView*()> make;
        std::function<OZView*(OZView*)> copy;
    };
    const std::vector<Case> cases = {
        {"OZScrollView", [] { return new OZScrollView(OZRect(0, 0, 64, 64), true); },
         [](OZView* v) { return new OZScrollView(*static_cast<OZScrollView*>(v)); }},
        {"OZTableView", [] { return new OZTableView(OZRect(0, 0, 64, 64), true); },
         [](OZView* v) { return new OZTableView(*static_cast<OZTableView*>(v)); }},
        {"OZPageView", [] { return new OZPageView(OZRect(0, 0, 64, 64)); },
         [](OZView* v) { return new OZPageView(*static_cast<OZPageView*>(v)); }},
        {"OZTableCell",
         [] {
             OZTableCell* cell = new OZTableCell("Row");
             // The source gets a content view and a button so that the null checks on the copy
             // prove they were left out, not that they never existed.
             cell->SetContentView(new OZView(OZRect::Unit));
             cell->SetButton(new OZButtonControl(OZRect::Unit, OZStyleName::Default()));
             return cell;
         },
         [](OZView* v) { return new OZTableCell(*static_cast<OZTableCell*>(v)); }},
        {"OZDragControl", [] { return new OZDragControl(OZRect(0, 0, 30, 30)); },
         [](OZView* v) { return new OZDragControl(*static_cast<OZDragControl*>(v)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZView* source = c.make();
        if (auto* scroll = dynamic_cast<OZScrollView*>(source)) {
            // Values set by hand, so that the checks on the copy have known settings to compare
            // with.
            scroll->mScrollAxes = OZScrollView::BothAxes;
            scroll->mDragThreshold = 5;
        }
        Root()->AddChild(source);
        if (auto* scroll = dynamic_cast<OZScrollView*>(source)) {
            // Content ten times as tall as the view gives the source a scroll bar; only then does
            // the copy's missing bar mean anything.
            scroll->SetContentSize(OZVector2(64, 640));
            scroll->SetContentPosition(OZVector2(0, -100));
            ASSERT_NE(scroll->GetScrollBar(), nullptr);
        }
        // The source is stepped and drawn before it is copied, so the copy is taken from a view in
        // use, not a fresh one.
        Frame(1.0 / 16.0);
        DrawUI(Root());

        OZView* copy = c.copy(source);
        EXPECT_FALSE(copy->IsAttached());
        for (OZView* child : copy->GetChildren()) {
            // A child in both lists, or one whose parent is still the source, would dangle once
            // the source is deleted below.
            EXPECT_FALSE(source->GetChildren().Contains(child));
            EXPECT_EQ(child->GetParent(), copy);
        }
        if (auto* scroll = dynamic_cast<OZScrollView*>(copy)) {
            auto* from = static_cast<OZScrollView*>(source);
            EXPECT_EQ(scroll->mScrollAxes, OZScrollView::BothAxes);
            EXPECT_EQ(scroll->mDragThreshold, 5.0f);
            ASSERT_NE(scroll->GetContentView(), nullptr);
            EXPECT_NE(scroll->GetContentView(), from->GetContentView());
            EXPECT_EQ(scroll->GetContentView()->GetParent(), scroll);
            // The copy starts without a bar and with an empty content view of its own; whoever
            // copies a scroll view has to fill it again.
            EXPECT_EQ(scroll->GetScrollBar(), nullptr);
            EXPECT_TRUE(scroll->GetContentView()->GetChildren().IsEmpty());
        }
        if (auto* cell = dynamic_cast<OZTableCell*>(copy)) {
            EXPECT_EQ(cell->GetReuseIdentifier(), "Row");
            EXPECT_EQ(cell->GetButton(), nullptr);
            EXPECT_EQ(cell->GetContentView(), nullptr);
            // The reuse identifier is carried over, but the copy stands for no row yet.
            EXPECT_EQ(cell->GetIndex(), -1);
        }

        // The source goes first; the copy attaches, steps and draws alone.
        source->RemoveFromParent();
        delete source;
        // Flushes the deferred deletions now, so that anything the copy still shared with the
        // source is gone before the copy is used.
        OZView::DeletePendingTrees();
        Root()->AddChild(copy);
        if (auto* scroll = dynamic_cast<OZScrollView*>(copy)) {
            scroll->SetContentSize(OZVector2(64, 320));
            // Braking takes 500 x 1/16 = 31.25 off per step, so by the plain scroll rule a speed
            // of 100 lasts through the three steps: 68.75, 37.5, 6.25.
            scroll->SetVelocity(OZVector2(0, -100));
        }
        // In this fixture Frames takes a count first and then the seconds of each frame.
        Frames(3, 1.0 / 16.0);
        DrawUI(Root());
        copy->RemoveFromParent();
        delete copy;
        OZView::DeletePendingTrees();
        // One more update with both views gone: a listener left behind would be called on a
        // deleted view here, and the count of 0 shows that none stays registered for the next
        // case.
        Frame(1.0 / 16.0);
        EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), 0u);
    }
}

} // namespace
