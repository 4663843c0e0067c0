/*
 * Pins down the text operations of OZString with tables of inputs and expected results, most of
 * them about edge cases such as empty text, missing parts, overflow and broken UTF-8. Some
 * operations append to the string and return it for chaining, while number grouping and JSON
 * reading replace what it held; several tests start from old text to show which is which.
 * Splitting and decoding deliver their results into an OZArray, which the tests copy to a standard
 * vector to compare.
 */
#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <json/value.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> SplitToVector(const OZString& text, char delimiter)
{
    OZArray<OZString> pieces;
    text.Split(delimiter, pieces);
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

TEST(OZString, RemoveExtension)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only a point after the last slash or backslash can start an extension, so "Dir.old/File"
    // stays whole. A leading point counts too, which turns ".json" into an empty name, but
    // "a..json" is left as it is.
    const Case cases[] = {
        {"Anims/Walk.json", "Anims/Walk"},
        {"Dir.old/File", "Dir.old/File"},
        {"Dir.old\\File", "Dir.old\\File"},
        {"a..json", "a..json"},
        {".json", ""},
        {"NoPoint", "NoPoint"},
        {"", ""},
        {"a.b.c", "a.b"},
        {"Dir/.hidden", "Dir/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OZString(c.name).RemoveExtension(), c.expected) << c.name;
    }
}

TEST(OZString, SplitHasLineReadingSemantics)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A delimiter ends a piece, as a newline ends a line for std::getline. A trailing one
    // therefore opens no further piece: "a,," gives "a" and one empty piece, and empty text gives
    // none.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"a,,", {"a", ""}},
        {",", {""}},
        {"", {}},
        {"abc", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitToVector(c.text, ','), c.pieces) << '"' << c.text << '"';
    }
    // The array is appended to, not cleared.
    OZArray<OZString> pieces;
    pieces.Append("old");
    OZString("x;y").Split(';', pieces);
    EXPECT_EQ(pieces.Size(), 3u);
}

TEST(OZString, FormatAppendsAndNumbersUseDefaultFormatting)
{
    OZString text;
    text.Format("%d-", 1).Format("%s", "two");
    EXPECT_EQ(text, "1-two");
    text.clear();
    // 4000000000 does not fit a signed 32-bit int, so it must be taken as unsigned. The null text
    // adds nothing.
    text.AppendNumber(-5).AppendText(" ").AppendNumber(4000000000u).AppendText(nullptr).AppendText(" ");
    // Floats are written with six significant digits, so 1234567 becomes 1.23457e+06.
    text.AppendNumber(0.1f).AppendText(" ").AppendNumber(1234567.0f);
    EXPECT_EQ(text, "-5 4000000000 0.1 1.23457e+06");
    // Longer than any fixed buffer.
    OZString longText;
    longText.Format("%s", std::string(1000, 'x').c_str());
    EXPECT_EQ(longText.size(), 1000u);
}

TEST(OZString, ToInt)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit. Text
    // without a number gives 0, and a value too large is held at the greatest int.
    const Case cases[] = {
        {"42", 42}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"12.9", 12}, {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        EXPECT_EQ(OZString(c.text).ToInt(), c.value) << c.text;
    }
}

TEST(OZString, EndsWithAndCase)
{
    EXPECT_TRUE(OZString("file.json").EndsWith(".json"));
    EXPECT_TRUE(OZString("x").EndsWith(""));
    // A suffix longer than the text is simply no match.
    EXPECT_FALSE(OZString("on").EndsWith("json"));
    // Only ASCII letters change case; the two bytes of the accented letter must come through
    // untouched.
    OZString mixed("Ab\xC3\xA9z");
    EXPECT_EQ(mixed.ToUpper(), "AB\xC3\xA9Z");
    EXPECT_EQ(mixed.ToLower(), "ab\xC3\xA9z");
}

TEST(OZString, Utf8Operations)
{
    const OZString text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"); // a é € 😀 z
    // The characters take 1, 2, 3, 4 and 1 bytes, so 11 bytes count as 5.
    EXPECT_EQ(text.Utf8Length(), 5u);
    // Start and count are in code points, not bytes. A count past the end is cut short, and a
    // start at the end gives empty text.
    EXPECT_EQ(text.Utf8Substring(1, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(text.Utf8Substring(3, 100), "\xF0\x9F\x98\x80z");
    EXPECT_EQ(text.Utf8Substring(1, 0), "");
    EXPECT_EQ(text.Utf8Substring(5, 1), "");
    EXPECT_EQ(OZString().Utf8Length(), 0u);
    OZArray<unsigned int> codePoints;
    text.DecodeUtf8(codePoints);
    EXPECT_EQ(std::vector<unsigned int>(codePoints.begin(), codePoints.end()),
              (std::vector<unsigned int>{'a', 0xE9, 0x20AC, 0x1F600, 'z'}));
}

TEST(OZString, Utf8OperationsNeverFailOnInvalidText)
{
    // Truncated sequence, stray continuation byte, overlong form, lone surrogate:
    // the walk stops at the bad bytes and keeps what came before.
    const char* bad[] = {"ab\xC3", "ab\x80z", "ab\xC0\xAFz", "ab\xED\xA0\x80z", "ab\xFF"};
    for (const char* text : bad) {
        OZString s(text);
        EXPECT_EQ(s.Utf8Length(), 2u) << text;
        EXPECT_EQ(s.Utf8Substring(0, 10), "ab");
        EXPECT_EQ(s.Utf8Substring(2, 10), "");
        OZArray<unsigned int> codePoints;
        s.DecodeUtf8(codePoints);
        EXPECT_EQ(codePoints.Size(), 2u);
    }
}

TEST(OZString, FormatNumberGroupsByLanguage)
{
    struct Case {
        int value;
        const char* locale;
        const char* expected;
    };
    // The language before the underscore picks the separator: "en_US.UTF-8" groups like "en".
    // French uses the narrow no-break space and Russian the no-break space. The smallest int is
    // included because its magnitude does not fit an int, so negating it would overflow.
    const Case cases[] = {
        {1234567, "en", "1,234,567"},
        {1234567, "en_US.UTF-8", "1,234,567"},
        {999, "en", "999"},
        {1000, "en", "1,000"},
        {-1234, "en", "-1,234"},
        {0, "en", "0"},
        {1234567, "de_DE", "1.234.567"},
        {1234, "es", "1234"}, // Spanish groups from five digits on
        {12345, "es", "12.345"},
        {1234567, "fr", "1\u202F234\u202F567"},
        {1234567, "ru", "1\u00A0234\u00A0567"},
        {1234567, "xx", "1,234,567"}, // unknown language: English style
        {1234567, "", "1,234,567"},
        {-2147483647 - 1, "en", "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        // The old text shows that FormatNumber replaces the string, unlike Format and
        // AppendNumber.
        OZString text("replaced");
        EXPECT_EQ(text.FormatNumber(c.value, c.locale), c.expected) << c.value << " " << c.locale;
    }
}

TEST(OZString, OrderIsByteWiseAndReadJsonTakesTheString)
{
    EXPECT_TRUE(OZString("B") < OZString("a"));
    // As a signed char 0xC3 would be negative and sort before 'z', which is 0x7A.
    EXPECT_TRUE(OZString("z") < OZString("\xC3\xA9")); // bytes compare unsigned
    OZString text("old");
    text.ReadJson(Json::Value("new"));
    EXPECT_EQ(text, "new");
    text.ReadJson(Json::Value());
    EXPECT_EQ(text, "");
    // An array has no string form, and JsonCpp throws when asked for one, so ReadJson has to
    // handle it without letting that out.
    text.ReadJson(Json::Value(Json::arrayValue));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(OZString::Empty().empty());
}

} // namespace
