#include "Code/Core/OZHashKey.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OZHashKey, KeysBuiltOnTwoThreadsShareOneInternedName)
{
    // The loading thread builds keys while the main thread does: both must end
    // with the same interned text for each name.
    const int kNames = 2000;
    std::vector<const OZString*> mainNames(kNames), otherNames(kNames);
    auto build = [&](std::vector<const OZString*>& out) {
        for (int i = 0; i < kNames; ++i) {
            OZHashKey key(std::string("ThreadName") + std::to_string(i));
            out[static_cast<size_t>(i)] = &key.GetName();
        }
    };
    std::thread other(build, std::ref(otherNames));
    build(mainNames);
    other.join();
    for (int i = 0; i < kNames; ++i) {
        EXPECT_EQ(mainNames[static_cast<size_t>(i)], otherNames[static_cast<size_t>(i)]);
        EXPECT_EQ(*mainNames[static_cast<size_t>(i)], "ThreadName" + std::to_string(i));
    }
}

} // namespace
