#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZButtonControl.h"

class OZImageView;
class OZLevelInfo;
class OZTexture;
class OZView;

/// The level card: number and title, the coin goal and the player's best, the
/// three bone medals, the three special pickups and the objective stamps, all in
/// child views of its view info found by name. Filled statically (the level
/// preview and pause screens) or for a staged reveal (the result screen, which
/// then calls the three reveal operations one by one). The card is a button
/// whose "Form" child shrinks while pressed; it loads disabled, and a screen that
/// wants the card as a button enables it after filling it. Main thread only.
class OZCollectionReport : public OZButtonControl {
public:
    /// Medals and special pickups of a level.
    static constexpr int kSlots = 3;

    /// The unit frame, style "None"; the failed stamp's texture is loaded.
    OZCollectionReport();
    /// Releases the failed stamp's texture.
    ~OZCollectionReport() override;
    /// The button's copy with the level, the medal count and a reference of its
    /// own to the failed stamp's texture. The form and the reveal lists lead to
    /// the copy's own children at the source's places, and leave out views the
    /// copy does not have (a copy starts without the view info's children), so
    /// the lists are the copy's own. The copy is in no view tree.
    OZCollectionReport(const OZCollectionReport& other);
    OZCollectionReport& operator=(const OZCollectionReport&) = delete;

    /// Fills the card from the level's records. With `revealLater` medals,
    /// special pickups and stamps start invisible for the reveals. Nothing
    /// without a level.
    void ShowLevel(OZLevelInfo* level, bool revealLater);
    /// Reveals medal i (0..2): the large medal when earned, its stamp pop and sound.
    void RevealMedal(int index);
    /// Reveals special pickup j (0..2); one not held pops in as a black silhouette.
    void RevealPickup(int index);
    /// Reveals the stamp of objective k, or the failed stamp when it is not complete.
    void RevealObjective(int index);
    /// The form swells gently every 2 s (unless it already does).
    void StartPlayPulse();

    /// Finds "Form" and gives it a transform; the control starts disabled.
    void DidLoadFromInfo() override;
    /// The button's attach, then the goal, status and caption labels each take
    /// the smallest font size of their pair.
    void OnAttached() override;
    /// The button's handling; the form shrinks while pressed and grows back after.
    void StateChanged(int oldState, int newState) override;
    /// The end of a stamp's pop is ignored; others go to the button.
    void AnimationFinished(OZAnimation* animation) override;

    /// The stamp pop: the view drops from above, oversized, and lands with a small
    /// bounce, ending opaque at its place (view animation, played and kept).
    static void PlayStampPop(OZView* view);
    /// Draws an image view as a black silhouette of its image.
    static void MakeSilhouette(OZImageView* view);
    /// A uniform number in [0, 1) from two calls of rand().
    static double RandomUnit();
    /// The view that lies in `copy` where `view` lies in `source` (the same child
    /// places, each with the same name), or null when `copy` has none there or
    /// `view` is not in `source`'s tree. Copies use it to lead their links to
    /// their own children.
    static OZView* FindCounterpart(const OZView& source, const OZView* view, OZView& copy);

    OZLevelInfo* GetLevel() const { return mpLevel; }
    OZView* GetForm() const { return mpForm; }
    /// The failed stamp's texture; the report holds one reference.
    OZTexture* GetFailedStamp() const { return mpFailedStamp; }
    const OZArray<OZImageView*>& GetMedalViews() const { return mMedalViews; }
    const OZArray<OZImageView*>& GetAssetViews() const { return mAssetViews; }
    const OZArray<OZImageView*>& GetStampViews() const { return mStampViews; }

private:
    /// The label of the name below the card gets the text (nothing when absent).
    void SetLabelText(const char* name, const OZString& text);
    /// The objective rows: descriptions and stamps.
    void ShowObjectives(bool revealLater);
    void ShowMedals(bool revealLater);
    void ShowPickups(bool revealLater);
    /// The image view "<prefix><index + 1>" inside the group view, or null.
    OZImageView* FindSlot(const char* group, const char* prefix, int index);

    OZView* mpForm = nullptr;
    OZLevelInfo* mpLevel = nullptr;
    int mMedalCount = 0;
    OZArray<OZImageView*> mMedalViews;
    OZArray<OZImageView*> mAssetViews;
    OZArray<OZImageView*> mStampViews;
    OZTexture* mpFailedStamp = nullptr;
};

template <> struct OZParentClassOf<OZCollectionReport> {
    using Type = OZButtonControl;
};
