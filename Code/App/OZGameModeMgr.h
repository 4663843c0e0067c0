#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"

class OZGameMode;

/// Holds game modes by integer id and switches between them. A switch asked for
/// during a frame is applied at the end of the manager's next update; leaving a
/// mode that shows a screen waits until the screen's dismissal has ended, and a
/// top-level switch first takes the current mode's child mode away. The game
/// owns the top-level manager; a mode owns the manager of its child modes.
/// Main thread only.
class OZGameModeMgr {
public:
    /// As a requested id: nothing requested.
    static constexpr int NoRequest = -999999;
    /// Switching to it leaves the manager without a current mode.
    static constexpr int NoMode = -999998;

    /// `ownerMode` is the mode owning this manager, null for the top level.
    explicit OZGameModeMgr(OZGameMode* ownerMode = nullptr);
    /// Deletes every mode filed in it.
    ~OZGameModeMgr();
    OZGameModeMgr(const OZGameModeMgr&) = delete;
    OZGameModeMgr& operator=(const OZGameModeMgr&) = delete;

    /// Files the mode (owned from now on) under the id and makes this manager its
    /// owner. A mode filed there before is replaced and deleted (kept until the
    /// manager goes when it is the current or next mode).
    void AddMode(OZGameMode* mode, int id);
    /// The mode filed under the id, or null.
    OZGameMode* FindMode(int id) const;

    /// Without a current mode the switch happens at once, inside the call.
    /// Otherwise, when the id is not the current mode's and the current mode is
    /// active, the id is remembered for the next update (a later request of the
    /// same frame replaces it); other requests are ignored. NoMode switches to
    /// no mode; an id that is not filed does too.
    void RequestMode(int id);

    /// Once per frame (for a child manager, from its owner mode's update): the
    /// current mode's update, or, when its exit has finished, the entry of the
    /// next mode; then a requested switch.
    void Update();
    /// The part of Update a paused owner mode still runs: a finished exit of the
    /// current mode is completed, then a requested switch applied.
    void UpdatePaused();

    /// Applies the remembered switch. While the current mode has a current child
    /// mode the switch waits: an active child is first asked to switch to
    /// NoMode, and the request stays until the child has left.
    void ApplyRequestedMode();
    /// Switches now: the current mode exits and, once its exit has finished, the
    /// target (null for NoMode or an id not filed) enters.
    void ChangeMode(int id);

    OZGameMode* GetCurrentMode() const { return mpCurrentMode; }
    OZGameMode* GetNextMode() const { return mpNextMode; }
    OZGameMode* GetOwnerMode() const { return mpOwnerMode; }
    int GetRequestedId() const { return mRequestedId; }
    /// Writes the requested id directly, bypassing RequestMode's checks: the
    /// current mode's own id restarts it at the next update.
    void SetRequestedId(int id) { mRequestedId = id; }
    size_t GetModeCount() const { return mModes.Size(); }

private:
    void FinishModeChange();

    OZDictionary<int, OZGameMode*> mModes;
    OZGameMode* mpOwnerMode;
    OZGameMode* mpCurrentMode = nullptr;
    OZGameMode* mpNextMode = nullptr;
    int mRequestedId = NoRequest;
    /// Replaced modes that were still current or next when replaced.
    OZArray<OZGameMode*> mRetired;
};
