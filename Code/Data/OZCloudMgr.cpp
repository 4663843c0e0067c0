#include "Code/Data/OZCloudMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/System/OZCloudDoc.h"
#include "Code/System/OZCloudStorage.h"
#include "Code/System/OZFolder.h"
#include "Code/System/OZKeyedArchive.h"
#include "Code/System/OZPlatformCloudMgr.h"
#include "Code/System/OZSaveFolder.h"

#include <json/value.h>
#include <zlib.h>

#include <new>
#include <string>

OZCloudMgr* gpCloudMgr = nullptr;

namespace {

const char kChecksumKey[] = "checksum";
const char kDataKey[] = "data";
const char kBackupSuffix[] = "ozbin";

uint32_t Crc32(const OZArray<unsigned char>& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const unsigned char* data = bytes.Data();
    size_t left = bytes.Size();
    // zlib takes the length as a 32-bit uInt: feed large buffers in pieces.
    while (left > 0) {
        uInt piece = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
        crc = crc32(crc, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<uint32_t>(crc);
}

/// True when the bytes are a whole, valid file of the binary value format;
/// `error`, when given, says why not.
bool IsValidSaveFile(const OZArray<unsigned char>& bytes, std::string* error = nullptr)
{
    if (bytes.IsEmpty()) {
        if (error != nullptr) {
            *error = "empty";
        }
        return false;
    }
    Json::Value root;
    return OZBinaryJson::Decode(bytes.Data(), bytes.Size(), root, error);
}

OZString TempName(const OZString& name)
{
    return "." + name + ".restore";
}

OZString PreviousName(const OZString& name)
{
    return "." + name + ".previous";
}

/// Clears a hidden name of ours left by an interrupted restore; false when
/// something that is not a file or a link holds it.
bool ClearScratchName(const OZFolder& folder, const OZString& name)
{
    OZFolder::Kind kind = folder.GetKind(name);
    if (kind == OZFolder::Kind::Missing) {
        return true;
    }
    return (kind == OZFolder::Kind::File || kind == OZFolder::Kind::Link) && folder.Remove(name);
}

} // namespace

OZCloudMgr::OZCloudMgr(OZCloudStorage* storage) : mpPlatform(std::make_unique<OZPlatformCloudMgr>(storage))
{
    gpPlatformCloudMgr = mpPlatform.get();
}

OZCloudMgr::~OZCloudMgr()
{
    if (gpPlatformCloudMgr == mpPlatform.get()) {
        gpPlatformCloudMgr = nullptr;
    }
    mpPlatform.reset();
}

void OZCloudMgr::Report(int operation, bool success)
{
    if (mpDelegate != nullptr) {
        mpDelegate->CloudOperationFinished(operation, success);
    }
}

void OZCloudMgr::LoadDocument(const OZString& name)
{
    mpPlatform->LoadDocumentNamed(name, [this](bool success) { Report(kLoadDocument, success); });
}

void OZCloudMgr::CloseDocument()
{
    mpPlatform->CloseDocument();
}

void OZCloudMgr::Update()
{
    if (mpPlatform->GetStorage() != nullptr) {
        mpPlatform->GetStorage()->Poll();
    }
}

void OZCloudMgr::Upload(const OZString& folder)
{
    OZArray<unsigned char> document;
    if (mpPlatform->GetDoc() == nullptr || !BuildDocument(folder, document)) {
        Report(kUpload, false);
        return;
    }
    mpPlatform->SaveDocument(document, [this](bool success) {
        if (!success) {
            OZLogError("Cloud: the backup could not be stored");
        }
        Report(kUpload, success);
    });
}

void OZCloudMgr::Restore(const OZString& folder)
{
    OZCloudDoc* doc = mpPlatform->GetDoc();
    if (doc == nullptr || !doc->HasData()) {
        Report(kRestore, false);
        return;
    }
    Report(kRestore, RestoreDocument(doc->GetData(), folder));
}

bool OZCloudMgr::ReadFileData(const OZString& path, OZArray<unsigned char>& bytes)
{
    bytes.Clear();
    size_t slash = path.rfind('/');
    OZString folderPath = slash == OZString::npos ? OZString(".") : OZString(path.substr(0, slash + 1));
    OZString name = slash == OZString::npos ? path : OZString(path.substr(slash + 1));
    OZFolder folder;
    return OZSaveFolder::Open(folderPath, folder, false, "nothing is read through it") ==
               OZSaveFolder::Result::Opened &&
           folder.ReadFile(name, bytes);
}

bool OZCloudMgr::IsBackupName(const OZString& name)
{
    return OZFolder::IsPlainName(name) && name[0] != '.' && name.find('\\') == OZString::npos &&
           name.EndsWith(kBackupSuffix);
}

bool OZCloudMgr::BuildDocument(const OZString& folderPath, OZArray<unsigned char>& document)
{
    document.Clear();
    OZFolder folder;
    switch (OZSaveFolder::Open(folderPath, folder, false, "nothing is backed up through it")) {
    case OZSaveFolder::Result::Opened:
        break;
    case OZSaveFolder::Result::Refused:
        return false;
    case OZSaveFolder::Result::Failed:
        OZLogError("Cloud: cannot open the folder %s to back it up", folderPath.c_str());
        return false;
    }
    // Regular files only: sub-folders stay out, and a link is never followed.
    OZArray<OZString> names;
    folder.List(names, OZFolder::Kind::File);
    OZKeyedArchive files;
    for (const OZString& name : names) {
        if (name[0] == '.' || !name.EndsWith(kBackupSuffix)) {
            continue;
        }
        // Everything in a backup must pass the checks a restore makes, so that
        // a stored backup can always be restored; refusing here keeps the last
        // good backup in the cloud.
        if (!IsBackupName(name)) {
            OZLogError("Cloud: the save file name %s cannot be backed up", name.c_str());
            return false;
        }
        OZArray<unsigned char> bytes;
        if (!folder.ReadFile(name, bytes)) {
            OZLogError("Cloud: cannot read the save file %s%s", folder.Path().c_str(), name.c_str());
            return false;
        }
        if (bytes.IsEmpty()) {
            continue;
        }
        if (!IsValidSaveFile(bytes)) {
            OZLogError("Cloud: the save file %s%s is damaged; nothing was backed up", folder.Path().c_str(),
                       name.c_str());
            return false;
        }
        files.SetBytes(name, bytes);
    }
    if (files.IsEmpty()) {
        OZLogError("Cloud: no save files to back up in %s", folder.Path().c_str());
        return false;
    }
    OZArray<unsigned char> data;
    files.Encode(data);
    OZKeyedArchive outer;
    outer.SetUnsigned(kChecksumKey, Crc32(data));
    outer.SetBytes(kDataKey, data);
    outer.Encode(document);
    return true;
}

namespace {

/// Step 1 of a restore: the whole document is checked before the folder is
/// looked at. True with the files of the document.
bool CheckDocument(const OZArray<unsigned char>& document, OZKeyedArchive& files)
{
    OZKeyedArchive outer;
    uint64_t checksum = 0;
    const OZArray<unsigned char>* data = nullptr;
    if (!outer.Decode(document) || !outer.GetUnsigned(kChecksumKey, checksum) ||
        (data = outer.FindBytes(kDataKey)) == nullptr) {
        OZLogError("Cloud: the backup is not readable");
        return false;
    }
    if (checksum > 0xFFFFFFFFu || Crc32(*data) != checksum) {
        OZLogError("Cloud: the backup fails its checksum");
        return false;
    }
    if (!files.Decode(*data) || files.IsEmpty()) {
        OZLogError("Cloud: the backup holds no readable files");
        return false;
    }
    for (const auto& entry : files) {
        if (!OZCloudMgr::IsBackupName(entry.first)) {
            // The name is not echoed: it may hold anything.
            OZLogError("Cloud: the backup holds a file name that is not a save file's");
            return false;
        }
        std::string error = "not a file";
        if (entry.second.mKind != OZKeyedArchive::Kind::Bytes || !IsValidSaveFile(entry.second.mBytes, &error)) {
            OZLogError("Cloud: the backed-up file %s is damaged (%s)", entry.first.c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

bool OZCloudMgr::RestoreDocument(const OZArray<unsigned char>& document, const OZString& folderPath)
{
    // 1. The whole document is checked before the folder is looked at. Its
    //    readers bound what they build by the bytes given; should memory run out
    //    all the same, the backup counts as damaged and nothing is touched.
    OZKeyedArchive files;
    try {
        if (!CheckDocument(document, files)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        OZLogError("Cloud: out of memory while reading the backup; nothing was restored");
        return false;
    }

    // 2. Every target must be free or a plain file of the folder.
    OZFolder folder;
    switch (OZSaveFolder::Open(folderPath, folder, false, "nothing is restored through it")) {
    case OZSaveFolder::Result::Opened:
        break;
    case OZSaveFolder::Result::Refused:
        return false;
    case OZSaveFolder::Result::Failed:
        OZLogError("Cloud: cannot open the folder %s to restore into", folderPath.c_str());
        return false;
    }
    OZArray<OZString> names;
    for (const auto& entry : files) {
        OZFolder::Kind kind = folder.GetKind(entry.first);
        if (kind != OZFolder::Kind::Missing && kind != OZFolder::Kind::File) {
            OZLogError("Cloud: %s%s is not a plain file; nothing was restored", folder.Path().c_str(),
                       entry.first.c_str());
            return false;
        }
        names.Append(entry.first);
    }

    // 3. Each file is written beside its target under a hidden name, and each old
    //    file keeps a second, hidden name, so that any failure can be undone.
    OZArray<OZString> written;
    OZArray<OZString> kept;
    auto undo = [&]() {
        for (const OZString& name : written) {
            folder.Remove(TempName(name));
        }
        for (const OZString& name : kept) {
            folder.Remove(PreviousName(name));
        }
        folder.Sync();
    };
    for (const OZString& name : names) {
        if (!ClearScratchName(folder, TempName(name)) || !ClearScratchName(folder, PreviousName(name)) ||
            !folder.WriteNewFile(TempName(name), files.FindBytes(name)->Data(), files.FindBytes(name)->Size())) {
            OZLogError("Cloud: cannot write %s%s; nothing was restored", folder.Path().c_str(), name.c_str());
            undo();
            return false;
        }
        written.Append(name);
        if (folder.GetKind(name) == OZFolder::Kind::File) {
            if (!folder.Link(name, PreviousName(name))) {
                OZLogError("Cloud: cannot keep %s%s aside; nothing was restored", folder.Path().c_str(), name.c_str());
                undo();
                return false;
            }
            kept.Append(name);
        }
    }

    // 4. Into place, one rename per file; a failing rename puts back the ones done.
    for (size_t i = 0; i < names.Size(); ++i) {
        if (folder.Rename(TempName(names[i]), names[i])) {
            continue;
        }
        OZLogError("Cloud: cannot put %s%s in place; the folder was put back", folder.Path().c_str(), names[i].c_str());
        for (size_t j = 0; j < i; ++j) {
            if (kept.Contains(names[j])) {
                folder.Rename(PreviousName(names[j]), names[j]);
            } else {
                folder.Remove(names[j]);
            }
        }
        // The names already moved back or into place are gone; undo clears the rest.
        undo();
        return false;
    }

    // 5. The folder's other files go, as the backup did not hold them. Hidden
    //    files and anything that is not a regular file stay.
    OZArray<OZString> present;
    folder.List(present, OZFolder::Kind::File);
    for (const OZString& name : present) {
        if (name[0] != '.' && !files.Contains(name) && !folder.Remove(name)) {
            OZLogWarning("Cloud: cannot remove %s%s after the restore", folder.Path().c_str(), name.c_str());
        }
    }
    for (const OZString& name : kept) {
        folder.Remove(PreviousName(name));
    }
    folder.Sync();
    return true;
}
