#include "Code/Data/OZContentMgr.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZThread.h"
#include "Code/Data/OZContentManifest.h"
#include "Code/Data/OZIUpdatedContentHandler.h"

#include <json/json.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

OZContentMgr* gpContentMgr = nullptr;

namespace {

const char* const kManifestName = "manifest.json";

/// Removes the files of a folder and of its real sub-folders. An entry that is a
/// symbolic link is removed itself (unlink never follows it), so a link to a
/// folder outside the content folder cannot lead the removal out of it.
void DeleteContentFiles(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    OZArray<std::string> subFolders;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::string path = folder;
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        path += entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            subFolders.Append(path);
        } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
            if (unlink(path.c_str()) != 0) {
                OZLogError("Could not remove the downloaded file %s", path.c_str());
            }
        }
    }
    closedir(dir);
    for (const std::string& subFolder : subFolders) {
        DeleteContentFiles(subFolder);
    }
}

} // namespace

OZContentMgr::OZContentMgr()
    : mBuiltInVersion(0), mContentFolder(gPlatformSettings.mCachesFolder + "DownloadedContent/"), mThread(nullptr),
      mState(kStateIdle), mManifest(nullptr), mCompletion(nullptr)
{
    if (gpFileMgr != nullptr) {
        gpFileMgr->AddSearchPathFirst(mContentFolder);
    } else {
        OZLogError("The content manager was made before the file manager");
    }
}

OZContentMgr::~OZContentMgr()
{
    // A background thread still running is waited for: it may be writing into
    // the folder and the manifest.
    delete mThread;
    mThread = nullptr;
    delete mCompletion;
    mCompletion = nullptr;
    delete mManifest;
    mManifest = nullptr;
    mHandlers.Clear();
    if (gpContentMgr == this) {
        gpContentMgr = nullptr;
    }
}

void OZContentMgr::LoadManifest()
{
    if (gpFileMgr == nullptr) {
        OZLogError("No file manager to load the content manifest");
        return;
    }
    OZString path = mContentFolder + kManifestName;
    delete mManifest;
    mManifest = nullptr;

    Json::Value root;
    if (gpFileMgr->LoadJson(path, root)) {
        mManifest = new OZContentManifest(mContentFolder);
        mManifest->FromJson(root);
    }
    if (mManifest != nullptr && mBuiltInVersion > mManifest->GetVersion()) {
        OZLogInfo("Downloaded content version %u is older than %u: removed", mManifest->GetVersion(), mBuiltInVersion);
        DeleteContentFiles(mContentFolder);
        delete mManifest;
        mManifest = nullptr;
    }
    if (mManifest == nullptr) {
        mManifest = new OZContentManifest(mContentFolder);
        mManifest->SetVersion(mBuiltInVersion);
    }
    // Without its folder the manifest could never be stored.
    gpFileMgr->CreateDirectory(mContentFolder);
    if (!mManifest->Save(path)) {
        OZLogError("Could not save the content manifest %s", path.c_str());
    }
}

void OZContentMgr::AddHandler(OZIUpdatedContentHandler* handler)
{
    mHandlers.Append(handler);
}

void OZContentMgr::RemoveHandler(OZIUpdatedContentHandler* handler)
{
    while (mHandlers.Remove(handler)) {
    }
}

void OZContentMgr::NotifyContentUpdated(const OZString& path)
{
    // Walk a snapshot, and ask the live list before each call: a handler told
    // earlier may have removed (and destroyed) one that comes later.
    OZArray<OZIUpdatedContentHandler*> handlers = mHandlers;
    for (OZIUpdatedContentHandler* handler : handlers) {
        if (mHandlers.Contains(handler)) {
            handler->OnContentUpdated(path);
        }
    }
}

void OZContentMgr::Update()
{
    int state = GetState();
    if (state != kStateFinished && state != kStateFailed) {
        return;
    }
    OZCallback* completion = mCompletion;
    mCompletion = nullptr;
    if (completion != nullptr) {
        completion->Invoke(nullptr);
        delete completion;
    }
    SetState(kStateIdle);
    OZThread* thread = mThread;
    mThread = nullptr;
    delete thread;
}

void OZContentMgr::SetCompletion(OZCallback* completion)
{
    if (completion != mCompletion) {
        delete mCompletion;
        mCompletion = completion;
    }
}

void OZContentMgr::SetThread(OZThread* thread)
{
    if (thread != mThread) {
        delete mThread;
        mThread = thread;
    }
}
