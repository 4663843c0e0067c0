#include "Code/Data/OZBaseFactory.h"

OZBaseFactory::OZBaseFactory(const OZHashKey& key) : mKey(key)
{
    if (!mKey.IsNull()) {
        GetFactories().Set(mKey, this);
    }
}

OZBaseFactory::~OZBaseFactory()
{
    if (!mKey.IsNull() && GetFactories().Get(mKey, nullptr) == this) {
        GetFactories().Remove(mKey);
    }
}

OZBaseFactory* OZBaseFactory::FindFactoryByKey(const OZHashKey& key)
{
    return GetFactories().Get(key, nullptr);
}

OZDictionary<OZHashKey, OZBaseFactory*>& OZBaseFactory::GetFactories()
{
    static OZDictionary<OZHashKey, OZBaseFactory*> factories;
    return factories;
}
