// The bundle's string tables: one for each language the language screen offers,
// each with the English table's keys and format specifiers, each drawable with
// the bundle's faces.

#include "Code/Core/OZString.h"
#include "tests/Render/OZFontTestSupport.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The language screen's ten codes, in its button order.
const char* const kLanguages[] = {"en", "es", "it", "fr", "pt", "zh", "de", "ko", "ja", "ru"};

Json::Value ReadTable(const std::string& language)
{
    std::ifstream in(std::string(OZ_TEST_DATA) + "Strings/" + language + "/StringTable.json");
    std::stringstream text;
    text << in.rdbuf();
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::string errors;
    const std::string json = text.str();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &errors)) << language << ": " << errors;
    return root;
}

/// The printf specifiers of a text, in order ("%d", "%s", "%%").
std::vector<std::string> Specifiers(const std::string& text)
{
    static const std::regex specifier("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), specifier); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

TEST(OZBundleStringTables, EveryLanguageHasTheEnglishKeysWithTheirFormatSpecifiers)
{
    const Json::Value english = ReadTable("en");
    ASSERT_TRUE(english.isObject());
    ASSERT_GT(english.size(), 300u);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const Json::Value table = ReadTable(language);
        ASSERT_TRUE(table.isObject()) << "Strings/" << language << "/StringTable.json is in the bundle";
        const std::vector<std::string> keys = table.getMemberNames();
        const std::vector<std::string> englishKeys = english.getMemberNames();
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
                  std::set<std::string>(englishKeys.begin(), englishKeys.end()));
        for (const std::string& key : englishKeys) {
            if (!table.isMember(key)) {
                continue;
            }
            ASSERT_TRUE(table[key].isString()) << key;
            EXPECT_EQ(Specifiers(table[key].asString()), Specifiers(english[key].asString())) << key;
            EXPECT_FALSE(table[key].asString().empty()) << key;
        }
    }
}

/// Every character of every table has a glyph in the game's face or in one of
/// the faces the game asks for what that face lacks.
TEST(OZBundleStringTables, EveryTablesTextHasGlyphsInTheBundlesFaces)
{
    oztest::FontHarness f;
    ASSERT_TRUE(f.gl.Ok());
    OZArray<OZString>& fallbacks = f.mgr.GetFallbackFontNames();
    if (!fallbacks.Contains(OZString("NanumSquareRoundB"))) {
        fallbacks.Append("NanumSquareRoundB"); // the game's face for Hangul
    }
    OZFont* game = f.mgr.GetFont("Rockwell", nullptr, 24.0f);
    ASSERT_NE(game, nullptr);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const Json::Value table = ReadTable(language);
        std::set<unsigned int> missing;
        for (const std::string& key : table.getMemberNames()) {
            OZArray<unsigned int> codePoints;
            OZString(table[key].asString()).DecodeUtf8(codePoints);
            for (const unsigned int c : codePoints) {
                if (c < 0x20 || game->GetCharIndex(c) != 0 || f.mgr.FindFallbackFont(c, 24.0f) != nullptr) {
                    continue;
                }
                missing.insert(c);
            }
        }
        std::string list;
        for (unsigned int c : missing) {
            char hex[16];
            snprintf(hex, sizeof(hex), "U+%04X ", c);
            list += hex;
        }
        EXPECT_TRUE(missing.empty()) << "characters no bundled face draws: " << list;
    }
}

} // namespace
