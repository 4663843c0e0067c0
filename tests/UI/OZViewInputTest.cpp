/*
 * Checks how OZView hands input events through a tree of views. The fixture builds a root with two
 * overlapping children whose handlers write to one shared log, sends events in at the root, then
 * compares the log with the expected order of calls. Touch begins, back presses and scrolls are
 * offered to the children, later ones first, until one accepts; moves and ends stay with the view
 * that received them. The log keeps growing between sends, so a test clears it before its next
 * comparison.
 */
#include "Code/UI/OZView.h"

#include "tests/UI/OZUITestSupport.h"

#include <string>
#include <vector>

namespace {

using oztest::TouchEvent;
using oztest::UITest;
using Log = std::vector<std::string>;

/// A view that notes every handler call and answers as told.
class Listener : public OZView {
public:
    Listener(const std::string& name, Log& log, const OZRect& frame) : OZView(frame), mTag(name), mLog(log) {}
    bool OnTouchBegan(OZInputEvent* event) override
    {
        // Logged before the answer is worked out, so the log shows offers, refused ones included.
        mLog.push_back(mTag + ":began");
        // A willing listener still refuses a point outside its own frame.
        return mTakes && OZView::HitTest(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)), 0);
    }
    bool OnTouchMoved(OZInputEvent*) override
    {
        mLog.push_back(mTag + ":moved");
        return mTakes;
    }
    bool OnTouchEnded(OZInputEvent*) override
    {
        mLog.push_back(mTag + ":ended");
        return mTakes;
    }
    bool OnBackPressed(OZInputEvent*) override
    {
        mLog.push_back(mTag + ":back");
        return mTakes;
    }
    bool OnScroll(OZInputEvent*) override
    {
        mLog.push_back(mTag + ":scroll");
        return mTakes;
    }

    std::string mTag;
    // Shared by the listeners of a test, which makes the order of calls across views comparable.
    Log& mLog;
    bool mTakes = true;
};

class OZViewInputTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        mpRoot = Keep(new Listener("root", mLog, OZRect(0, 0, 200, 200)));
        // The root refuses, so a true from Send means that a child took the event.
        mpRoot->mTakes = false;
        mpLower = new Listener("lower", mLog, OZRect(10, 10, 100, 100));
        // The frames overlap from 50 to 110 on both axes, so a touch at (70, 70) lies in both.
        mpUpper = new Listener("upper", mLog, OZRect(50, 50, 100, 100));
        mpRoot->AddChild(mpLower);
        mpRoot->AddChild(mpUpper);
        mpRoot->Attach();
    }
    bool Send(int type, int x, int y)
    {
        OZInputEvent event = TouchEvent(type, x, y);
        return mpRoot->HandleInputEvent(&event);
    }

    Log mLog;
    Listener* mpRoot = nullptr;
    Listener* mpLower = nullptr;
    Listener* mpUpper = nullptr;
};

TEST_F(OZViewInputTest, TouchesGoToTheTopmostChildFirst)
{
    EXPECT_TRUE(Send(OZInputEvent::TouchBegan, 70, 70));
    EXPECT_EQ(mLog, (Log{"upper:began"}));
    // The later child refuses: the earlier one is offered it, then the parent.
    mLog.clear();
    mpUpper->mTakes = false;
    EXPECT_TRUE(Send(OZInputEvent::TouchBegan, 70, 70));
    EXPECT_EQ(mLog, (Log{"upper:began", "lower:began"}));
    mLog.clear();
    mpLower->mTakes = false;
    EXPECT_FALSE(Send(OZInputEvent::TouchBegan, 70, 70));
    EXPECT_EQ(mLog, (Log{"upper:began", "lower:began", "root:began"}));
}

TEST_F(OZViewInputTest, BackAndScrollEventsAreOfferedTopmostFirstToo)
{
    OZInputEvent back;
    back.mType = OZInputEvent::BackPressed;
    EXPECT_TRUE(mpRoot->HandleInputEvent(&back));
    EXPECT_EQ(mLog, (Log{"upper:back"}));
    mLog.clear();
    mpUpper->mTakes = false;
    OZInputEvent scroll;
    scroll.mType = OZInputEvent::Scroll;
    EXPECT_TRUE(mpRoot->HandleInputEvent(&scroll));
    EXPECT_EQ(mLog, (Log{"upper:scroll", "lower:scroll"}));
}

TEST_F(OZViewInputTest, MovesAndEndsAreNeverPassedDown)
{
    Send(OZInputEvent::TouchMoved, 70, 70);
    Send(OZInputEvent::TouchEnded, 70, 70);
    EXPECT_EQ(mLog, (Log{"root:moved", "root:ended"}));
}

TEST_F(OZViewInputTest, AClippingViewOffersOnlyTouchesNearItsFrameToItsChildren)
{
    mpRoot->SetClipsTouches(true);
    // 10 units outside the frame still reach the children (the lower one lies out there).
    mpLower->SetFrame(OZRect(-20, 0, 30, 30));
    // The lower frame now spans x from -20 to 10, so -10 is inside it but outside the root, whose
    // left edge is 0.
    EXPECT_TRUE(Send(OZInputEvent::TouchBegan, -10, 5));
    // The upper child is asked although the point is far from its frame; its own hit test refuses.
    EXPECT_EQ(mLog, (Log{"upper:began", "lower:began"}));
    mLog.clear();
    // One unit further out, neither the children nor the root itself are called.
    EXPECT_FALSE(Send(OZInputEvent::TouchBegan, -11, 5));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(OZViewInputTest, DisabledAndHiddenViewsRefuseInput)
{
    mpUpper->SetEnabled(false);
    EXPECT_TRUE(Send(OZInputEvent::TouchBegan, 70, 70));
    // A disabled view is passed over without a handler call, unlike a refusing one, which leaves
    // an entry.
    EXPECT_EQ(mLog, (Log{"lower:began"}));
    mLog.clear();
    mpRoot->SetEnabled(false);
    EXPECT_FALSE(Send(OZInputEvent::TouchBegan, 70, 70));
    // Disabling the root cuts off its whole subtree, the enabled lower child included.
    EXPECT_TRUE(mLog.empty());
    // Enabled with ancestors asks the parents too.
    EXPECT_TRUE(mpLower->IsEnabled(false));
    EXPECT_FALSE(mpLower->IsEnabled(true));
    mpRoot->SetEnabled(true);
    mpUpper->SetEnabled(true);
    mpUpper->SetHidden(true);
    EXPECT_TRUE(Send(OZInputEvent::TouchBegan, 70, 70));
    EXPECT_EQ(mLog, (Log{"lower:began"}));
}

TEST_F(OZViewInputTest, ATouchableViewTakesTouchesBeginningInsideIt)
{
    OZView* plain = Keep(new OZView(OZRect(0, 0, 40, 40)));
    plain->Attach();
    OZInputEvent inside = TouchEvent(OZInputEvent::TouchBegan, 20, 20);
    OZInputEvent outside = TouchEvent(OZInputEvent::TouchBegan, 41, 20);
    EXPECT_FALSE(plain->HandleInputEvent(&inside));
    plain->SetTouchable(true);
    EXPECT_TRUE(plain->HandleInputEvent(&inside));
    EXPECT_FALSE(plain->HandleInputEvent(&outside));
    OZInputEvent moved = TouchEvent(OZInputEvent::TouchMoved, 90, 90);
    // The point is far outside the frame: a move is not tested against it as a beginning touch is.
    EXPECT_TRUE(plain->HandleInputEvent(&moved));
}

TEST_F(OZViewInputTest, AHandlerThatRemovesChildrenLeavesTheWalkSafe)
{
    // The upper child refuses and takes both children out of the tree: the walk
    // must not reach the removed lower one through a stale index.
    struct Remover : Listener {
        using Listener::Listener;
        bool OnTouchBegan(OZInputEvent* event) override
        {
            Listener::OnTouchBegan(event);
            OZView* parent = GetParent();
            // Walks a copy of the list, since RemoveFromParent changes the parent's own one during
            // the loop.
            for (OZView* child : OZArray<OZView*>(parent->GetChildren())) {
                child->RemoveFromParent();
                // The remover is one of these children and its handler is still running, so the
                // views are held here and not deleted yet.
                mRemoved.push_back(std::unique_ptr<OZView>(child));
            }
            return false;
        }
        std::vector<std::unique_ptr<OZView>> mRemoved;
    };
    OZView* root = Keep(new OZView(OZRect(0, 0, 100, 100)));
    Remover* remover = new Remover("remover", mLog, OZRect(0, 0, 100, 100));
    root->AddChild(new Listener("other", mLog, OZRect(0, 0, 100, 100)));
    // Added last, so it is asked first.
    root->AddChild(remover);
    root->Attach();
    OZInputEvent event = TouchEvent(OZInputEvent::TouchBegan, 10, 10);
    EXPECT_FALSE(root->HandleInputEvent(&event));
    EXPECT_EQ(mLog, (Log{"remover:began"}));
    EXPECT_TRUE(root->GetChildren().IsEmpty());
    // Moved out first: the remover is among the views it keeps.
    std::vector<std::unique_ptr<OZView>> removed = std::move(remover->mRemoved);
    // Deleting the remover now destroys only its emptied member, not the vector being cleared.
    removed.clear();
}

} // namespace
