/*
 * Runs one node in a tree of modes: input, updates and drawing come in here and are shared between
 * the mode's own scenes and the current mode of its child manager. The state field ties the
 * methods together, since it decides whether scenes are updated and whether adding or removing one
 * also activates or deactivates it. Enter and Exit bracket that active period, and an exit with a
 * presented screen finishes later, through the callback given to Dismiss.
 */
#include "Code/App/OZGameMode.h"

#include "Code/App/OZGameModeMgr.h"
#include "Code/Scene/OZIModeScene.h"
#include "Code/UI/OZIScreen.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallback.h"

OZGameMode::OZGameMode() = default;

OZGameMode::~OZGameMode()
{
    mpScreen.reset();
    // Needs the state as it stands, to know whether to deactivate. Called from the destructor,
    // DeactivateScene resolves to this class's version, not to an override.
    RemoveAllScenes();
    mpChildMgr.reset();
}

bool OZGameMode::HandleInputEvent(OZInputEvent* event)
{
    if (event != nullptr && event->mType == OZInputEvent::TouchBegan) {
        if (OZGameMode* child = GetChildMode()) {
            if (child->HandleInputEvent(event)) {
                return true;
            }
        }
        // This branch always returns, so neither the scenes nor the base class see the touch, even
        // when the result is false.
        if (mTakesFirstResponder) {
            return event->mpInputMgr != nullptr && event->mpInputMgr->SetFirstResponder(this);
        }
        // Topmost scene first; by index, as a scene may add or remove scenes.
        for (size_t i = mScenes.Size(); i > 0; --i) {
            // A scene that declined the touch may have shortened the list. With five scenes cut to
            // two during the first call, i = 4 and 3 are skipped and the walk resumes at index 1.
            if (i > mScenes.Size()) {
                continue;
            }
            OZIModeScene* scene = mScenes[i - 1];
            if (scene != nullptr && scene->IsEnabled() && scene->HandleInputEvent(event)) {
                return true;
            }
        }
    }
    return OZResponder::HandleInputEvent(event);
}

void OZGameMode::Enter()
{
    for (size_t i = 0; i < mScenes.Size(); ++i) {
        ActivateScene(mScenes[i]);
    }
    // Set after the loop: on entry from Inactive, a scene added during activation is reached by
    // the loop alone, whereas AddScene would already have activated it if the state were Active.
    mState = Active;
    if (mpScreen != nullptr && !mpScreen->IsPresented()) {
        mpScreen->Show();
    }
}

void OZGameMode::Exit()
{
    if (mpScreen != nullptr && mpScreen->IsPresented()) {
        // Set before Dismiss, so that a callback arriving during that call leaves Inactive as the
        // final state.
        mState = Exiting;
        mpScreen->Dismiss(OZMakeCallback(this, &OZGameMode::OnExitComplete));
    } else {
        OnExitComplete(nullptr);
    }
}

void OZGameMode::Update()
{
    if (mPaused || !ShouldUpdate()) {
        if (mpChildMgr != nullptr) {
            mpChildMgr->UpdatePaused();
        }
        return;
    }
    if (mpChildMgr != nullptr) {
        mpChildMgr->Update();
    }
    // Tested after the child manager's update, so a switch requested there stops this mode's
    // scenes in the same frame.
    if (mState != Active || (mpOwnerMgr != nullptr && mpOwnerMgr->GetRequestedId() != OZGameModeMgr::NoRequest)) {
        return;
    }
    // The size is read again after every scene: scenes added by a scene's
    // update are updated in the same frame.
    for (size_t i = 0; i < mScenes.Size(); ++i) {
        OZIModeScene* scene = mScenes[i];
        if (scene != nullptr && scene->IsEnabled()) {
            scene->Update();
        }
    }
}

void OZGameMode::Draw()
{
    // Tests for scenes, not enabled ones: if all are disabled, nothing is drawn, not even the
    // child.
    if (mScenes.IsEmpty()) {
        if (OZGameMode* child = GetChildMode()) {
            child->Draw();
        }
        return;
    }
    for (size_t i = 0; i < mScenes.Size(); ++i) {
        OZIModeScene* scene = mScenes[i];
        if (scene != nullptr && scene->IsEnabled()) {
            scene->Draw();
        }
    }
}

void OZGameMode::PostDraw() {}

void OZGameMode::SetChildMode(int id)
{
    if (mpChildMgr != nullptr) {
        mpChildMgr->RequestMode(id);
    }
}

void OZGameMode::OnExitComplete(const OZCallbackData* /*data*/)
{
    for (size_t i = 0; i < mScenes.Size(); ++i) {
        DeactivateScene(mScenes[i]);
    }
    mState = Inactive;
}

void OZGameMode::OnExited() {}

bool OZGameMode::ShouldUpdate()
{
    return true;
}

void OZGameMode::ActivateScene(OZIModeScene* scene)
{
    if (scene != nullptr) {
        scene->Activate();
    }
}

void OZGameMode::DeactivateScene(OZIModeScene* scene)
{
    if (scene != nullptr) {
        scene->Deactivate();
    }
}

void OZGameMode::AddScene(OZIModeScene* scene)
{
    if (scene == nullptr) {
        return;
    }
    mScenes.Append(scene);
    // Otherwise activation is left to the loop in Enter.
    if (mState == Active) {
        ActivateScene(scene);
    }
}

void OZGameMode::RemoveAllScenes()
{
    // Detached from the list before it is deactivated and deleted, so that code
    // running meanwhile never meets a deleted scene.
    OZArray<OZIModeScene*> scenes;
    std::swap(scenes, mScenes);
    for (size_t i = 0; i < scenes.Size(); ++i) {
        if (mState == Active) {
            DeactivateScene(scenes[i]);
        }
        delete scenes[i];
    }
}

OZIModeScene* OZGameMode::FindFirstScene() const
{
    if (!mScenes.IsEmpty()) {
        return mScenes[0];
    }
    OZGameMode* child = GetChildMode();
    return child != nullptr ? child->FindFirstScene() : nullptr;
}

void OZGameMode::CollectScenes(OZArray<OZIModeScene*>& scenes) const
{
    // Appends without clearing, so the caller's earlier entries stay in front.
    scenes.AppendAll(mScenes);
    if (OZGameMode* child = GetChildMode()) {
        child->CollectScenes(scenes);
    }
}

void OZGameMode::AddChildMode(OZGameMode* mode, int id)
{
    if (mpChildMgr == nullptr) {
        mpChildMgr = std::make_unique<OZGameModeMgr>(this);
    }
    mpChildMgr->AddMode(mode, id);
}

OZGameMode* OZGameMode::GetChildMode() const
{
    return mpChildMgr != nullptr ? mpChildMgr->GetCurrentMode() : nullptr;
}

bool OZGameMode::IsLeaving() const
{
    // Covers both phases: the switch still pending in the manager, then the screen being
    // dismissed.
    return (mpOwnerMgr != nullptr && mpOwnerMgr->GetRequestedId() != OZGameModeMgr::NoRequest) || mState == Exiting;
}

void OZGameMode::SetScreen(OZIScreen* screen)
{
    // Only stores the screen; even in an active mode, showing it is left to the next Enter.
    mpScreen.reset(screen);
}
