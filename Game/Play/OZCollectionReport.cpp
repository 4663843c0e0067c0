/*
 * Fills a level card from a level record and plays the staged reveals of its medals, pickups and
 * stamps. ShowLevel stores the level, empties the three reveal lists and refills them through the
 * objective, medal and pickup passes, so it has to run before a reveal can do anything. With a
 * later reveal asked for, the views are made invisible and kept in the lists, and each reveal call
 * takes one by index, picks its final image and hands it to the shared stamp pop. Press, release
 * and pulse animations all act on the form view, and a new one first detaches whatever runs there.
 */
#include "Game/Play/OZCollectionReport.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZLevelScene.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const char* const kFailedStamp = "UI/Stamps/Failed";
const char* const kLargeMedal = "UI/Icons/BoneMedalLarge";
const char* const kSolidColorShader = "SolidColor";
const OZHashKey kPlayAnimation("Play");
const OZHashKey kPressAnimation("Press");
const OZHashKey kStampAnimation("StampPop");

/// Alpha of a complete objective's stamp on a card filled statically.
constexpr float kStampAlpha = 0.8f;
/// Alpha of a special pickup's silhouette on a card filled statically.
constexpr float kSilhouetteAlpha = 0.5f;
/// Stamps lie at a random angle in [-24, 24) degrees and offset by up to 3 units.
constexpr float kStampTurn = 24.0f;
constexpr float kStampShift = 3.0f;
// The form goes to 95% of its size while held, and both the press and the release take 0.6 s.
constexpr float kPressedScale = 0.95f;
constexpr float kPressTime = 0.6f;
// These numbers go to SetEase: the first two choose the curve, the next two its direction.
constexpr int kEaseSine = 1;
constexpr int kEaseExponential = 4;
constexpr int kEaseIn = 0;
constexpr int kEaseOut = 1;

void PlaySound(const OZString& name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

// Joins prefix and number without padding, so "Obj" and 2 give "Obj2", and "Stamp0" and 1 give
// "Stamp01".
OZString Numbered(const char* prefix, int number)
{
    OZString name;
    name.Format("%s%d", prefix, number);
    return name;
}

/// The font size of the objective descriptions for the game's language, or -1
/// to keep the view info's.
int DescriptionFontSize()
{
    // Without a game the language is empty, which matches none of the cases below and ends at -1.
    const OZString language = gpGame != nullptr ? gpGame->GetLanguage() : OZString();
    const float scale = gPlatformSettings.mContentScale;
    // Both bounds are exclusive: a scale of 1.5 counts as between, while exactly 1 or 2 takes the
    // other size. For "pt" that means 12 at scale 1.5 and 17 at scale 2.
    const bool between = scale > 1.0f && scale < 2.0f;
    // Spanish and Russian use 17 at every scale, so they are settled before `between` matters.
    if (language == "es" || language == "ru") {
        return 17;
    }
    if (language == "pt") {
        return between ? 12 : 17;
    }
    if (language == "de") {
        return between ? 12 : 15;
    }
    if (language == "en") {
        return between ? 12 : -1;
    }
    return -1;
}

} // namespace

OZCollectionReport::OZCollectionReport() : OZButtonControl(OZRect::Unit, OZStyleName::None())
{
    // The texture is loaded up front and retained, so it is at hand whenever an objective turns
    // out to be incomplete. The destructor gives this reference back.
    mpFailedStamp = OZTexture::CreateWithName(kFailedStamp);
    mpFailedStamp->Retain();
}

// The level and the medal count are plain copies, but pointers to views must not be copied as they
// are: they would lead into the source's tree, and a reveal on the copy would then animate the
// source's card. They are looked up again by place and name.
OZCollectionReport::OZCollectionReport(const OZCollectionReport& other)
    : OZButtonControl(other), mpLevel(other.mpLevel), mMedalCount(other.mMedalCount), mpFailedStamp(other.mpFailedStamp)
{
    if (mpFailedStamp != nullptr) {
        // Each report releases the texture once in its destructor, so a copy needs a reference of
        // its own to keep the count balanced.
        mpFailedStamp->Retain();
    }
    mpForm = FindCounterpart(other, other.mpForm, *this);
    // Pointers to members let one loop treat the three lists alike; `other.*list` is the source's
    // list and `this->*list` the same list here.
    OZArray<OZImageView*> OZCollectionReport::*const lists[] = {
        &OZCollectionReport::mMedalViews, &OZCollectionReport::mAssetViews, &OZCollectionReport::mStampViews};
    for (auto list : lists) {
        for (const OZImageView* view : other.*list) {
            // A missing counterpart comes back as null, the cast keeps it null, and the view is
            // left out. A list here can therefore be shorter than the source's, and its indices
            // are those of the views that were found.
            if (OZImageView* mine = dynamic_cast<OZImageView*>(FindCounterpart(other, view, *this))) {
                (this->*list).Append(mine);
            }
        }
    }
}

// Works in two passes: climb from the view to the source noting each child index, then walk the
// same indices down from the copy. A view that is child 0 of the source's child 2 is noted as 0, 2
// and followed as 2, 0. When the view is the source itself nothing is noted and the copy is the
// answer.
OZView* OZCollectionReport::FindCounterpart(const OZView& source, const OZView* view, OZView& copy)
{
    // The child places from `source` down to `view`, deepest first.
    std::vector<std::pair<size_t, const OZView*>> places;
    for (const OZView* at = view; at != &source; at = at->GetParent()) {
        // A null `view` also lands here: it differs from the source's address, gets a null parent
        // and ends the search. Reaching a root without meeting the source does the same.
        const OZView* parent = at != nullptr ? at->GetParent() : nullptr;
        if (parent == nullptr) {
            return nullptr;
        }
        places.emplace_back(static_cast<size_t>(parent->GetChildren().IndexOf(const_cast<OZView*>(at))), at);
    }
    OZView* found = &copy;
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        const OZArray<OZView*>& children = found->GetChildren();
        // The index alone could point at a different view if the copy's children differ, so the
        // name at every level has to agree too. The size test comes first because it guards the
        // element access.
        if (place->first >= children.Size() || children[place->first]->GetName() != place->second->GetName()) {
            return nullptr;
        }
        found = children[place->first];
    }
    return view != nullptr ? found : nullptr;
}

OZCollectionReport::~OZCollectionReport()
{
    if (mpFailedStamp != nullptr) {
        mpFailedStamp->Release();
        mpFailedStamp = nullptr;
    }
}

double OZCollectionReport::RandomUnit()
{
    const double a = static_cast<double>(rand());
    const double b = static_cast<double>(rand());
    // The first draw gives the coarse value in steps of 2^-31, and the second fills in finer steps
    // of 2^-62 below it. A first draw of 2^30 with a second of 0 gives 0.5.
    return a / 2147483648.0 + b / 4611686018427387904.0;
}

void OZCollectionReport::DidLoadFromInfo()
{
    OZButtonControl::DidLoadFromInfo();
    // The base class loads first, and the form is looked up afterwards. A view info without a
    // "Form" leaves the pointer null, which the pulse and the state change both check for.
    mpForm = FindChildByName("Form");
    if (mpForm != nullptr) {
        // The press, release and pulse animations scale the form, and StateChanged reads its
        // scale, so the transform is made here once.
        mpForm->GetOrCreateTransform();
    }
    SetEnabled(false);
}

void OZCollectionReport::OnAttached()
{
    OZButtonControl::OnAttached();
    // Each row is a pair of captions that should look the same size. A name that is missing or is
    // not a label is skipped, so the equalizing may get fewer than two labels.
    const char* const groups[3][2] = {
        {"CollectorGoal", "AssetGoal"}, {"CollectorStatus", "AssetStatus"}, {"CollectorLabel", "RepoLabel"}};
    for (const auto& group : groups) {
        OZArray<OZLabel*> labels;
        for (const char* name : group) {
            if (OZLabel* label = dynamic_cast<OZLabel*>(FindChildByName(name))) {
                labels.Append(label);
            }
        }
        OZLabel::EqualizeFontSizes(labels);
    }
}

void OZCollectionReport::SetLabelText(const char* name, const OZString& text)
{
    if (OZView* label = FindChildByName(name)) {
        label->SetProperty(OZViewKey::Text(), text);
    }
}

// The index counts from 0 but the view names count from 1, so index 0 of "BoneMedals" with prefix
// "Medal" is the view "Medal1". A missing group, a missing child and a child of another type all
// give null.
OZImageView* OZCollectionReport::FindSlot(const char* group, const char* prefix, int index)
{
    OZView* parent = FindChildByName(group);
    OZView* view = parent != nullptr ? parent->FindChildByName(Numbered(prefix, index + 1)) : nullptr;
    return dynamic_cast<OZImageView*>(view);
}

void OZCollectionReport::ShowLevel(OZLevelInfo* level, bool revealLater)
{
    if (level == nullptr) {
        return;
    }
    // The three passes below read the level through this member without a null check, so it is set
    // before they run.
    mpLevel = level;
    // The passes append to these lists. Without the clearing, a second fill would leave the old
    // entries in front and the reveal indices would reach those.
    mMedalViews.Clear();
    mAssetViews.Clear();
    mStampViews.Clear();
    SetLabelText("IndexLabel", level->GetNumberLabel());
    SetLabelText("TitleLabel", level->GetLocalizedName());
    SetLabelText("CollectorGoal", level->GetCollectorGoalText());
    SetLabelText("AssetGoal", level->GetAssetGoalText());
    // Without a best coin count there is no result to report, and both status labels are emptied
    // so that no text from an earlier level stays.
    if (level->GetMostCoins() != 0) {
        SetLabelText("CollectorStatus", level->GetCollectorStatusText(-1));
        SetLabelText("AssetStatus", level->GetAssetStatusText(-1));
    } else {
        SetLabelText("CollectorStatus", OZString());
        SetLabelText("AssetStatus", OZString());
    }
    ShowObjectives(revealLater);
    ShowMedals(revealLater);
    ShowPickups(revealLater);
}

void OZCollectionReport::ShowObjectives(bool revealLater)
{
    const int fontSize = DescriptionFontSize();
    const OZArray<OZLevelObjective*>& objectives = mpLevel->GetObjectives();
    // Objective k belongs to the row "Obj<k + 1>". Rows and objectives are paired only while both
    // exist, so surplus objectives are passed over.
    for (size_t k = 0; k < objectives.Size(); ++k) {
        const OZLevelObjective* objective = objectives[k];
        OZView* row = FindChildByName(Numbered("Obj", static_cast<int>(k) + 1));
        if (row == nullptr || objective == nullptr) {
            continue;
        }
        if (OZView* description = row->FindChildByName("Description")) {
            description->SetProperty(OZViewKey::Text(), objective->GetDescription());
            // A font size of -1 means the description keeps the size it already has.
            if (fontSize > 0) {
                description->SetProperty(OZStyleKey::FontSize(), fontSize);
            }
        }
        OZImageView* stamp = dynamic_cast<OZImageView*>(row->FindChildByName("Stamp"));
        if (stamp == nullptr) {
            continue;
        }
        stamp->SetImageName(OZLevelObjective::GetStampTextureName(objective->GetType()));
        stamp->GetOrCreateTransform();
        // Maps [0, 1) onto the range around zero: a random 0.75 gives 0.75 * 48 - 24 = 12 degrees.
        // The shifts work the same way, so 0.25 gives 0.25 * 6 - 3 = -1.5 units.
        const float turn = static_cast<float>(RandomUnit() * 2.0 * kStampTurn - kStampTurn);
        stamp->SetRotation(OZAngle::FromDegrees(turn));
        const float x = static_cast<float>(RandomUnit() * 2.0 * kStampShift - kStampShift);
        const float y = static_cast<float>(RandomUnit() * 2.0 * kStampShift - kStampShift);
        stamp->SetPosition(OZVector2(x, y));
        // For a staged reveal even a completed objective starts at alpha 0, since the pop brings
        // it in. In the static fill an incomplete one stays at 0 and no failed stamp is shown.
        const bool shown = !revealLater && mpLevel->IsObjectiveComplete(static_cast<int>(k));
        stamp->SetAlpha(shown ? kStampAlpha : 0.0f);
        // Stamps are listed in both modes, unlike medals and pickups, which are listed only for a
        // staged reveal.
        mStampViews.Append(stamp);
    }
}

void OZCollectionReport::ShowMedals(bool revealLater)
{
    // Kept in a member because RevealMedal needs the count long after this call.
    mMedalCount = mpLevel->GetBoneMedalCount();
    for (int i = 0; i < kSlots; ++i) {
        OZImageView* medal = FindSlot("BoneMedals", "Medal", i);
        if (medal == nullptr) {
            continue;
        }
        if (revealLater) {
            medal->SetAlpha(0.0f);
            medal->GetOrCreateTransform();
            // The image is left alone for now; RevealMedal decides on the large medal when this
            // entry's turn comes.
            mMedalViews.Append(medal);
        } else if (i < mMedalCount) {
            medal->SetImageName(kLargeMedal);
        }
    }
}

void OZCollectionReport::ShowPickups(bool revealLater)
{
    // The pickup pictures come from the running level's scene. Without a level mode or scene the
    // slots keep the image they have.
    const OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    for (int i = 0; i < kSlots; ++i) {
        OZImageView* asset = FindSlot("AssetsView", "Asset", i);
        if (asset == nullptr) {
            continue;
        }
        if (scene != nullptr && static_cast<size_t>(i) < scene->GetPickupInfos().Size()) {
            OZString texture;
            if (const OZActorInfo* info = scene->GetPickupInfos()[static_cast<size_t>(i)]) {
                info->GetStringValue(texture, "TexName", OZString());
            }
            // An actor info without "TexName" yields an empty name, and the slot's present image
            // is then kept instead of being replaced by nothing.
            if (!texture.empty()) {
                asset->SetImageName(texture);
            }
        }
        asset->SetContentMode(OZView::AspectFit);
        if (revealLater) {
            asset->SetAlpha(0.0f);
            asset->GetOrCreateTransform();
            mAssetViews.Append(asset);
        } else if (!mpLevel->IsPickupCollected(i)) {
            // The silhouette is opaque black and the view's own alpha then makes it half
            // transparent. In a staged reveal the pop ends at alpha 1, so silhouettes stay fully
            // opaque there.
            MakeSilhouette(asset);
            asset->SetAlpha(kSilhouetteAlpha);
        }
    }
}

void OZCollectionReport::MakeSilhouette(OZImageView* view)
{
    if (view == nullptr) {
        return;
    }
    // The draw state is acquired before the material is asked for, and the material is still
    // checked because it may be null.
    view->AcquireDrawState();
    if (OZMaterial* material = view->GetMaterial()) {
        // The solid colour shader with 0, 0, 0, 255 paints in opaque black in place of the
        // picture's own colours.
        material->GetRenderStates().SetPixelShader(kSolidColorShader);
        material->GetRenderStates().SetGlobalColorBytes(0, 0, 0, 255);
    }
    // An attached view draws through the new material once its drawing is made again.
    if (view->IsAttached() && !view->IsHidden()) {
        // Hiding and showing again forces the drawing to be made anew. A view that was already
        // hidden is skipped, as the second call would make it visible.
        view->SetHidden(true);
        view->SetHidden(false);
    }
}

void OZCollectionReport::PlayStampPop(OZView* view)
{
    if (view == nullptr) {
        return;
    }
    view->GetOrCreateTransform();
    const float height = view->GetFrame().height;
    const float cs = gPlatformSettings.mContentScale;
    // Everything runs on one 0.222 s timeline. For a view 100 high at content scale 2 it starts
    // 110 above and four times its size, passes 12 below at 80% after 0.172 s, and settles at
    // offset 0 and full size at 0.222 s. Alpha rises over the whole time.
    OZViewAnimation* pop = new OZViewAnimation(view, kStampAnimation);
    pop->SetEase(kEaseSine, kEaseIn);
    pop->AddAlphaKey(0.0f, 0.0f);
    pop->AddAlphaKey(1.0f, 0.222f);
    pop->AddTranslationKey(OZVector2(0.0f, -1.1f * height), 0.0f);
    pop->AddTranslationKey(OZVector2(0.0f, 6.0f * cs), 0.172f);
    pop->AddTranslationKey(OZVector2(0.0f, 0.0f), 0.222f);
    pop->AddUniformScaleKey(4.0f, 0.0f);
    pop->AddUniformScaleKey(0.8f, 0.172f);
    pop->AddUniformScaleKey(1.0f, 0.222f);
    pop->Play();
}

void OZCollectionReport::RevealMedal(int index)
{
    // The list is empty after a static fill, so this test also turns away a reveal on a card that
    // was not prepared for one.
    if (index < 0 || static_cast<size_t>(index) >= mMedalViews.Size()) {
        return;
    }
    OZImageView* medal = mMedalViews[static_cast<size_t>(index)];
    // The first medal comes with passing the level; medal i after it is earned
    // when the level holds more than i medals.
    if (index == 0 || index < mMedalCount) {
        medal->SetImageName(kLargeMedal);
    }
    PlaySound(Numbered("Stamp0", index + 1));
    PlayStampPop(medal);
}

void OZCollectionReport::RevealPickup(int index)
{
    if (mpLevel == nullptr || index < 0 || static_cast<size_t>(index) >= mAssetViews.Size()) {
        return;
    }
    OZImageView* asset = mAssetViews[static_cast<size_t>(index)];
    // The silhouette has to be applied before the pop, while the view is still invisible, or the
    // real picture would show for a moment.
    if (!mpLevel->IsPickupCollected(index)) {
        MakeSilhouette(asset);
    }
    PlaySound(Numbered("Stamp0", index + 1));
    PlayStampPop(asset);
}

void OZCollectionReport::RevealObjective(int index)
{
    if (mpLevel == nullptr || index < 0 || static_cast<size_t>(index) >= mStampViews.Size()) {
        return;
    }
    OZImageView* stamp = mStampViews[static_cast<size_t>(index)];
    if (mpLevel->IsObjectiveComplete(index)) {
        PlayStampPop(stamp);
        PlaySound(Numbered("Stamp0", index + 1));
    } else {
        // The failed stamp replaces the objective's own image before the pop, so the completed
        // stamp is never seen for an objective that was missed.
        stamp->SetImage(mpFailedStamp);
        PlayStampPop(stamp);
        PlaySound("StampFailed");
    }
}

void OZCollectionReport::StartPlayPulse()
{
    if (mpForm == nullptr) {
        return;
    }
    OZViewAnimation* running = mpForm->GetCurrentAnimation();
    // A pulse already running is left alone, so repeated calls do not restart the swell from its
    // beginning. Another animation, such as a press, is detached to make room.
    if (running != nullptr && running->GetNameKey() == kPlayAnimation) {
        return;
    }
    if (running != nullptr) {
        running->Detach();
    }
    OZViewAnimation* pulse = new OZViewAnimation(mpForm, kPlayAnimation);
    pulse->SetEase(kEaseSine, kEaseOut);
    // The form grows to 102% in the first second and is back at 100% after two, which lets the
    // loop join without a jump.
    pulse->AddUniformScaleKey(1.02f, 1.0f);
    pulse->AddUniformScaleKey(1.0f, 2.0f);
    pulse->SetLoops(true);
    pulse->Play();
}

void OZCollectionReport::StateChanged(int oldState, int newState)
{
    OZButtonControl::StateChanged(oldState, newState);
    if (mpForm == nullptr) {
        return;
    }
    // Any state change stops the form's running animation, the pulse included, so that two
    // animations never compete for its scale. The pulse is not started again here; that takes
    // another StartPlayPulse call.
    if (OZViewAnimation* running = mpForm->GetCurrentAnimation()) {
        running->Detach();
    }
    if (newState == Pressed) {
        OZViewAnimation* press = new OZViewAnimation(mpForm, kPressAnimation);
        press->SetEase(kEaseExponential, kEaseOut);
        press->AddUniformScaleKey(kPressedScale, kPressTime);
        // Only the press animation has no delegate; the release below reports its end to this
        // control.
        press->Play();
    } else if (mpForm->GetScale() != OZVector2(1.0f, 1.0f)) {
        OZViewAnimation* release = new OZViewAnimation(mpForm, kPressAnimation);
        release->SetEase(kEaseExponential, kEaseOut);
        release->AddUniformScaleKey(1.0f, kPressTime);
        release->SetDelegate(this);
        release->Play();
    }
}

void OZCollectionReport::AnimationFinished(OZAnimation* animation)
{
    for (OZImageView* stamp : mStampViews) {
        // An ending animation is recognised by still being the current one of a listed stamp. The
        // cast brings both pointers to the same base type before they are compared.
        if (stamp != nullptr && static_cast<OZAnimation*>(stamp->GetCurrentAnimation()) == animation) {
            return;
        }
    }
    OZButtonControl::AnimationFinished(animation);
}
