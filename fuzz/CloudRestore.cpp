// Restores arbitrary cloud documents into a scratch player folder and checks
// that nothing outside that folder changed, that its sub-folder and its link
// were left alone, and that a failed restore changed nothing at all.
//
// Input: the first byte chooses the form of the rest. Even: the rest is the
// whole document. Odd: the rest is the inner archive of files, wrapped here in
// a document with its correct checksum, so that the fuzzer reaches the checks
// after the checksum.

#include "Code/Core/OZLog.h"
#include "Code/Data/OZCloudMgr.h"
#include "Code/System/OZKeyedArchive.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string gRoot;

void Fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "CloudRestore: %s: %s\n", what, path.c_str());
    std::abort();
}

/// The names a restore may write, stated here apart from the code under test.
bool IsSaveName(const std::string& name)
{
    const std::string suffix = "ozbin";
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           name[0] != '.' && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Every entry under the root, with its bytes, link target or "folder".
std::map<std::string, std::string> Snapshot()
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(gRoot); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), gRoot).string();
        if (it->is_symlink()) {
            tree[relative] = "link:" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[relative] = "folder";
        } else if (it->is_regular_file()) {
            tree[relative] = "file:" + Read(it->path().string());
        } else {
            tree[relative] = "other";
        }
    }
    return tree;
}

/// The player folder as every run starts from it.
void ResetPlayerFolder()
{
    std::error_code error;
    fs::remove_all(gRoot + "/Player", error);
    fs::create_directories(gRoot + "/Player/Sub");
    Write(gRoot + "/Player/PlayerData.ozbin", "old profile");
    Write(gRoot + "/Player/Notes.txt", "notes");
    Write(gRoot + "/Player/Sub/Inner.ozbin", "inner");
    fs::create_symlink("../Outside/Victim.ozbin", gRoot + "/Player/Link.ozbin");
    fs::create_symlink("../Outside", gRoot + "/Player/OutsideLink");
}

void SetUp()
{
    char pattern[] = "/tmp/CloudRestoreXXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        Fail("cannot make a scratch folder", pattern);
    }
    gRoot = pattern;
    fs::create_directories(gRoot + "/Outside");
    Write(gRoot + "/Outside/Victim.ozbin", "victim");
    Write(gRoot + "/Outside/x.ozbin", "x");
    std::atexit([] {
        std::error_code error;
        fs::remove_all(gRoot, error);
    });
    OZSetLogSink([](OZLogLevel, const std::string&) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (gRoot.empty()) {
        SetUp();
    }
    if (size == 0) {
        return 0;
    }
    OZArray<unsigned char> document;
    if (data[0] & 1) {
        OZArray<unsigned char> inner;
        inner.Items().assign(data + 1, data + size);
        OZKeyedArchive outer;
        outer.SetUnsigned("checksum", crc32(0, inner.Data(), static_cast<uInt>(inner.Size())));
        outer.SetBytes("data", inner);
        outer.Encode(document);
    } else {
        document.Items().assign(data + 1, data + size);
    }

    // A failed restore leaves the folder as it was (checked below), so the
    // folder is only set up again after a restore that succeeded.
    static bool sFresh = false;
    static std::map<std::string, std::string> sBaseline;
    if (!sFresh) {
        ResetPlayerFolder();
        sFresh = true;
        if (sBaseline.empty()) {
            sBaseline = Snapshot();
        }
    }
    const std::map<std::string, std::string>& before = sBaseline;
    bool restored = OZCloudMgr::RestoreDocument(document, gRoot + "/Player/");
    const std::map<std::string, std::string> after = Snapshot();

    if (!restored) {
        if (after != before) {
            Fail("a failed restore changed the folders", gRoot);
        }
        return 0;
    }
    sFresh = false;
    // Outside the player folder's own files nothing may differ: the other
    // folder, the sub-folder and the links are as they were.
    for (const auto& entry : before) {
        bool inPlayer = entry.first.rfind("Player/", 0) == 0;
        bool direct = inPlayer && entry.first.find('/', 7) == std::string::npos;
        bool plainFile = entry.second.rfind("file:", 0) == 0;
        if (!(direct && plainFile)) {
            auto found = after.find(entry.first);
            if (found == after.end() || found->second != entry.second) {
                Fail("changed outside the player folder's files", entry.first);
            }
        }
    }
    for (const auto& entry : after) {
        if (before.count(entry.first) != 0) {
            continue;
        }
        bool inPlayer = entry.first.rfind("Player/", 0) == 0;
        std::string name = inPlayer ? entry.first.substr(7) : entry.first;
        if (!inPlayer || name.find('/') != std::string::npos || entry.second.rfind("file:", 0) != 0 ||
            !IsSaveName(name)) {
            Fail("written outside the player folder's save files", entry.first);
        }
    }
    return 0;
}
