/*
 * Shows a boolean as one of two images on an inner button that does the touch work. A tap reaches
 * OnButtonClicked through the button's TouchUpInside callback, which flips the state, refreshes
 * the image and then tells the box's own listeners.
 */
#include "Code/UI/OZCheckBox.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZViewInfo.h"

namespace {

const OZString kValue("Value");

} // namespace

OZCheckBox::OZCheckBox() : OZCheckBox(OZRect::Unit, true) {}

OZCheckBox::OZCheckBox(const OZRect& frame, bool checked)
    : OZControl(frame), mChecked(checked), mpButton(new OZImageButton(OZRect::Unit, nullptr))
{
    // Both names must be set before UpdateImage, which reads them back as properties.
    SetProperty(OZStyleKey::TrueImage(), OZImageName::CheckboxChecked());
    SetProperty(OZStyleKey::FalseImage(), OZImageName::Checkbox());
    UpdateImage();
    mpButton->SetContentMode(AspectFit);
    mpButton->AddEventCallback(new OZTypedCallback<OZCheckBox>(this, &OZCheckBox::OnButtonClicked),
                               OZControlEvent::TouchUpInside);
    AddChild(mpButton);
}

OZCheckBox::OZCheckBox(const OZCheckBox& other)
    : OZControl(other), mChecked(other.mChecked), mpButton(new OZImageButton(*other.mpButton))
{
    // A copied control starts with an empty callback table, so the new button has to be told about
    // this box.
    mpButton->AddEventCallback(new OZTypedCallback<OZCheckBox>(this, &OZCheckBox::OnButtonClicked),
                               OZControlEvent::TouchUpInside);
    AddChild(mpButton);
}

void OZCheckBox::ApplyInfo(OZViewInfo* info)
{
    OZControl::ApplyInfo(info);
    if (info != nullptr) {
        mChecked = info->Get<bool>(kValue, mChecked);
    }
    UpdateImage();
}

void OZCheckBox::UpdateImage()
{
    OZString name;
    GetStringProperty(mChecked ? OZStyleKey::TrueImage() : OZStyleKey::FalseImage(), name);
    if (!name.empty()) {
        mpButton->SetImageName(name);
    } else {
        mpButton->SetImage(nullptr);
    }
}

void OZCheckBox::OnButtonClicked(const OZCallbackData* data)
{
    (void)data;
    mChecked = !mChecked;
    UpdateImage();
    // Sent last: listeners see the new state and image, and one of them may delete the box.
    SendControlEvent(OZControlEvent::ValueChanged, nullptr);
}
