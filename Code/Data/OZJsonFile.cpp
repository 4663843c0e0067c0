/*
 * Fills the root through the file manager; without one it logs and reports failure.
 */
#include "Code/Data/OZJsonFile.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"

bool OZJsonFile::Load(const OZString& path)
{
    if (gpFileMgr == nullptr) {
        OZLogError("OZJsonFile: no file manager to read \"%s\"", path.c_str());
        return false;
    }
    return gpFileMgr->LoadJson(path, mRoot);
}
