/*
 * Shows an image view as the content of a button and lets the button's state colour tint it.
 * Image, content mode and colour all end in the child. Whenever the image is exchanged through the
 * setters, the current state is entered once more so that its look is applied to the new image.
 */
#include "Code/UI/OZImageButton.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZViewInfo.h"

namespace {

const OZString kImage("Image");
const OZString kContentMode("ContentMode");

} // namespace

OZImageButton::OZImageButton() : OZImageButton(OZRect::Unit, nullptr) {}

OZImageButton::OZImageButton(const OZRect& frame, OZTexture* texture)
    : OZButtonControl(frame, OZStyleName::None()), mpImageView(new OZImageView(OZRect::Unit, texture))
{
    AddChild(mpImageView);
}

OZImageButton::OZImageButton(const OZImageButton& other)
    : OZButtonControl(other), mpImageView(new OZImageView(*other.mpImageView))
{
    AddChild(mpImageView);
}

void OZImageButton::ApplyInfo(OZViewInfo* info)
{
    OZButtonControl::ApplyInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString image;
    // An empty name counts as no name, and the current image stays.
    if (info->GetValue(image, kImage) && !image.empty()) {
        mpImageView->SetImageName(image);
    }
    if (info->FindValue(kContentMode) != nullptr) {
        // Goes to the child alone; the button's own mContentMode is not changed by this key. The
        // child's current mode is the fallback.
        mpImageView->SetContentMode(info->Get<int>(kContentMode, mpImageView->GetContentMode()));
    }
}

void OZImageButton::SetContentMode(int mode)
{
    mContentMode = mode;
    mpImageView->SetContentMode(mode);
}

void OZImageButton::ApplyUIStyle(OZUIStyle* style)
{
    ApplyButtonStyle(style, OZClassKeyOf<OZImageButton>());
}

void OZImageButton::ApplyStateColor(const OZColor& color)
{
    mpImageView->SetColor(color);
}

void OZImageButton::SetImageName(const OZString& name)
{
    mpImageView->SetImageName(name);
    // With NoState there is no look to repeat. Otherwise the current state is reported as if just
    // entered from NoState, which brings its look back after the exchange.
    if (mState != NoState) {
        StateChanged(NoState, mState);
    }
}

void OZImageButton::SetImage(OZTexture* texture)
{
    mpImageView->SetImage(texture);
    if (mState != NoState) {
        StateChanged(NoState, mState);
    }
}
