/*
 * Files keyed factories in one process-wide dictionary for as long as they live; a factory with a
 * null key is never filed.
 */
#include "Code/Data/OZBaseFactory.h"

OZBaseFactory::OZBaseFactory(const OZHashKey& key) : mKey(key)
{
    if (!mKey.IsNull()) {
        GetFactories().Set(mKey, this);
    }
}

OZBaseFactory::~OZBaseFactory()
{
    // A factory replaced under its key must not remove its successor.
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
    // Never destroyed, so that factories destroyed at exit can still unfile themselves.
    static auto* factories = new OZDictionary<OZHashKey, OZBaseFactory*>();
    return *factories;
}
