/*
 * Fills a level button from a level's record and progress, and animates its background. The
 * children are bound by name after a load or a copy, and SetLevel relies on that binding, so it
 * must come later. StateChanged, AnimationFinished and PlayButtonPressAnimation form a chain on
 * "BG": a press shrinks it, the release grows it back, and the end of that growth starts the
 * looping pulse. Each step detaches the animation it replaces.
 */
#include "Game/Menus/OZLevelCell.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZLevelInfo.h"

namespace {

// The name tells the pulse from the unnamed animations of ScaleBG, which the pulse may replace.
const OZHashKey kPlayKey("Play");

/// An unnamed shrink or grow of "BG" to `scale` in 0.6 s (Exponential, EaseOut).
OZViewAnimation* ScaleBG(OZView* bg, float scale)
{
    OZViewAnimation* animation = new OZViewAnimation(bg, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
    animation->AddUniformScaleKey(scale, 0.6f);
    return animation;
}

} // namespace

OZLevelCell::OZLevelCell() = default;

// The other cell's links point at its own children, so they are searched anew here. The level link
// stays null until SetLevel is called on the copy.
OZLevelCell::OZLevelCell(const OZLevelCell& other) : OZButtonControl(other)
{
    BindChildren();
}

OZLevelCell::~OZLevelCell()
{
    // The grow-back animation of "BG" reports to the cell; "BG" goes with the
    // cell, and its animation would still tell its delegate that it ended.
    if (gpViewAnimations != nullptr) {
        for (OZViewAnimation* animation : *gpViewAnimations) {
            if (animation->GetDelegate() == this) {
                animation->SetDelegate(nullptr);
            }
        }
    }
}

void OZLevelCell::DidLoadFromInfo()
{
    OZButtonControl::DidLoadFromInfo();
    BindChildren();
}

void OZLevelCell::BindChildren()
{
    // A child that is missing or of another class gives null, so every link is checked before use.
    auto image = [this](const char* name) { return dynamic_cast<OZImageView*>(FindChildByName(name)); };
    mpBG = image("BG");
    if (mpBG != nullptr) {
        // With the pivot in the centre, "BG" shrinks and grows about its middle.
        mpBG->SetPivotMode(PivotCenter);
        mpBG->GetOrCreateTransform();
    }
    mpTitle = dynamic_cast<OZLabel*>(FindChildByName("Title"));
    mpNumber = dynamic_cast<OZLabel*>(FindChildByName("Number"));
    mpPreview = image("Preview");
    mMedals.Clear();
    mStamps.Clear();
    // Missing children are appended as null, so index 0 stays "Medal1" and both arrays have three
    // entries. SetLevel indexes them without a size check.
    for (const char* name : {"Medal1", "Medal2", "Medal3"}) {
        mMedals.Append(image(name));
    }
    for (const char* name : {"Stamp1", "Stamp2", "Stamp3"}) {
        mStamps.Append(image(name));
    }
}

void OZLevelCell::SetLevel(OZLevelInfo* level)
{
    mpLevel = level;
    // Null only clears the link; the children stay as they are.
    if (level == nullptr) {
        return;
    }
    if (mpTitle != nullptr) {
        mpTitle->SetText(level->GetLocalizedName());
    }
    if (mpNumber != nullptr) {
        mpNumber->SetText(level->GetNumberLabel());
    }
    if (mpPreview != nullptr) {
        mpPreview->SetImageName(level->GetPreviewTextureName());
    }
    OZArray<OZImageView*> assets;
    for (const char* name : {"Asset1", "Asset2", "Asset3"}) {
        assets.Append(dynamic_cast<OZImageView*>(FindChildByName(name)));
    }
    if (level->IsLocked()) {
        if (mpBG != nullptr) {
            mpBG->SetImageName("UI/LevelSelectInactive");
        }
        SetState(Disabled);
        if (mpPreview != nullptr) {
            mpPreview->SetColor(OZColor(kLockedGrey, kLockedGrey, kLockedGrey, 255));
        }
        for (OZArray<OZImageView*>* list : {&mMedals, &mStamps, &assets}) {
            for (OZImageView* view : *list) {
                if (view != nullptr) {
                    view->SetHidden(true);
                }
            }
        }
        return;
    }
    // Only Disabled is undone, so a cell that showed a locked level takes clicks again and other
    // states are kept.
    if (GetState() == Disabled) {
        SetState(Normal);
    }
    if (mpPreview != nullptr) {
        mpPreview->SetColor(OZColor(255, 255, 255, 255));
    }
    // Medals in order, up to the first that is not earned.
    const float coins = static_cast<float>(level->GetMostCoins());
    const float par = static_cast<float>(level->GetBonePar());
    // The medals stand for passing the level, for more than 66% of the par and for the full par.
    // With a par of 100, a passed level with 70 coins earns two and one with 50 coins earns one.
    const bool earned[kMedalCount] = {level->IsLevelPassed(), coins > 0.66f * par, coins >= par};
    bool stillEarning = true;
    for (int i = 0; i < kMedalCount; ++i) {
        // One miss hides all later medals. An unpassed level shows none even at full par, and with
        // a par of 0 and no coins the second fails (0 > 0), which also hides the third.
        stillEarning = stillEarning && earned[i];
        if (OZImageView* medal = mMedals[static_cast<size_t>(i)]) {
            medal->SetHidden(!stillEarning);
            if (stillEarning) {
                medal->SetImageName("UI/Icons/BoneMedalCompleteSmall");
            }
        }
    }
    // Unlike the medals, each stamp stands alone: the third can show without the first.
    for (int i = 0; i < kStampCount; ++i) {
        if (OZImageView* stamp = mStamps[static_cast<size_t>(i)]) {
            const bool complete = level->IsObjectiveComplete(i);
            stamp->SetHidden(!complete);
            if (complete) {
                stamp->SetImageName("UI/Stamps/Complete");
            }
        }
    }
    OZArray<OZActorInfo*> pickups;
    level->GetSpecialPickupInfos(pickups);
    // The loop runs over the three slots, so pickups after the third are not shown.
    for (size_t j = 0; j < assets.Size(); ++j) {
        OZImageView* asset = assets[j];
        if (asset == nullptr) {
            continue;
        }
        // A slot the level has no pickup for has no image to show: it is hidden.
        if (j >= pickups.Size()) {
            asset->SetHidden(true);
            continue;
        }
        OZString texture;
        pickups[j]->GetStringValue(texture, "TexName", "");
        asset->SetImageName(texture);
        asset->SetContentMode(AspectFit);
        asset->SetHidden(false);
        // A pickup never collected is a dark silhouette.
        asset->SetColor(level->IsPickupCollected(static_cast<int>(j)) ? OZColor(255, 255, 255, 255)
                                                                      : OZColor(0, 0, 0, 128));
    }
}

void OZLevelCell::StateChanged(int oldState, int newState)
{
    OZButtonControl::StateChanged(oldState, newState);
    if (mpBG == nullptr) {
        return;
    }
    // The pulse or an unfinished scaling is detached first, so that two animations never drive the
    // scale of "BG" together.
    if (OZViewAnimation* running = mpBG->GetCurrentAnimation()) {
        running->Detach();
    }
    if (newState == Pressed) {
        ScaleBG(mpBG, 0.95f)->Play();
    } else if (mpBG->GetScale().x != 1.0f || mpBG->GetScale().y != 1.0f) {
        // Starts from wherever the press or the pulse left the scale, such as 0.95. Only this
        // animation gets the cell as delegate, so the end of the shrink does not start the pulse.
        // At exactly 1 nothing is started.
        OZViewAnimation* back = ScaleBG(mpBG, 1.0f);
        back->SetDelegate(this);
        back->Play();
    }
}

void OZLevelCell::AnimationFinished(OZAnimation* animation)
{
    // Which animation ended is not checked: every end reported to the cell starts the pulse.
    OZButtonControl::AnimationFinished(animation);
    PlayButtonPressAnimation();
}

void OZLevelCell::PlayButtonPressAnimation()
{
    if (mpBG == nullptr) {
        return;
    }
    // A running pulse is left alone, so repeated calls do not restart it.
    OZViewAnimation* running = mpBG->GetCurrentAnimation();
    if (running != nullptr && running->GetNameKey() == kPlayKey) {
        return;
    }
    if (running != nullptr) {
        running->Detach();
    }
    OZViewAnimation* pulse = new OZViewAnimation(mpBG, kPlayKey);
    pulse->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
    // The last key returns to scale 1, so each round begins at the normal size without a jump.
    pulse->SetLoops(true);
    pulse->AddUniformScaleKey(1.02f, 1.0f);
    pulse->AddUniformScaleKey(1.0f, 2.0f);
    pulse->Play();
}
