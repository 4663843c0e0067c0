/*
 * Reads one character's record and turns its values into names, paths and unlock conditions. The
 * lock state is not held here: Unlock hands the change to the collection manager, and IsLocked
 * asks that manager's id list. The two unlock conditions are cached by SetValues, while the texts
 * are looked up at each call.
 */
#include "Game/Level/OZZubbleInfo.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Game/Core/OZIAnnouncer.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfoMgr.h"

OZIAnnouncer* gpAnnouncer = nullptr;

namespace {

/// A mesh name from data becomes part of a path: only a plain name may.
bool IsPlainName(const OZString& name)
{
    return !name.empty() && name.find_first_of("/\\") == OZString::npos && name.find("..") == OZString::npos;
}

} // namespace

void OZZubbleInfo::SetValues(OZValueDictionary* values)
{
    // The base must take the values first, since the Get calls below read from them.
    OZInfo::SetValues(values);
    mUnlock = Get<int>("Unlock", 0);
    mUnlockLevel = Get<int>("UnlockLevel", -1);
}

void OZZubbleInfo::Unlock(bool uncounted, bool silent)
{
    // Recorded before the announcement, so the unlock is already saved when the text is shown.
    if (gpZubbleInfoMgr != nullptr) {
        gpZubbleInfoMgr->RecordUnlock(this, uncounted);
    }
    if (!silent && gpAnnouncer != nullptr) {
        const OZString text = OZTextFormat::WithString(OZLocalize("ZubbleUnlocked"), GetName());
        gpAnnouncer->Announce(text, GetIconPath(), OZIAnnouncer::FadingView);
    }
}

bool OZZubbleInfo::IsLocked(const OZZubbleInfo* info)
{
    if (info == nullptr) {
        return true;
    }
    // Tested before the manager, so character 0 is open even when no manager exists or the save
    // does not list it.
    if (info->GetId() == 0) {
        return false;
    }
    return gpZubbleInfoMgr == nullptr || !gpZubbleInfoMgr->GetUnlockedIds().Contains(info->GetId());
}

// Gives the display name, unlike the base's GetName, which GetKey uses for the record's info name.
OZString OZZubbleInfo::GetName() const
{
    OZString name;
    GetValue(name, "Name");
    return name;
}

OZString OZZubbleInfo::GetTexture() const
{
    OZString texture;
    GetValue(texture, "Texture");
    return texture;
}

OZString OZZubbleInfo::GetTextureHD() const
{
    return GetTexture() + "HD";
}

OZString OZZubbleInfo::GetMesh() const
{
    OZString mesh;
    GetValue(mesh, "Mesh");
    return mesh;
}

OZString OZZubbleInfo::GetAnimFolder() const
{
    const OZString mesh = GetMesh();
    if (!IsPlainName(mesh)) {
        // An empty name falls back silently; only a name holding a separator or ".." is worth a
        // warning.
        if (!mesh.empty()) {
            OZLogOnce(OZLogLevel::Warning, "ZubbleMesh:" + GetKey(),
                      "Zubble %s: the mesh name \"%s\" cannot name an animation folder; \"Zubble/\" is used",
                      GetKey().c_str(), mesh.c_str());
        }
        return "Zubble/";
    }
    OZString path;
    // The found path is not used: the search only proves that the mesh "Foo" has its own
    // "Anims/Foo/Tree.json" before "Foo/" is returned.
    if (gpFileMgr != nullptr && gpFileMgr->FindFile("Anims/" + mesh + "/Tree.json", path)) {
        return mesh + "/";
    }
    return "Zubble/";
}

OZString OZZubbleInfo::GetIconPath() const
{
    return "ZubbleIcons/" + GetKey();
}
