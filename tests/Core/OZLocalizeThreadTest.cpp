#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZValue.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// The loading thread reads "LocalizedString" values of info files, which files
// every key it has not seen, while the main thread looks texts up and reloads
// the table for a language change.
TEST(OZLocalize, LoadingThreadReadsWhileTheMainThreadLooksUpAndReloads)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "en/StringTable.json", R"({"Play": "Play", "Key7": "Seven"})"));
    ASSERT_TRUE(oztest::WriteFile(dir / "fr/StringTable.json", R"({"Play": "Jouer", "Key7": "Sept"})"));
    OZFileMgr files;
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    OZLoadStringTable(dir / "en/StringTable.json");

    const int kReads = 3000;
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread loading([&] {
        for (int i = 0; i < kReads; ++i) {
            const std::string key = "Key" + std::to_string(i % 500);
            std::unique_ptr<OZValue> value(
                OZValue::FromJsonTypeName(Json::Value(key), "LocalizedString", nullptr, nullptr));
            const OZString* text = value != nullptr ? value->GetString() : nullptr;
            // Either language's text or, for keys without one, the key.
            const bool fine = text != nullptr &&
                              (key == "Key7" ? (*text == "Seven" || *text == "Sept" || *text == key) : *text == key);
            wrong += fine ? 0 : 1;
        }
        done = true;
    });
    int reloads = 0;
    while (!done.load()) {
        const OZString play = OZLocalize("Play");
        if (play != "Play" && play != "Jouer") {
            ++wrong;
        }
        OZLocalize("Main" + std::to_string(reloads % 50));
        OZLoadStringTable(dir / (reloads % 2 == 0 ? "fr/StringTable.json" : "en/StringTable.json"));
        ++reloads;
    }
    loading.join();
    EXPECT_EQ(wrong.load(), 0);

    OZLoadStringTable(dir / "fr/StringTable.json");
    EXPECT_EQ(OZLocalizeCopy("Key7"), "Sept");
    EXPECT_EQ(OZLocalizeCopy("Key8"), "Key8");
    OZLoadStringTable(OZString());
}

} // namespace
