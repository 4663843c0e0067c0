#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"

/// The base of every class factory. A factory made with a key (its base class's
/// key: "OZActor", "OZScene", "OZView") is filed under it in the process-wide
/// factory dictionary, replacing an earlier one; the dictionary does not own it.
class OZBaseFactory {
public:
    explicit OZBaseFactory(const OZHashKey& key);
    /// Unfiles the factory if it is still the one filed under its key.
    virtual ~OZBaseFactory();
    OZBaseFactory(const OZBaseFactory&) = delete;
    OZBaseFactory& operator=(const OZBaseFactory&) = delete;

    /// The registered class keys in registration order.
    virtual const OZArray<OZHashKey>& GetClassNames() const = 0;

    /// The factory filed under a key, or null.
    static OZBaseFactory* FindFactoryByKey(const OZHashKey& key);
    /// The process-wide factory dictionary.
    static OZDictionary<OZHashKey, OZBaseFactory*>& GetFactories();

private:
    OZHashKey mKey;
};
