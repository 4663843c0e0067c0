#pragma once

#include "Code/UI/OZTableCell.h"

class OZCallbackData;

/// The last page of the world select screen (reuse identifier "Social", view
/// info "WorldSocialPage"): buttons to the game's social-network and microblog
/// pages and one that shares a line about the game with its picture. Main thread.
class OZWorldSocialPage : public OZTableCell {
public:
    static constexpr const char* kReuseIdentifier = "Social";

    OZWorldSocialPage();
    OZWorldSocialPage(const OZWorldSocialPage&) = delete;
    OZWorldSocialPage& operator=(const OZWorldSocialPage&) = delete;

    /// The scale by the page's visibility.
    void RefreshContent() override;

    void OnFBButton(const OZCallbackData* data);
    void OnTwitterButton(const OZCallbackData* data);
    /// The share sheet with the localized "WorldSocial:ShareMessage", the game's
    /// share suffix and the image "Web/SocialWorldShare.png".
    void OnTweetButton(const OZCallbackData* data);
};

template <> struct OZParentClassOf<OZWorldSocialPage> {
    using Type = OZTableCell;
};
