#pragma once

#include "Code/UI/OZView.h"

class OZCallbackData;
class OZImageView;
class OZTexturePixelDataLoadRequest;

/// A view showing an image decoded on the worker thread: each attach without a
/// pending request asks for the image, and the finished texture goes to a child
/// image view (unit frame). Detaching cancels a pending request, so a cancelled
/// job never reaches the view. Main thread only.
class OZImageRequestView : public OZView {
public:
    /// The empty name: the view factory's default.
    OZImageRequestView();
    OZImageRequestView(const OZRect& frame, const OZString& imageName);
    /// The view's copy with the name and a copy of the image view; nothing pending.
    OZImageRequestView(const OZImageRequestView& other);
    /// Cancels a pending request.
    ~OZImageRequestView() override;

    /// The view's keys, then "Image" as the name and the other image keys for the child.
    void ApplyInfo(OZViewInfo* info) override;
    /// Gives the mode to the child.
    void SetContentMode(int mode) override;
    /// Asks for the image when no request is pending and the name is not empty.
    void OnAttached() override;
    /// Cancels a pending request.
    void OnDetached() override;

    /// Stores the name and clears the child's texture; a pending request for the
    /// old name is cancelled and, while attached, the new name is asked for.
    void SetImageName(const OZString& name);
    /// The child's tint.
    void SetColor(const OZColor& color);
    /// The completion of the pending job (main thread).
    void OnImageLoaded(const OZCallbackData* data);

    OZImageView* GetImageView() const { return mpImageView; }
    const OZString& GetImageName() const { return mImageName; }
    bool IsPending() const { return mpRequest != nullptr; }

private:
    void Request();
    void CancelRequest();

    OZTexturePixelDataLoadRequest* mpRequest = nullptr;
    OZString mImageName;
    OZImageView* mpImageView;
};

template <> struct OZParentClassOf<OZImageRequestView> {
    using Type = OZView;
};
