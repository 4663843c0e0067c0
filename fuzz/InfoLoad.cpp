// Feeds arbitrary bytes to an info manager as an info file, with schemas in
// place that use enumerations, arrays, value-type objects, default children and
// a super class. A first byte of 1 makes the rest the binary form of the file.
// After loading, the file is loaded again in place, and every info is saved,
// sorted and copied.

#include "Code/Core/OZColor.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "fuzz/OZFuzzSupport.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

bool WriteText(const std::string& path, const std::string& text)
{
    return ozfuzz::WriteBytes(path, text.data(), text.size());
}

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;
    OZEnumRegistry mEnums;
    OZMessageMgr mMessages;
    OZTypedFactory<void> mFactory{OZHashKey::Null};

    Environment()
    {
        mFolder = ozfuzz::MakeFolder("info", {"Info", "Info/Schema"});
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
        ozfuzz::SilenceLog();
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    const bool binary = size > 0 && data[0] == 1;
    ozfuzz::WriteJsonOrBinary(env.mFolder + "Info/Fuzz", data + (binary ? 1 : 0), size - (binary ? 1 : 0), binary);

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
