/*
 * Shows one world's levels in a panel and starts the level that is tapped. ViewDidLoad hands the
 * levels to the cells and collects the cells in use; DidPresent then swings the panel in, prepares
 * the swing out and picks the cell that pulses, reading the levels stored in the cells. A tap
 * passes the level to the level mode, switches the game to that mode and dismisses the panel.
 */
#include "Game/Menus/OZLevelScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Menus/OZLevelCell.h"

namespace {

// Only builds the animation; the caller adds the keys and then plays it or stores it as the hide
// animation.
OZViewAnimation* NewAnimation(OZView* view)
{
    OZViewAnimation* animation = new OZViewAnimation(view, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
    return animation;
}

OZAngle Degrees(float degrees)
{
    return OZAngle(degrees, OZAngle::Degrees);
}

} // namespace

OZLevelScreen::OZLevelScreen(OZWorldInfo* world, int levelToShow)
    : OZScreenController("", OZStyleName::None()), mpWorld(world), mLevelToShow(levelToShow)
{
    mViewInfoName = "LevelSelect";
    mAutoDelete = true;
}

OZLevelScreen::~OZLevelScreen()
{
    mCells.Clear();
}

void OZLevelScreen::ViewDidLoad()
{
    if (OZView* touch = mpRootView->FindChildByName("TouchControl")) {
        touch->SetTouchable(true);
    }
    mpAnimView = mpRootView->FindChildByName("AnimView");
    if (mpAnimView != nullptr) {
        // The swing's scaling and rotation turn about the middle of the panel.
        mpAnimView->SetPivotMode(OZView::PivotCenter);
        mpAnimView->GetOrCreateTransform();
    }
    // Cleared before the world check, so without a world DidPresent finds no cells to go through.
    mCells.Clear();
    if (mpWorld == nullptr) {
        OZLogError("Level select: no world to show");
        return;
    }
    if (OZLabel* title = dynamic_cast<OZLabel*>(mpRootView->FindChildByName("Title"))) {
        title->SetText(mpWorld->GetLocalizedName());
    }
    if (OZLabel* index = dynamic_cast<OZLabel*>(mpRootView->FindChildByName("WorldIndex"))) {
        OZString text;
        text.Format("W%d", mpWorld->GetId());
        index->SetText(text);
    }
    const OZArray<OZLevelInfo*>& levels = mpWorld->GetLevels();
    for (int i = 1; i <= kMaxCells; ++i) {
        OZString name;
        name.Format("Level%d", i);
        OZLevelCell* cell = dynamic_cast<OZLevelCell*>(mpRootView->FindChildByName(name));
        if (cell == nullptr) {
            continue;
        }
        // Cell names count from 1 and levels from 0: "Level1" shows levels[0]. A world with five
        // levels fills cells 1 to 5 and hides 6 to 8; levels after the eighth get no cell.
        if (static_cast<size_t>(i) <= levels.Size()) {
            cell->SetLevel(levels[static_cast<size_t>(i - 1)]);
            cell->AddEventCallback(OZMakeCallback(this, &OZLevelScreen::OnLevelCellPressed),
                                   OZControlEvent::TouchUpInside);
            // Only cells with a level are kept, so hidden ones have no callback and are not
            // considered for the pulse.
            mCells.Append(cell);
        } else {
            cell->SetHidden(true);
        }
    }
}

void OZLevelScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // Multiplies the offsets of the translation keys: at a content scale of 2, -60 becomes -120.
    const float s = OZView::GetContentScale();
    if (mpAnimView != nullptr) {
        // The swing in has no keys at time 0, so its starting pose is set here: half size,
        // transparent and offset. It overshoots to scale 1.2 and -10 degrees at 0.3 s and settles
        // at 1 and 0 degrees at 0.5 s.
        mpAnimView->SetPosition(OZVector2(0.0f, 50.0f));
        mpAnimView->SetRotation(Degrees(0.0f));
        mpAnimView->SetUniformScale(0.5f);
        mpAnimView->SetAlpha(0.0f);

        OZViewAnimation* in = NewAnimation(mpAnimView);
        in->AddRotationKey(Degrees(-10.0f), 0.3f);
        in->AddRotationKey(Degrees(0.0f), 0.5f);
        in->AddTranslationKey(OZVector2(-60.0f * s, -60.0f * s), 0.3f);
        in->AddTranslationKey(OZVector2(0.0f, 0.0f), 0.5f);
        in->AddUniformScaleKey(1.2f, 0.3f);
        in->AddUniformScaleKey(1.0f, 0.5f);
        in->AddAlphaKey(1.0f, 0.5f);
        in->Play();

        // The swing out has keys at time 0, so it begins from the resting pose whenever it is
        // played. It passes the same overshoot at 0.3 s and ends at half size and fully faded. It
        // is not played here but handed to AddHideAnimation.
        OZViewAnimation* out = NewAnimation(mpAnimView);
        out->AddUniformScaleKey(1.0f, 0.0f);
        out->AddUniformScaleKey(1.2f, 0.3f);
        out->AddUniformScaleKey(0.5f, 0.5f);
        out->AddRotationKey(Degrees(0.0f), 0.0f);
        out->AddRotationKey(Degrees(-10.0f), 0.3f);
        out->AddRotationKey(Degrees(0.0f), 0.5f);
        out->AddTranslationKey(OZVector2(0.0f, 0.0f), 0.0f);
        out->AddTranslationKey(OZVector2(-60.0f * s, -60.0f * s), 0.3f);
        out->AddTranslationKey(OZVector2(0.0f, 50.0f * s), 0.5f);
        out->AddAlphaKey(1.0f, 0.0f);
        out->AddAlphaKey(0.0f, 0.5f);
        AddHideAnimation(out);
    }
    // The newest unlocked level pulses: unlocked, and the last or followed by a locked one.
    for (OZLevelCell* cell : mCells) {
        OZLevelInfo* level = cell->GetLevel();
        if (level == nullptr || level->IsLocked()) {
            continue;
        }
        // With levels 1 to 3 unlocked and 4 locked, cell 3 pulses; with all unlocked, the last one
        // does. The loop does not stop at the first match, so gaps in the unlocked levels give
        // several pulsing cells.
        OZLevelInfo* next = GetNextLevel(level);
        if (next == nullptr || next->IsLocked()) {
            cell->PlayButtonPressAnimation();
        }
    }
}

OZLevelInfo* OZLevelScreen::GetNextLevel(OZLevelInfo* level) const
{
    return mpWorld != nullptr ? mpWorld->GetNextLevel(level) : nullptr;
}

void OZLevelScreen::OnLevelCellPressed(const OZCallbackData* data)
{
    // Control events carry the control that sent them.
    const OZControlEventData* event = static_cast<const OZControlEventData*>(data);
    OZLevelCell* cell = event != nullptr ? dynamic_cast<OZLevelCell*>(event->mpControl) : nullptr;
    OZLevelInfo* level = cell != nullptr ? cell->GetLevel() : nullptr;
    // SetLevel already disables locked cells; the test also covers direct calls, since the method
    // is public.
    if (level == nullptr || level->IsLocked()) {
        return;
    }
    const OZSize screen = OZView::GetScreenSize();
    OZScreenWipe::SetFocusPoint(OZVector2(screen.width * 0.5f, screen.height * 0.5f));
    if (gpLevelMode != nullptr) {
        // The level is chosen by its record; the level mode keeps its name and
        // finds the record (and with it the scene file) in the current
        // player's level manager when it enters.
        gpLevelMode->SetLevel(level);
    }
    // The switch comes after SetLevel, because the level mode looks up its level on entry.
    if (gpGame != nullptr) {
        gpGame->SetGameMode(OZLevelMode::kModeId);
    }
    Dismiss(nullptr);
}
