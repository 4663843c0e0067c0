/*
 * Builds a pickup's icon from the name of its view info. The name serves twice: it finds the actor
 * record that supplies the texture, and its digits give the world, level and pickup numbers.
 * ApplyInfo adds the image first, then asks the level whether the pickup was collected, and
 * darkens the image if it was not.
 */
#include "Game/Menus/OZAssetIcon.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZViewInfo.h"
#include "Game/Level/OZLevelInfo.h"

#include <climits>

OZAssetIcon::OZAssetIcon() = default;

OZAssetIcon::OZAssetIcon(const OZAssetIcon& other) : OZView(other), mCollected(other.mCollected)
{
    // The pointer must refer to the copy's own child, not the source's; with several image
    // children the last one is taken.
    if (other.mpImage != nullptr) {
        for (OZView* child : GetChildren()) {
            if (OZImageView* image = dynamic_cast<OZImageView*>(child)) {
                mpImage = image;
            }
        }
    }
}

// Appends each run of digits as a number, with -1 meaning that no run is open. "W1L12P3" gives 1,
// 12 and 3; a minus sign only separates.
void OZAssetIcon::ReadNumbers(const OZString& text, OZArray<int>& numbers)
{
    long long value = -1;
    for (const char c : std::string(text)) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            // Clamping after each digit keeps the next multiplication by ten within long long.
            if (value > INT_MAX) {
                value = INT_MAX;
            }
        } else if (value >= 0) {
            numbers.Append(static_cast<int>(value));
            value = -1;
        }
    }
    // A number at the very end has no following character to close it.
    if (value >= 0) {
        numbers.Append(static_cast<int>(value));
    }
}

bool OZAssetIcon::CompareByX(const OZView* a, const OZView* b)
{
    // Strictly less, so views with equal x have no order between them, as sorting requires.
    return const_cast<OZView*>(a)->GetFrame().x < const_cast<OZView*>(b)->GetFrame().x;
}

void OZAssetIcon::ApplyInfo(OZViewInfo* info)
{
    OZView::ApplyInfo(info);
    if (info == nullptr) {
        return;
    }
    const OZString& name = info->GetName();
    OZActorInfo* actor = gpActorMgr != nullptr ? gpActorMgr->FindInfo(name) : nullptr;
    OZArray<int> numbers;
    ReadNumbers(name, numbers);
    // Exactly three numbers are needed; a further digit run anywhere in the name also leads to the
    // red square.
    if (actor == nullptr || numbers.Size() != 3) {
        OZLogOnce(OZLogLevel::Warning, "AssetIcon:" + name, "Asset icon \"%s\": %s; shown as a red square",
                  name.c_str(),
                  actor == nullptr ? "no actor record of that name" : "the name does not hold world, level and pickup");
        SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 0, 0, 255));
        return;
    }
    const int world = numbers[0];
    const int levelNumber = numbers[1];
    const int pickup = numbers[2];
    OZString texture;
    actor->GetStringValue(texture, "TexName", "");
    mpImage = new OZImageView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), texture);
    mpImage->SetRelativeLayout(true);
    mpImage->SetContentMode(AspectFit);
    AddChild(mpImage);
    // The editor shows the icon in full, without looking for a level.
    if (gpGame != nullptr && gpGame->IsEditor()) {
        mCollected = true;
        return;
    }
    OZLevelInfo* level = nullptr;
    if (gpLevelInfoMgr != nullptr) {
        OZString levelName;
        levelName.Format("W%dL%d", world, levelNumber);
        level = gpLevelInfoMgr->FindInfo(levelName);
        // World 1, level 3 is tried as "W1L3", then as id 103. The limit on the level number keeps
        // ids apart: level 100 of world 1 would give 200, which belongs to world 2.
        if (level == nullptr && world < 1000 && levelNumber < 100) {
            // The bundle names its levels by place ("W1Level3"); the id says the same.
            level = static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(world * 100 + levelNumber));
        }
    }
    // A level that was not found counts as not collected.
    mCollected = level != nullptr && level->IsPickupCollected(pickup);
    if (!mCollected) {
        mpImage->AcquireDrawState();
        if (OZMaterial* material = mpImage->GetMaterial()) {
            material->GetRenderStates().SetPixelShader("SolidColor");
            material->GetRenderStates().SetGlobalColorBytes(0, 0, 0, 255);
        }
        // The alpha applies even when the image has no material to blacken.
        mpImage->SetAlpha(0.8f);
    }
}
