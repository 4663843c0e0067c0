#pragma once

// The class names of a factory as the clone sweeps walk them.

#include "Code/Data/OZBaseFactory.h"

#include <cstdint>
#include <set>
#include <vector>

namespace oztest {

/// Each of the factory's class names once, in registration order.
inline std::vector<OZHashKey> FactoryKeys(const OZBaseFactory& factory)
{
    std::vector<OZHashKey> keys;
    std::set<uint32_t> seen;
    for (const OZHashKey& key : factory.GetClassNames()) {
        if (seen.insert(key.GetHash()).second) {
            keys.push_back(key);
        }
    }
    return keys;
}

} // namespace oztest
