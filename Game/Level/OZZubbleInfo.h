#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"

/// One playable zubble character, an entry of the info file "Zubbles". Id 0 is
/// the character every player has; the others unlock by a number of completed
/// objectives over all worlds ("Unlock") or by passing a level ("UnlockLevel").
/// Whether a character is unlocked is the collection save's (OZZubbleInfoMgr).
/// Main thread once loaded.
class OZZubbleInfo : public OZInfo {
public:
    /// The base's values, then "Unlock" (0: no stamp condition) and
    /// "UnlockLevel" (-1: no level condition).
    void SetValues(OZValueDictionary* values) override;

    /// Records the unlock in the collection save (counted unless `uncounted`)
    /// and, unless `silent`, announces it in a fading view: the localized
    /// "ZubbleUnlocked" filled with the character's name, with its icon.
    void Unlock(bool uncounted, bool silent);
    /// True for null; false for id 0; otherwise true unless the collection save
    /// lists the id.
    static bool IsLocked(const OZZubbleInfo* info);
    bool IsLocked() const { return IsLocked(this); }

    /// The record's info name (what the icon path is made of).
    const OZString& GetKey() const { return OZInfo::GetName(); }
    /// "Name": the display name (also the unlock announcement's argument).
    OZString GetName() const;
    /// "Texture": the skin texture, and its high-resolution variant ("<texture>HD").
    OZString GetTexture() const;
    OZString GetTextureHD() const;
    /// "Mesh": the mesh name.
    OZString GetMesh() const;
    /// "<mesh>/" when "Anims/<mesh>/Tree.json" is in a search folder, else "Zubble/".
    OZString GetAnimFolder() const;
    /// "ZubbleIcons/" + the record's info name.
    OZString GetIconPath() const;

    int GetUnlockCount() const { return mUnlock; }
    int GetUnlockLevel() const { return mUnlockLevel; }

private:
    int mUnlock = 0;
    int mUnlockLevel = -1;
};
