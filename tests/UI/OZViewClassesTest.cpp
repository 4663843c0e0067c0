// The view classes in the view factory: their order, parents, creators and
// records; and the UI's registered value types.

#include "Code/Core/OZNames.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZBackgroundLayerStyle.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZButtonStateStyle.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZIconButton.h"
#include "Code/UI/OZIconLabel.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZImageRequestView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZLabelOutlineInfo.h"
#include "Code/UI/OZMessageView.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "Code/Core/OZCallbackTable.h"
#include "tests/UI/OZUITestSupport.h"
#include "tests/support/OZEngineViewClasses.h"

#include <json/json.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using oztest::UITest;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class OZViewClassesTest : public UITest {};

TEST_F(OZViewClassesTest, TheViewClassesAreRegisteredInOrderUnderTheirParents)
{
    // The shared table lists each class with its parent in the order of registration, so a new
    // view class has to be added there at the matching place.
    const auto& expected = oztest::kEngineViewClasses;
    const OZArray<OZHashKey>& names = mpViewFactory->GetClassNames();
    // Fatal on failure, because the loop indexes the names by the table's length.
    ASSERT_EQ(names.Size(), std::size(expected));
    // The global pointer and the fixture's factory have to be the same object, or code that uses
    // the global would see other classes than this test does.
    EXPECT_EQ(gpViewFactory, mpViewFactory.get());
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].mName);
        EXPECT_EQ(names[i], OZHashKey(expected[i].mName));
        OZClassInfo* record = mpViewFactory->FindClassInfo(names[i]);
        // The parent is null in the table for a class without one, which the record reports as the
        // null key.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetParentClassName(),
                  expected[i].mParent == nullptr ? OZHashKey::Null : OZHashKey(expected[i].mParent));
        EXPECT_EQ(record->GetDescription(), std::string(expected[i].mName) + " object");
        // Views never compare equal as values.
        OZValue none;
        EXPECT_FALSE(record->ValuesEqual(none, none));
        // Every creator makes a detached view of the unit frame, destroyed by the creator.
        OZTypedFactory<OZView>::Creator* creator = mpViewFactory->FindCreator(names[i]);
        ASSERT_NE(creator, nullptr);
        OZView* view = creator->Create();
        ASSERT_NE(view, nullptr);
        // The stored frame is the one given at construction, before any parent has a say. A unit
        // frame stands for the whole parent, as the factory-made label in a later test shows.
        EXPECT_EQ(view->GetStoredFrame(), OZRect::Unit);
        EXPECT_FALSE(view->IsAttached());
        // A clone is a detached copy that shares none of the source's parts.
        view->SetName("Source");
        OZView* clone = creator->Clone(view);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetName(), "Source");
        EXPECT_EQ(clone->GetParent(), nullptr);
        // Views that build child views have to build them again for a clone. The loop then
        // compares pairs: each child must be a different object from the source's child and must
        // name the clone as its parent.
        EXPECT_EQ(clone->GetChildren().Size(), view->GetChildren().Size());
        for (size_t c = 0; c < clone->GetChildren().Size(); ++c) {
            EXPECT_NE(clone->GetChildren()[c], view->GetChildren()[c]);
            EXPECT_EQ(clone->GetChildren()[c]->GetParent(), clone);
        }
        clone->SetName("Clone");
        // Renaming the clone must not reach the source, which shows that the name was copied and
        // not shared.
        EXPECT_EQ(view->GetName(), "Source");
        creator->Destroy(clone);
        Json::Value json;
        // A plain string stands where an object would be expected; the creator still has to return
        // a view and not null.
        OZView* fromJson = creator->CreateFromJson(Json::Value("ignored"));
        ASSERT_NE(fromJson, nullptr);
        creator->Destroy(fromJson);
        creator->Destroy(view);
        // Destroying null has to be accepted, so callers need no check of their own.
        creator->Destroy(nullptr);
    }
    // The view schemas are linked: a label's "Color" is a colour.
    OZClassInfo* label = mpViewFactory->FindClassInfo(OZHashKey("OZLabel"));
    // Fatal on failure, because the next lines go through the schema pointer.
    ASSERT_NE(label->GetSchema(), nullptr);
    ASSERT_NE(label->GetSchema()->FindValueInfo("Color"), nullptr);
    EXPECT_EQ(label->GetSchema()->FindValueInfo("Color")->GetType(), "OZColor");
    // A class without a schema of its own takes its parent's.
    EXPECT_EQ(mpViewFactory->FindClassInfo(OZHashKey("OZControl"))->GetSchema(),
              mpViewFactory->FindClassInfo(OZHashKey("OZView"))->GetSchema());
}

// Copies a button that has a property, a state and a position set, then checks that the values
// came along while the label, background and transform are new objects.
TEST_F(OZViewClassesTest, CopiesKeepTheirValuesAndMakeTheirOwnParts)
{
    OZView* root = MakeRoot();
    OZTextButton* button = new OZTextButton(OZRect(10, 10, 100, 40), "Go", OZStyleName::Default());
    button->SetProperty(OZViewKey::BackgroundColor(), OZColor(1, 2, 3, 255));
    button->SetState(OZControl::Selected);
    button->SetPosition(OZVector2(4, 5));
    root->AddChild(button);
    // The copy belongs to the smart pointer until release() hands it to the root below, so an
    // early return from a failed assertion does not leak it.
    std::unique_ptr<OZTextButton> copy(new OZTextButton(*button));
    EXPECT_FALSE(copy->IsAttached());
    EXPECT_EQ(copy->GetState(), OZControl::Selected);
    EXPECT_EQ(copy->GetStoredFrame(), OZRect(10, 10, 100, 40));
    EXPECT_EQ(copy->GetLabel()->GetText(), "Go");
    EXPECT_NE(copy->GetLabel(), button->GetLabel());
    EXPECT_NE(copy->GetBackground(), button->GetBackground());
    EXPECT_NE(copy->GetTransform(), button->GetTransform());
    EXPECT_EQ(copy->GetPosition(), OZVector2(4, 5));
    OZColor color;
    ASSERT_TRUE(copy->GetColorProperty(OZViewKey::BackgroundColor(), color));
    EXPECT_EQ(color, OZColor(1, 2, 3, 255));
    // The copy's own listener clicks it; the source's listeners stay with the source.
    EXPECT_EQ(copy->GetEventCallbacks()->GetCallbackCount(OZControlEvent::TouchUpInside), 1u);
    // Changing the copy's text and reading the source's shows that the labels share no text.
    copy->GetLabel()->SetText("Stop");
    EXPECT_EQ(button->GetLabel()->GetText(), "Go");
    // Attached on its own, it draws its own quads.
    root->AddChild(copy.release());
    EXPECT_EQ(root->GetChildren().Size(), 2u);
    // The copy was added second, so it is child 1. Both buttons are in the tree by now, and their
    // background draw objects must differ.
    EXPECT_NE(root->GetChildren()[1]->GetBackgroundDrawObject(), button->GetBackgroundDrawObject());
}

// Pins the defaults a view has when only its class name is known, as opposed to one built through
// its own constructor.
TEST_F(OZViewClassesTest, WhatTheCreatorsMake)
{
    // Makes a view by class name and gives the caller ownership. The name has to be a registered
    // one, since the creator found is used directly.
    auto make = [this](const char* name) {
        return std::unique_ptr<OZView>(mpViewFactory->FindCreator(OZHashKey(name))->Create());
    };
    std::unique_ptr<OZView> box = make("OZCheckBox");
    EXPECT_TRUE(dynamic_cast<OZCheckBox*>(box.get())->mChecked);
    std::unique_ptr<OZView> slider = make("OZSliderControl");
    EXPECT_EQ(dynamic_cast<OZSliderControl*>(slider.get())->GetValue(), 0.5f);
    // An image button starts without a style, while the plain button and the background view take
    // the default one.
    EXPECT_EQ(make("OZImageButton")->GetStyleName(), OZStyleName::None());
    EXPECT_EQ(make("OZButtonControl")->GetStyleName(), OZStyleName::Default());
    EXPECT_EQ(make("OZBackgroundView")->GetStyleName(), OZStyleName::Default());
    // The temporary view lives to the end of the full statement, so reading through its raw
    // pointer is valid inside the macro's argument.
    EXPECT_EQ(dynamic_cast<OZLabel*>(make("OZLabel").get())->GetText(), "");
    EXPECT_EQ(dynamic_cast<OZImageView*>(make("OZImageView").get())->GetTexture(), nullptr);
    EXPECT_EQ(dynamic_cast<OZImageRequestView*>(make("OZImageRequestView").get())->GetImageName(), "");
    std::unique_ptr<OZView> message = make("OZMessageView");
    ASSERT_NE(dynamic_cast<OZMessageView*>(message.get()), nullptr);
    EXPECT_EQ(dynamic_cast<OZMessageView*>(message.get())->GetStyleKey(), OZStyleName::Default());
    // A new message view holds no inner view and no children, only its style key.
    EXPECT_EQ(dynamic_cast<OZMessageView*>(message.get())->GetMessageView(), nullptr);
    EXPECT_TRUE(message->GetChildren().IsEmpty());

    // A label made by the factory fills its parent.
    OZView* parent = Keep(new OZView(OZRect(0, 0, 640, 480)));
    parent->AddChild(mpViewFactory->FindCreator(OZHashKey("OZLabel"))->Create());
    parent->Attach();
    // The label's unit frame has been resolved against the parent's 640 x 480.
    EXPECT_EQ(parent->GetChildren()[0]->GetFrame(), OZRect(0, 0, 640, 480));
}

// Fixture for value types read from JSON. Parse turns text into a JSON value, Read has the global
// type factory build a typed value from it, and Payload gives access to the object inside.
class OZUIValueTypesTest : public UITest {
protected:
    static Json::Value Parse(const std::string& text)
    {
        Json::Value value;
        Json::Reader reader;
        // A non-fatal check, because a fatal assertion cannot be used in a function that returns a
        // value. On bad text the test is marked as failed and goes on with whatever was parsed.
        EXPECT_TRUE(reader.parse(text, value));
        return value;
    }
    template <typename T> std::unique_ptr<OZValue> Read(const std::string& text)
    {
        // The class key of T picks the reader in the factory, and the caller owns the resulting
        // value.
        return std::unique_ptr<OZValue>(gpValueTypeFactory->CreateValueFromJson(OZClassKeyOf<T>(), Parse(text)));
    }
    template <typename T> static const T& Payload(const OZValue& value)
    {
        // The cast is not checked, so T has to be the type the value was read as. The reference is
        // good only while the value lives.
        return *static_cast<const T*>(value.GetObject());
    }
};

TEST_F(OZUIValueTypesTest, LabelOutlinesReadWriteAndCompare)
{
    // A missing or unusable member falls back to thickness 0 and opaque black, and so does a whole
    // value that is an array. Three colour numbers give alpha 255. A thickness of -3 becomes 0
    // instead of wrapping round to a huge unsigned number, and an unknown member is ignored.
    struct Case {
        const char* json;
        uint32_t thickness;
        OZColor color;
    };
    const Case cases[] = {
        {"{}", 0, OZColor(0, 0, 0, 255)},
        {R"({"Color": [255, 0, 0]})", 0, OZColor(255, 0, 0, 255)},
        {R"({"Thickness": 3, "Color": [1, 2, 3, 4], "Other": 9})", 3, OZColor(1, 2, 3, 4)},
        {R"({"Thickness": -3})", 0, OZColor(0, 0, 0, 255)},
        {R"({"Thickness": "thick"})", 0, OZColor(0, 0, 0, 255)},
        {R"([1, 2])", 0, OZColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<OZValue> value = Read<OZLabelOutlineInfo>(c.json);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(Payload<OZLabelOutlineInfo>(*value).mThickness, c.thickness);
        EXPECT_EQ(Payload<OZLabelOutlineInfo>(*value).mColor, c.color);
    }
    std::unique_ptr<OZValue> a = Read<OZLabelOutlineInfo>(R"({"Thickness": 2, "Color": [9, 8, 7]})");
    Json::Value written;
    OZValue::WriteJson(*a, written);
    EXPECT_EQ(written["Thickness"].asUInt(), 2u);
    // An opaque colour is written as three numbers. Reading them back gives alpha 255 again, which
    // is why the round trip below compares equal.
    EXPECT_EQ(written["Color"].size(), 3u);
    std::unique_ptr<OZValue> copy(a->Clone());
    EXPECT_TRUE(a->Equals(*copy));
    // Differs from the first value in a single colour component, 6 against 7, which is enough to
    // make them unequal.
    std::unique_ptr<OZValue> other = Read<OZLabelOutlineInfo>(R"({"Thickness": 2, "Color": [9, 8, 6]})");
    EXPECT_FALSE(a->Equals(*other));
    // Written JSON reads back the same value.
    std::unique_ptr<OZValue> again(
        gpValueTypeFactory->CreateValueFromJson(OZClassKeyOf<OZLabelOutlineInfo>(), written));
    EXPECT_TRUE(a->Equals(*again));
}

TEST_F(OZUIValueTypesTest, ButtonStateStylesHoldTheirStringMembers)
{
    std::unique_ptr<OZValue> value =
        Read<OZButtonStateStyle>(R"({"Background": "Shiny", "Label": "Big", "Count": 3, "List": ["x"]})");
    ASSERT_NE(value, nullptr);
    const OZButtonStateStyle& look = Payload<OZButtonStateStyle>(*value);
    // Only the two string members are kept; the number and the array are passed over without
    // failing the read.
    EXPECT_EQ(look.GetEntryCount(), 2u);
    EXPECT_EQ(look.GetStyleKey("Background"), OZHashKey("Shiny"));
    // An unknown name gives the key for no style, so callers get a usable key either way.
    EXPECT_EQ(look.GetStyleKey("Missing"), OZStyleName::None());
    // A copy owns its own texts; two values never compare equal; nothing is written.
    std::unique_ptr<OZValue> copy(value->Clone());
    ASSERT_NE(copy, nullptr);
    // Payload returns a const reference, so the cast is needed to change the copy. The source must
    // still answer "Big" afterwards.
    const_cast<OZButtonStateStyle&>(Payload<OZButtonStateStyle>(*copy)).Set("Label", "Small");
    EXPECT_EQ(look.GetStyleKey("Label"), OZHashKey("Big"));
    EXPECT_FALSE(value->Equals(*value));
    // Starts with a marker text, so that a writer which leaves the JSON alone can be told from one
    // that clears it.
    Json::Value written("unchanged");
    gpValueTypeFactory->WriteValueJson(*value, written);
    EXPECT_EQ(written.asString(), "unchanged");
}

TEST_F(OZUIValueTypesTest, BackgroundLayerStylesReadEachMemberOrKeepTheirDefaults)
{
    // An empty object sets no member, so this shows the type's own defaults: no texture, white, no
    // border and square corners.
    std::unique_ptr<OZValue> plain = Read<OZBackgroundLayerStyle>("{}");
    const OZBackgroundLayerStyle& defaults = Payload<OZBackgroundLayerStyle>(*plain);
    EXPECT_EQ(defaults.mTexName, "");
    EXPECT_EQ(defaults.mColorMod, 0.0f);
    EXPECT_EQ(defaults.mColor, OZColor(255, 255, 255, 255));
    EXPECT_EQ(defaults.mBorderSize, OZVector2());
    EXPECT_EQ(defaults.mCornerRadius, 0u);
    std::unique_ptr<OZValue> full = Read<OZBackgroundLayerStyle>(R"({"TexName": "Panel", "ColorMod": -0.25,
        "Color": [10, 20, 30], "CornerRadius": 8, "BorderSize": [4, 5], "MarginSize": [1, 2]})");
    const OZBackgroundLayerStyle& layer = Payload<OZBackgroundLayerStyle>(*full);
    EXPECT_EQ(layer.mTexName, "Panel");
    EXPECT_EQ(layer.mColorMod, -0.25f);
    // A colour of three numbers gets alpha 255 here as well, as in the label outlines.
    EXPECT_EQ(layer.mColor, OZColor(10, 20, 30, 255));
    EXPECT_EQ(layer.mCornerRadius, 8u);
    EXPECT_EQ(layer.mBorderSize, OZVector2(4, 5));
    EXPECT_EQ(layer.mMarginSize, OZVector2(1, 2));
    // Members of the wrong kind keep the defaults.
    std::unique_ptr<OZValue> odd = Read<OZBackgroundLayerStyle>(R"({"TexName": 5, "ColorMod": "x",
        "CornerRadius": -4, "BorderSize": "wide"})");
    EXPECT_EQ(Payload<OZBackgroundLayerStyle>(*odd).mTexName, "");
    // A negative radius counts as unusable and leaves 0, with no wrap to a large unsigned value.
    EXPECT_EQ(Payload<OZBackgroundLayerStyle>(*odd).mCornerRadius, 0u);
    // Even a value compared with itself is unequal, so equality cannot be used to detect an
    // unchanged layer style.
    EXPECT_FALSE(full->Equals(*full));
}

} // namespace
