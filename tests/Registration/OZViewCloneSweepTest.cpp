// Every class of the game object's view factory is created, attached and drawn,
// cloned, the clone changed and the source checked, then the source destroyed
// first and the clone attached and drawn on its own, under the sanitizers: a
// part the two shared would be used after it was freed, or freed twice. Classes
// that register later are swept the same way; the changes below add to it for
// the classes that hold values of their own.

#include "Code/App/OZGame.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZMessageView.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "tests/Registration/OZFactoryKeys.h"
#include "tests/UI/OZUITestSupport.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// What a class-specific change does: prepares the source, changes the copy,
/// then checks the source kept its own.
struct Change {
    // Runs once the source is attached and has its extra child, but before its children are
    // counted, so a part added here, such as the message view, belongs to the expected count.
    std::function<void(OZView*)> mPrepare;
    // Runs on the detached copy after the changes common to all classes. It may first check the
    // state the copy was born with, as the OZMessageView entry does.
    std::function<void(OZView*)> mChange;
    // Runs right after mChange, while both views are alive, so their parts can be compared by
    // address.
    std::function<void(OZView* source, OZView* copy)> mCheck;
};

// Looked up by the class name the factory key gives. A class with no entry still gets the common
// checks. The casts in the entries are unchecked, so an entry's name must be that of the class it
// casts to.
const std::map<std::string, Change>& Changes()
{
    // Built on the first call and shared by later ones. The sweep compares an iterator from one
    // call with end() from another, which is valid only because both come from this same map.
    static const std::map<std::string, Change> changes = {
        {"OZLabel",
         {[](OZView* v) { static_cast<OZLabel*>(v)->SetText("Source text"); },
          [](OZView* v) { static_cast<OZLabel*>(v)->SetText("Changed"); },
          [](OZView* source, OZView* copy) {
              // Both sides are read: text shared between the two would show "Changed" in the
              // source, and a change that did nothing would leave "Source text" in the copy.
              EXPECT_EQ(static_cast<OZLabel*>(source)->GetText(), "Source text");
              EXPECT_EQ(static_cast<OZLabel*>(copy)->GetText(), "Changed");
          }}},
        {"OZTextButton",
         {[](OZView* v) { static_cast<OZTextButton*>(v)->SetText("Go"); },
          [](OZView* v) { static_cast<OZTextButton*>(v)->SetText("Stop"); },
          [](OZView* source, OZView* copy) {
              // The text is read through the label, the part that could be shared: with one label
              // for both buttons, the copy's "Stop" would appear here.
              EXPECT_EQ(static_cast<OZTextButton*>(source)->GetLabel()->GetText(), "Go");
              EXPECT_NE(static_cast<OZTextButton*>(source)->GetLabel(), static_cast<OZTextButton*>(copy)->GetLabel());
          }}},
        {"OZSliderControl",
         {[](OZView* v) { static_cast<OZSliderControl*>(v)->SetValue(0.25f); },
          [](OZView* v) { static_cast<OZSliderControl*>(v)->SetValue(0.75f); },
          [](OZView* source, OZView* copy) {
              // 0.25 and 0.75 are exact in binary, so plain equality works without a tolerance.
              EXPECT_EQ(static_cast<OZSliderControl*>(source)->GetValue(), 0.25f);
              EXPECT_NE(static_cast<OZSliderControl*>(source)->GetKnob(),
                        static_cast<OZSliderControl*>(copy)->GetKnob());
          }}},
        {"OZCheckBox",
         {[](OZView* v) { static_cast<OZCheckBox*>(v)->mChecked = true; },
          [](OZView* v) { static_cast<OZCheckBox*>(v)->mChecked = false; },
          [](OZView* source, OZView* copy) {
              // The copy was set to false just before, so true here means the flag is held per
              // view.
              EXPECT_TRUE(static_cast<OZCheckBox*>(source)->mChecked);
              EXPECT_NE(static_cast<OZCheckBox*>(source)->GetButton(), static_cast<OZCheckBox*>(copy)->GetButton());
          }}},
        {"OZMessageView",
         {[](OZView* v) { static_cast<OZMessageView*>(v)->SetMessageView(new OZView(OZRect(0, 0, 10, 10))); },
          [](OZView* v) {
              // Must come before the copy gets a message of its own, since afterwards a message
              // taken over from the source could no longer be seen.
              EXPECT_EQ(static_cast<OZMessageView*>(v)->GetMessageView(), nullptr) << "the message stays the source's";
              static_cast<OZMessageView*>(v)->SetMessageView(new OZView(OZRect(0, 0, 20, 20)));
          },
          [](OZView* source, OZView* copy) {
              auto* messages = static_cast<OZMessageView*>(source);
              // A failed ASSERT leaves only this lambda, which keeps the next lines from using a
              // null message; the sweep itself goes on.
              ASSERT_NE(messages->GetMessageView(), nullptr);
              EXPECT_EQ(messages->GetMessageView()->GetParent(), source);
              EXPECT_NE(messages->GetMessageView(), static_cast<OZMessageView*>(copy)->GetMessageView());
          }}},
    };
    return changes;
}

class OZViewCloneSweepTest : public oztest::UIGLTest {
protected:
    void SetUp() override
    {
        UIGLTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // here. mpGame then stays null, which TearDown's reset accepts.
        if (IsSkipped()) {
            return;
        }
        // The game object's own factories, made as its loading step makes them.
        mpGame.reset(new OZGame());
        // Has to come before either test asks the game for its view factory, which both
        // dereference without a check.
        mpGame->CreateClassFactories();
        mpRoot = MakeRoot();
    }
    void TearDown() override
    {
        // The game goes before the base fixture is torn down, the reverse of the order in SetUp.
        mpGame.reset();
        UIGLTest::TearDown();
    }

    std::unique_ptr<OZGame> mpGame;
    OZView* mpRoot = nullptr;
};

TEST_F(OZViewCloneSweepTest, EveryViewClassIsCopiedWithItsValuesAndPartsOfItsOwn)
{
    const std::vector<OZHashKey> keys = oztest::FactoryKeys(*mpGame->GetViewFactory());
    // Pins the number of registered classes, so an empty or shortened key list can't pass by
    // looping less. Registering another view class means raising it.
    ASSERT_EQ(keys.size(), 15u);
    for (const OZHashKey& key : keys) {
        const std::string name = key.GetName();
        SCOPED_TRACE(name);
        OZTypedFactory<OZView>::Creator* creator = mpGame->GetViewFactory()->FindCreator(key);
        ASSERT_NE(creator, nullptr);
        auto change = Changes().find(name);

        // A source with values and parts of every kind, attached and drawn.
        OZView* source = creator->Create();
        ASSERT_NE(source, nullptr);
        // Counted before anything is added, so it holds just the children the class makes for
        // itself. If a class makes one, this is 1, the source has at least 2 once the extra child
        // is in, and the copy must have 1.
        const size_t ownChildren = source->GetChildren().Size();
        source->SetName("Source");
        source->SetFrame(OZRect(8, 8, 48, 32));
        source->SetProperty(OZViewKey::BackgroundColor(), OZColor(10, 20, 30, 255));
        source->SetAlpha(0.75f);
        source->SetPosition(OZVector2(3, 4));
        OZView* extra = new OZView(OZRect(0, 0, 4, 4));
        extra->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 0, 255, 255));
        source->AddChild(extra);
        mpRoot->AddChild(source);
        if (change != Changes().end()) {
            change->second.mPrepare(source);
        }
        // Taken after the extra child and mPrepare, as the baseline for showing that changes to
        // the copy add nothing to the source.
        const size_t sourceChildren = source->GetChildren().Size();
        DrawUI(mpRoot);
        // Shows that drawing gave the source a background object; without that, finding none in
        // the copy later would prove nothing.
        ASSERT_NE(source->GetBackgroundDrawObject(), nullptr);

        OZView* copy = creator->Clone(source);
        ASSERT_NE(copy, nullptr);
        // Both pointers are destroyed separately below, so the same view returned twice must stop
        // the test here.
        ASSERT_NE(copy, source);
        // The values, detached, without the source's parts.
        EXPECT_FALSE(copy->IsAttached());
        EXPECT_EQ(copy->GetParent(), nullptr);
        EXPECT_EQ(copy->GetName(), "Source");
        EXPECT_EQ(copy->GetStoredFrame(), OZRect(8, 8, 48, 32));
        EXPECT_EQ(copy->GetAlpha(), 0.75f);
        OZColor color;
        ASSERT_TRUE(copy->GetColorProperty(OZViewKey::BackgroundColor(), color));
        EXPECT_EQ(color, OZColor(10, 20, 30, 255));
        // The colours are equal, so only the addresses can tell a copied property from a shared
        // one.
        EXPECT_NE(copy->FindProperty(OZViewKey::BackgroundColor()), source->FindProperty(OZViewKey::BackgroundColor()));
        ASSERT_NE(copy->GetTransform(), nullptr);
        // With one transform for both, moving the copy to (7, 8) would move the source too.
        EXPECT_NE(copy->GetTransform(), source->GetTransform());
        EXPECT_EQ(copy->GetPosition(), OZVector2(3, 4));
        EXPECT_EQ(copy->GetBackgroundDrawObject(), nullptr);
        EXPECT_EQ(copy->GetChildren().Size(), ownChildren) << "the parts it makes, not the source's extra child";
        for (OZView* child : copy->GetChildren()) {
            EXPECT_FALSE(source->GetChildren().Contains(child)) << "a child of its own";
            EXPECT_EQ(child->GetParent(), copy);
        }

        // Changing the copy leaves the source as it was.
        copy->SetName("Clone");
        copy->SetProperty(OZViewKey::BackgroundColor(), OZColor(200, 0, 0, 255));
        copy->SetPosition(OZVector2(7, 8));
        copy->SetAlpha(0.5f);
        copy->AddChild(new OZView(OZRect(0, 0, 2, 2)));
        if (change != Changes().end()) {
            change->second.mChange(copy);
            change->second.mCheck(source, copy);
        }
        EXPECT_EQ(source->GetName(), "Source");
        // color still holds 10, 20, 30 from the check on the copy, which is also the value
        // expected here. The ASSERT keeps a failed read from passing on that leftover.
        ASSERT_TRUE(source->GetColorProperty(OZViewKey::BackgroundColor(), color));
        EXPECT_EQ(color, OZColor(10, 20, 30, 255));
        EXPECT_EQ(source->GetPosition(), OZVector2(3, 4));
        EXPECT_EQ(source->GetAlpha(), 0.75f);
        EXPECT_EQ(source->GetChildren().Size(), sourceChildren);
        EXPECT_EQ(extra->GetParent(), source);
        // Only the source is under the root here, so this draws it once more after the copy has
        // changed.
        DrawUI(mpRoot);

        // The source goes first; the copy then lives and draws on its own.
        source->RemoveFromParent();
        creator->Destroy(source);
        // Pending deletions and deferred releases are run before the copy is drawn, so that a part
        // it shared with the source would be gone by then and its use would be reported.
        OZView::DeletePendingTrees();
        OZObject::ProcessDeferredReleases();
        mpRoot->AddChild(copy);
        DrawUI(mpRoot);
        EXPECT_NE(copy->GetBackgroundDrawObject(), nullptr);
        EXPECT_EQ(copy->GetName(), "Clone");
        // Cloned from a view that is itself a clone, now attached and drawn. This second copy is
        // never attached, so destroying an undrawn view is covered too.
        OZView* again = creator->Clone(copy);
        ASSERT_NE(again, nullptr);
        copy->RemoveFromParent();
        creator->Destroy(copy);
        creator->Destroy(again);
        OZView::DeletePendingTrees();
        OZObject::ProcessDeferredReleases();
        // The root must be empty again, as the next class starts with the same one.
        EXPECT_TRUE(mpRoot->GetChildren().IsEmpty());
        creator->Destroy(nullptr);
        EXPECT_EQ(creator->Clone(nullptr), nullptr);
    }
}

TEST_F(OZViewCloneSweepTest, TheCreatorsAndRecordsOfEveryViewClass)
{
    for (const OZHashKey& key : oztest::FactoryKeys(*mpGame->GetViewFactory())) {
        const std::string name = key.GetName();
        SCOPED_TRACE(name);
        OZTypedFactory<OZView>::Creator* creator = mpGame->GetViewFactory()->FindCreator(key);
        const OZClassInfo* record = mpGame->GetViewFactory()->FindClassInfo(key);
        ASSERT_NE(creator, nullptr);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetClassName(), key);
        EXPECT_EQ(record->GetDescription(), name + " object");
        // More than the size less one means at least the size, so a class that adds no fields to
        // OZView passes. The cast keeps the comparison signed on both sides.
        EXPECT_GT(record->GetInstanceSize(), static_cast<int>(sizeof(OZView)) - 1);

        // JSON is never looked at: any value makes the default view.
        for (const char* text : {"null", "17", R"({"Text": "ignored", "Value": 0.9})", "[1, 2]"}) {
            Json::Value json;
            Json::Reader().parse(text, json);
            OZView* view = creator->CreateFromJson(json);
            ASSERT_NE(view, nullptr) << text;
            EXPECT_EQ(view->GetStoredFrame(), OZRect::Unit);
            // The cast is null for views that aren't labels, so the text is checked only where
            // there is one; "ignored" from the object must not reach it.
            if (auto* label = dynamic_cast<OZLabel*>(view)) {
                EXPECT_EQ(label->GetText(), "");
            }
            creator->Destroy(view);
        }

        // Two values holding the same view never compare equal; nothing is written.
        OZView* view = creator->Create();
        OZValue first(view);
        OZValue second(view);
        EXPECT_FALSE(record->ValuesEqual(first, second));
        EXPECT_FALSE(record->ValuesEqual(first, first));
        // Starts with a known string, so anything WriteValueJson put there would show.
        Json::Value written("unchanged");
        creator->WriteValueJson(first, written);
        EXPECT_EQ(written, Json::Value("unchanged"));
        // A value the creator makes owns a view of its class and frees it by
        // that class; only a value of that class is copied.
        std::unique_ptr<OZValue> made(creator->CreateValue());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassKey(), key);
        std::unique_ptr<OZValue> read(creator->CreateValueFromJson(Json::Value()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetClassKey(), key);
        std::unique_ptr<OZValue> copy(creator->CloneValue(*made));
        ASSERT_NE(copy, nullptr);
        // Each value frees the view it owns, so two values with one view would free it twice.
        EXPECT_NE(copy->GetObject(), made->GetObject());
        // first was made from an OZView pointer, so it counts as an OZView value whatever the
        // class of the view it holds. For the OZView creator it would be a matching value, hence
        // the exception.
        if (key != OZClassKeyOf<OZView>()) {
            EXPECT_EQ(creator->CloneValue(first), nullptr) << "a value of another class";
        }
        // Both values hold the one view, so they let go of it before the creator destroys it;
        // otherwise they could still refer to it as they leave scope.
        first.Detach();
        second.Detach();
        creator->Destroy(view);
    }
}

} // namespace
