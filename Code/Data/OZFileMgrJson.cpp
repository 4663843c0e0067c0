// The JSON document members of the file manager: loading prefers the binary
// value format, and saves replace their file safely.

#include "Code/Core/OZFileMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/Data/OZSafeFile.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <exception>

namespace {

bool ReadBinary(const OZFileMgr& files, const OZString& path, Json::Value& root)
{
    OZArray<unsigned char> bytes;
    files.ReadFile(bytes, path);
    std::string error;
    if (!OZBinaryJson::Decode(bytes.Data(), bytes.Size(), root, &error)) {
        OZLogError("LoadJson: \"%s\" is damaged and was not read (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool ReadText(const OZFileMgr& files, const OZString& path, Json::Value& root)
{
    OZArray<unsigned char> bytes;
    files.ReadFile(bytes, path);
    const char* begin = reinterpret_cast<const char*>(bytes.Data());
    Json::Value result;
    try {
        // Comments are allowed; nesting past the reader's limit throws.
        Json::Reader reader;
        if (!reader.parse(begin, begin + bytes.Size(), result, false)) {
            std::string message = reader.getFormattedErrorMessages();
            message = message.substr(0, message.find('\n', message.find('\n') + 1));
            for (char& c : message) {
                c = c == '\n' ? ' ' : c;
            }
            OZLogError("LoadJson: \"%s\" does not parse: %s", path.c_str(), message.c_str());
            return false;
        }
    } catch (const std::exception& e) {
        OZLogError("LoadJson: \"%s\" does not parse: %s", path.c_str(), e.what());
        return false;
    }
    root.swap(result);
    return true;
}

} // namespace

bool OZFileMgr::LoadJson(const OZString& fullPath, Json::Value& root, int /*flags*/) const
{
    const OZString base = fullPath.RemoveExtension();
    const OZString binary = base + ".ozbin";
    const OZString text = base + ".json";
    // The binary form first, whatever the flag; a file that fails its checks
    // gives way to the previous save, then to the text form.
    const struct {
        OZString path;
        bool binary;
    } candidates[] = {
        {binary, true},
        {OZSafeFile::BackupPath(binary), true},
        {text, false},
        {OZSafeFile::BackupPath(text), false},
    };
    for (const auto& candidate : candidates) {
        if (!FileExists(candidate.path)) {
            continue;
        }
        if (candidate.binary ? ReadBinary(*this, candidate.path, root) : ReadText(*this, candidate.path, root)) {
            return true;
        }
    }
    return false;
}

bool OZFileMgr::SaveJson(const OZString& fullPath, const Json::Value& root, int binary) const
{
    const OZString base = fullPath.RemoveExtension();
    std::string bytes;
    OZString path;
    if (binary != 0) {
        path = base + ".ozbin";
        std::string error;
        if (!OZBinaryJson::Encode(root, bytes, &error)) {
            OZLogError("SaveJson: \"%s\" not saved: %s", path.c_str(), error.c_str());
            return false;
        }
    } else {
        path = base + ".json";
        Json::StyledWriter writer;
        bytes = writer.write(root);
    }
    return OZSafeFile::Write(path, bytes.data(), bytes.size());
}
