/*
 * Runs a small state machine over modes filed by id. A request is remembered, applied at the end
 * of an update, and carried out as exit, wait, enter. While a mode leaves, mpCurrentMode still
 * names it and mpNextMode holds its successor, until its state reads Inactive and FinishModeChange
 * hands over. Both pointers only refer to modes; the deleting goes through mModes and mRetired.
 */
#include "Code/App/OZGameModeMgr.h"

#include "Code/App/OZGameMode.h"

OZGameModeMgr::OZGameModeMgr(OZGameMode* ownerMode) : mpOwnerMode(ownerMode) {}

OZGameModeMgr::~OZGameModeMgr()
{
    // Nothing is current any more: a mode's destructor that asks its manager
    // must not meet a deleted mode.
    mpCurrentMode = nullptr;
    mpNextMode = nullptr;
    mModes.DeleteAll();
    mRetired.DeleteAll();
}

void OZGameModeMgr::AddMode(OZGameMode* mode, int id)
{
    if (mode == nullptr) {
        return;
    }
    OZGameMode* old = mModes.Get(id, nullptr);
    if (old == mode) {
        return;
    }
    if (old != nullptr) {
        // Deleting it here would leave one of these pointers dangling; from now on FindMode
        // returns the new mode while the old one plays on.
        if (old == mpCurrentMode || old == mpNextMode) {
            mRetired.Append(old);
        } else {
            delete old;
        }
    }
    mode->mId = id;
    mode->mpOwnerMgr = this;
    mModes.Set(id, mode);
}

OZGameMode* OZGameModeMgr::FindMode(int id) const
{
    return mModes.Get(id, nullptr);
}

void OZGameModeMgr::RequestMode(int id)
{
    if (mpCurrentMode == nullptr) {
        ChangeMode(id);
        return;
    }
    if (id != mpCurrentMode->GetId() && mpCurrentMode->GetState() == OZGameMode::Active) {
        mRequestedId = id;
    }
}

void OZGameModeMgr::Update()
{
    if (mpCurrentMode == nullptr) {
        return;
    }
    if (mpCurrentMode->GetState() == OZGameMode::Inactive) {
        FinishModeChange();
    } else {
        mpCurrentMode->Update();
    }
    ApplyRequestedMode();
}

void OZGameModeMgr::UpdatePaused()
{
    if (mpCurrentMode != nullptr && mpCurrentMode->GetState() == OZGameMode::Inactive) {
        FinishModeChange();
    }
    ApplyRequestedMode();
}

void OZGameModeMgr::ApplyRequestedMode()
{
    if (mRequestedId == NoRequest) {
        return;
    }
    if (mpCurrentMode != nullptr) {
        if (OZGameMode* child = mpCurrentMode->GetChildMode()) {
            if (child->GetState() == OZGameMode::Active) {
                mpCurrentMode->SetChildMode(NoMode);
            }
            // mRequestedId stays set, so each update comes back here until GetChildMode returns
            // null.
            return;
        }
    }
    const int id = mRequestedId;
    // Cleared before the switch, so that a request made inside Exit or Enter is not wiped.
    mRequestedId = NoRequest;
    ChangeMode(id);
}

void OZGameModeMgr::ChangeMode(int id)
{
    OZGameMode* target = id == NoMode ? nullptr : FindMode(id);
    if (mpCurrentMode != nullptr) {
        mpNextMode = target;
        mpCurrentMode->Exit();
        // A mode that leaves at once is finished here; for a slower one Update or UpdatePaused
        // does it later.
        if (mpCurrentMode->GetState() == OZGameMode::Inactive) {
            FinishModeChange();
        }
        return;
    }
    mpCurrentMode = target;
    if (mpCurrentMode != nullptr) {
        mpCurrentMode->Enter();
    }
}

void OZGameModeMgr::FinishModeChange()
{
    mpCurrentMode->OnExited();
    mpCurrentMode = mpNextMode;
    mpNextMode = nullptr;
    if (mpCurrentMode != nullptr) {
        mpCurrentMode->Enter();
    }
}
