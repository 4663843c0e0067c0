#include "Code/Data/OZClassInfo.h"

#include "Code/Data/OZInfoSchema.h"

namespace {

// Class records find their schemas in the schema registry unless a test puts
// another lookup in place.
OZClassInfo::SchemaLookup gSchemaLookup = &OZInfoSchemaRegistry::GetSchema;

} // namespace

OZClassInfo::OZClassInfo(const OZString& className) : mFiledKey(className)
{
    // The last registration of a key wins; the earlier record is not deleted here.
    GetClassInfos().Set(mFiledKey, this);
}

OZClassInfo::~OZClassInfo()
{
    auto& infos = GetClassInfos();
    if (infos.Get(mFiledKey, nullptr) == this) {
        infos.Remove(mFiledKey);
    }
}

void OZClassInfo::LinkSchema()
{
    const OZString& name = GetClassName().GetName();
    mpSchema = gSchemaLookup != nullptr ? gSchemaLookup(name) : nullptr;
    if (mpSchema != nullptr) {
        return;
    }
    const OZHashKey& parentKey = GetParentClassName();
    if (parentKey.IsNull()) {
        return;
    }
    // The parent's schema as it is now: parents register first.
    if (OZClassInfo* parent = FindClassInfo(parentKey)) {
        mpSchema = parent->mpSchema;
    }
}

OZInfoSchema* OZClassInfo::FindSchemaByClassName(const OZString& className)
{
    if (OZClassInfo* info = FindClassInfo(OZHashKey(className))) {
        return info->mpSchema;
    }
    return gSchemaLookup != nullptr ? gSchemaLookup(className) : nullptr;
}

OZClassInfo* OZClassInfo::FindClassInfo(const OZHashKey& classKey)
{
    return GetClassInfos().Get(classKey, nullptr);
}

OZDictionary<OZHashKey, OZClassInfo*>& OZClassInfo::GetClassInfos()
{
    // Never destroyed: records and factories that outlive static destruction
    // (a factory held in a static) still unfile themselves from it at exit.
    static auto* infos = new OZDictionary<OZHashKey, OZClassInfo*>();
    return *infos;
}

OZClassInfo::SchemaLookup OZClassInfo::SetSchemaLookup(SchemaLookup lookup)
{
    SchemaLookup old = gSchemaLookup;
    gSchemaLookup = lookup;
    return old;
}
