// Feeds arbitrary bytes to an info manager as an info file, with schemas in
// place that use enumerations, arrays, value-type objects, default children and
// a super class. A first byte of 1 makes the rest the binary form of the file.
// After loading, the file is loaded again in place, and every info is saved,
// sorted and copied.

#include "Code/Core/OZColor.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZTypedInfoMgr.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

OZBaseInfoMgr* gCurrentMgr = nullptr;

/// Resolves "InstanceOf" among the infos of the manager being loaded.
class FuzzInfo : public OZInfo {
public:
    OZBaseInfoMgr* GetInfoMgr() const override { return gCurrentMgr; }
};

class FuzzInfoMgr : public OZTypedInfoMgr<FuzzInfo> {
public:
    FuzzInfoMgr() : OZTypedInfoMgr<FuzzInfo>(OZHashKey("FuzzUnit")) {}
    OZBaseInfoMgr* GetPrototypeMgr() const override { return const_cast<FuzzInfoMgr*>(this); }
};

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;
    OZEnumRegistry mEnums;
    OZMessageMgr mMessages;
    OZTypedFactory<void> mFactory{OZHashKey::Null};

    Environment()
    {
        char pattern[] = "/tmp/ozfuzz-info-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            abort();
        }
        mFolder = std::string(made) + "/";
        mkdir((mFolder + "Info").c_str(), 0700);
        mkdir((mFolder + "Info/Schema").c_str(), 0700);
        WriteText(mFolder + "Info/Schema/FuzzBase.json", R"({"Values": {
            "Speed": {"Type": "Float", "DefaultValue": 2.0},
            "Kind": {"Type": "Enum", "SubType": {"Type": "FuzzKind"}, "DefaultValue": "Small"}}})");
        WriteText(mFolder + "Info/Schema/FuzzUnit.json", R"({"SuperClass": "FuzzBase", "Values": {
            "Tags": {"Type": "Array", "SubType": {"Type": "Enum", "SubType": {"Type": "FuzzKind"}}},
            "Tint": {"Type": "OZColor", "DefaultValue": [0, 0, 0]},
            "Missing": {"Type": "OZNoSuchClass"},
            "Nested": {"Type": "Array", "SubType": {"Type": "Array", "SubType": {"Type": "OZColor"}}}}})");
        WriteText(mFolder + "Info/Schema/FuzzSquad.json", R"({"SuperClass": "FuzzUnit", "Values": {
            "Children": {"Type": "Array",
                         "DefaultValue": [{"Key": "Left"}, {"Key": "Right", "Class": "FuzzUnit"}]}}})");

        mFileMgr.AddSearchPath(mFolder);
        gpFileMgr = &mFileMgr;
        mEnums.AddValue("FuzzKind", "Small", 1);
        mEnums.AddValue("FuzzKind", "Giant", 4);
        gpEnumRegistry = &mEnums;
        gpMessageMgr = &mMessages;
        mFactory.RegisterClass<OZColor>();
        gpValueTypeFactory = &mFactory;
        // Thousands of rejected inputs would each log a line.
        OZSetLogSink([](OZLogLevel, const std::string&) {});
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    const std::string json = env.mFolder + "Info/Fuzz.json";
    const std::string binary = env.mFolder + "Info/Fuzz.ozbin";
    if (size > 0 && data[0] == 1) {
        WriteBytes(binary, data + 1, size - 1);
        WriteText(json, "{}");
    } else {
        unlink(binary.c_str());
        WriteBytes(json, data, size);
    }

    FuzzInfoMgr manager;
    gCurrentMgr = &manager;
    manager.LoadFile("Fuzz");
    manager.LoadFile("Fuzz");
    Json::Value saved;
    manager.SaveJson(saved);
    for (FuzzInfo* info : manager.GetSortedInfos()) {
        std::unique_ptr<OZInfo> copy(info->Clone());
        Json::Value copySaved;
        copy->SaveJson(copySaved);
        int number = 0;
        info->GetValue(number, "Speed");
        OZColor color;
        info->GetValue(color, "Tint");
        info->FindOrCopyDefaultValue("Kind");
    }
    gCurrentMgr = nullptr;
    return 0;
}
