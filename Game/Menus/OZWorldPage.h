#pragma once

#include "Code/UI/OZTableCell.h"

class OZButtonControl;
class OZCallbackData;
class OZImageView;
class OZLabel;
class OZWorldInfo;

/// One folder page of the world select screen's page view (view info
/// "WorldPage"): the folder with the world's code and name, its photo, its
/// stamp, asset and bone counts, a lock label over the photo while the world is
/// locked or still to come, and a button over the whole page that selects it
/// (sound "PaperShuffle"). The page grows as it comes to the middle; the current
/// page's folder pulses while the pages rest, and shrinks a little while pressed.
/// Main thread.
class OZWorldPage : public OZTableCell {
public:
    /// The grey of a locked or coming world's photo.
    static constexpr unsigned char kLockedGrey = 192;

    /// Builds the page's views; no world yet.
    OZWorldPage();
    OZWorldPage(const OZWorldPage&) = delete;
    OZWorldPage& operator=(const OZWorldPage&) = delete;
    ~OZWorldPage() override;

    /// Shows the world (null leaves the page as it is).
    void SetWorld(OZWorldInfo* world);
    OZWorldInfo* GetWorld() const { return mpWorld; }
    /// The scale by the page's visibility, then the folder's stop or pulse.
    void RefreshContent() override;
    /// The folder goes back to scale 1 ("Stop"), unless it already does.
    void StopFolderAnimation();
    /// The folder's looping pulse ("Play"), unless the world is locked or it
    /// already pulses.
    void PlayFolderPulse();
    /// The page button's state change: the folder shrinks to 0.95 while pressed.
    void OnButtonStateChanged(const OZCallbackData* data);

    OZView* GetFolder() const { return mpFolder; }
    OZImageView* GetPreview() const { return mpPreview; }
    OZLabel* GetLockLabel() const { return mpLockLabel; }
    OZButtonControl* GetPageButton() const { return mpPageButton; }

private:
    OZWorldInfo* mpWorld = nullptr;
    OZView* mpFolder = nullptr;
    OZImageView* mpPreview = nullptr;
    OZLabel* mpFolderTitle = nullptr;
    OZLabel* mpWorldTitle = nullptr;
    OZLabel* mpStampCount = nullptr;
    OZLabel* mpAssetCount = nullptr;
    OZLabel* mpBoneCount = nullptr;
    OZButtonControl* mpPageButton = nullptr;
    OZLabel* mpLockLabel = nullptr;
};

template <> struct OZParentClassOf<OZWorldPage> {
    using Type = OZTableCell;
};
