// Message views: the message child goes when the animation the view observes
// ends, a replaced message is deleted, and a message view deleted before the
// animation ends is not told afterwards.

#include "Code/Core/OZNames.h"
#include "Code/UI/OZMessageView.h"
#include "Code/UI/OZViewAnimation.h"
#include "tests/UI/OZUITestSupport.h"

#include <memory>

namespace {

using oztest::UITest;

/// A view that counts the views of its kind alive.
class CountedView : public OZView {
public:
    explicit CountedView(int* alive) : OZView(OZRect::Unit), mpAlive(alive) { ++*mpAlive; }
    ~CountedView() override { --*mpAlive; }
    int* mpAlive;
};

class OZMessageViewTest : public UITest {
protected:
    /// A fade of half a second on `view`, reporting to `delegate`, playing.
    static OZViewAnimation* Fade(OZView* view, OZAnimation::Delegate* delegate)
    {
        OZViewAnimation* fade = new OZViewAnimation(view, OZHashKey("Fade"));
        fade->AddAlphaKey(1.0f, 0.0f);
        fade->AddAlphaKey(0.0f, 0.5f);
        fade->SetDelegate(delegate);
        fade->Play();
        return fade;
    }
};

TEST_F(OZMessageViewTest, TheMessageGoesWhenTheObservedAnimationEnds)
{
    int alive = 0;
    OZView* root = MakeRoot();
    OZMessageView* messages = new OZMessageView(OZRect(0, 0, 200, 50), OZStyleName::Default());
    root->AddChild(messages);
    CountedView* message = new CountedView(&alive);
    messages->SetMessageView(message);
    EXPECT_EQ(messages->GetMessageView(), message);
    EXPECT_EQ(message->GetParent(), messages);
    EXPECT_TRUE(message->IsAttached());
    // The message's own fade, observed by the message view.
    Fade(message, messages);
    OZViewAnimation::UpdateAll(0.25f);
    EXPECT_EQ(alive, 1);
    OZViewAnimation::UpdateAll(0.25f);
    OZViewAnimation::UpdateAll(0.25f);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(messages->GetMessageView(), nullptr);
    EXPECT_TRUE(messages->GetChildren().IsEmpty());
    // Another end with no message changes nothing.
    messages->AnimationFinished(nullptr);
    EXPECT_TRUE(messages->GetChildren().IsEmpty());
}

TEST_F(OZMessageViewTest, ViewInfosNameTheMessageViewClass)
{
    PutFile("Info/Views/Messages.json",
            R"({"Messages": {"Class": "OZMessageView", "LayoutFrame": [0, 0, 120, 30], "Children": [
                {"Class": "OZLabel", "Key": "Text"}]}})");
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Messages"));
    auto* messages = dynamic_cast<OZMessageView*>(view.get());
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->GetStyleKey(), OZStyleName::Default());
    EXPECT_NE(messages->FindChildByName("Text"), nullptr);
    EXPECT_EQ(messages->GetMessageView(), nullptr);
}

TEST_F(OZMessageViewTest, ANewMessageReplacesTheOldOne)
{
    int alive = 0;
    std::unique_ptr<OZMessageView> messages(new OZMessageView());
    EXPECT_EQ(messages->GetStyleKey(), OZStyleName::Default());
    messages->SetMessageView(new CountedView(&alive));
    CountedView* second = new CountedView(&alive);
    messages->SetMessageView(second);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(messages->GetChildren().Size(), 1u);
    messages->SetMessageView(second);
    EXPECT_EQ(alive, 1);
    // A copy has the style key and no message of its own.
    std::unique_ptr<OZMessageView> copy(new OZMessageView(*messages));
    EXPECT_EQ(copy->GetMessageView(), nullptr);
    EXPECT_TRUE(copy->GetChildren().IsEmpty());
    messages.reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(OZMessageViewTest, AMessageViewDeletedFirstIsNotToldOfTheEnd)
{
    int alive = 0;
    OZView* root = MakeRoot();
    OZView* other = new OZView(OZRect(0, 0, 10, 10));
    root->AddChild(other);
    OZMessageView* messages = new OZMessageView(OZRect(0, 0, 200, 50), OZStyleName::Default());
    root->AddChild(messages);
    CountedView* message = new CountedView(&alive);
    messages->SetMessageView(message);
    // One fade on the message (deleted with the message view), one on another view.
    Fade(message, messages);
    OZViewAnimation* outside = Fade(other, messages);
    OZViewAnimation::UpdateAll(0.25f);
    OZView::DeleteTree(messages);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(outside->GetDelegate(), nullptr);
    // Both fades end (the sanitizers see any report to the deleted view).
    OZViewAnimation::UpdateAll(0.25f);
    OZViewAnimation::UpdateAll(0.25f);
    EXPECT_EQ(root->GetChildren().Size(), 1u);
}

} // namespace
