/*
 * Passes the root to the file manager, whose result becomes the caller's; a missing manager fails
 * early.
 */
#include "Code/Data/OZJsonDoc.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"

bool OZJsonDoc::Save(const OZString& path, int binary) const
{
    if (gpFileMgr == nullptr) {
        OZLogError("OZJsonDoc: no file manager to save \"%s\"", path.c_str());
        return false;
    }
    return gpFileMgr->SaveJson(path, mRoot, binary);
}
