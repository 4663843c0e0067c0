/*
 * Implements the text operations of the engine's string on top of std::string. Number appending
 * goes through Format, and the three UTF-8 methods share one code point walker that stops at the
 * first invalid sequence. The remaining searches and case changes work on bytes, which is sound
 * for UTF-8 because ASCII bytes never occur inside a multi-byte sequence. FormatNumber groups
 * digits by a built-in language table instead of the system locale.
 */
#include "Code/Core/OZString.h"

#include "Code/Core/OZArray.h"

#include <json/value.h>
#include <utf8.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const OZString& OZString::Empty()
{
    static const OZString empty;
    return empty;
}

OZString& OZString::Format(const char* format, ...)
{
    if (format == nullptr) {
        return *this;
    }
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass for long text needs its own copy.
    va_copy(copy, args);
    int needed = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (needed >= 0) {
        // Up to 255 characters fit beside the terminator; longer text is formatted again straight
        // into the string. A negative result is an error and appends nothing.
        if (static_cast<size_t>(needed) < sizeof(buffer)) {
            append(buffer, static_cast<size_t>(needed));
        } else {
            size_t start = size();
            // The extra byte is for the terminator vsnprintf writes; the second resize drops it
            // again.
            resize(start + static_cast<size_t>(needed) + 1);
            vsnprintf(&(*this)[start], static_cast<size_t>(needed) + 1, format, copy);
            resize(start + static_cast<size_t>(needed));
        }
    }
    va_end(copy);
    return *this;
}

OZString& OZString::AppendText(const char* text)
{
    if (text != nullptr) {
        append(text);
    }
    return *this;
}

OZString& OZString::AppendNumber(int value)
{
    return Format("%d", value);
}

OZString& OZString::AppendNumber(unsigned int value)
{
    return Format("%u", value);
}

OZString& OZString::AppendNumber(float value)
{
    return Format("%g", static_cast<double>(value));
}

int OZString::ToInt() const
{
    // strtol gives the leading integer and 0 for a text that is not a number;
    // clamp what does not fit an int instead of overflowing.
    long value = std::strtol(c_str(), nullptr, 10);
    // Matters where long is wider than int: "99999999999" becomes 2147483647. With a 32-bit long,
    // strtol has already clamped.
    if (value > 2147483647L) {
        return 2147483647;
    }
    if (value < -2147483647L - 1) {
        return -2147483647 - 1;
    }
    return static_cast<int>(value);
}

namespace {

// Walks the code points of a text with utfcpp's checked decoder, which throws on
// invalid input: the walk ends at the first invalid sequence instead.
template <typename Visit> void ForEachCodePoint(const std::string& text, Visit visit)
{
    auto it = text.begin();
    const auto end = text.end();
    try {
        while (it != end) {
            // Taken before next moves the iterator on, so that start and it enclose exactly the
            // bytes of this code point.
            auto start = it;
            uint32_t cp = utf8::next(it, end);
            if (!visit(cp, start, it)) {
                return;
            }
        }
    } catch (const utf8::exception&) {
        // Not valid UTF-8 from here on: stop.
    }
}

} // namespace

unsigned int OZString::Utf8Length() const
{
    unsigned int count = 0;
    ForEachCodePoint(*this, [&](uint32_t, const_iterator, const_iterator) {
        ++count;
        return true;
    });
    return count;
}

OZString OZString::Utf8Substring(unsigned int start, unsigned int count) const
{
    OZString result;
    // Needed because the walk compares taken with count only after an append; a count of 0 would
    // otherwise copy the rest of the text.
    if (count == 0) {
        return result;
    }
    unsigned int index = 0;
    unsigned int taken = 0;
    ForEachCodePoint(*this, [&](uint32_t, const_iterator from, const_iterator to) {
        // With start 1 and count 1, "aéb" skips "a", appends both bytes of "é" and ends the walk.
        if (index++ >= start) {
            result.append(from, to);
            if (++taken == count) {
                return false;
            }
        }
        return true;
    });
    return result;
}

void OZString::DecodeUtf8(OZArray<unsigned int>& codePoints) const
{
    ForEachCodePoint(*this, [&](uint32_t cp, const_iterator, const_iterator) {
        codePoints.Append(cp);
        return true;
    });
}

bool OZString::EndsWith(const std::string& suffix) const
{
    // The size test comes first because the unsigned subtraction would wrap for a suffix longer
    // than the text.
    return suffix.size() <= size() && compare(size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool OZString::StartsWith(const std::string& prefix) const
{
    return prefix.size() <= size() && compare(0, prefix.size(), prefix) == 0;
}

// For example, "a/b.png" gives "a/b", while "a.b/c" and "a..b" stay whole. A name that is just
// ".txt" gives an empty text.
OZString OZString::RemoveExtension() const
{
    size_t dot = rfind('.');
    if (dot == npos) {
        return *this;
    }
    size_t slash = find_last_of("/\\");
    if (slash != npos && dot < slash) {
        return *this;
    }
    if (dot > 0 && (*this)[dot - 1] == '.') {
        return *this;
    }
    return OZString(substr(0, dot));
}

// "a,,b," split at "," gives "a", "" and "b"; an empty text gives no pieces. Pieces already in the
// array are kept.
void OZString::Split(char delimiter, OZArray<OZString>& pieces) const
{
    size_t start = 0;
    while (start < size()) {
        size_t end = find(delimiter, start);
        if (end == npos) {
            pieces.Append(OZString(substr(start)));
            return;
        }
        pieces.Append(OZString(substr(start, end - start)));
        start = end + 1;
    }
}

OZString& OZString::ToUpper()
{
    for (char& c : *this) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return *this;
}

OZString& OZString::ToLower()
{
    for (char& c : *this) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return *this;
}

namespace {

// The machine has no locale data, so the decimal style comes from a small table
// by language: the grouping separator (UTF-8) and the fewest digits a number
// must have before it is grouped at all.
struct NumberStyle {
    const char* language;
    const char* separator;
    int minimumDigits;
};

// The first row doubles as the fallback for unknown languages, so it must stay first. A minimum of
// 5 leaves 1234 ungrouped in Spanish but turns 12345 into "12.345".
const NumberStyle kNumberStyles[] = {
    {"en", ",", 4},      {"ja", ",", 4},      {"zh", ",", 4},      {"ko", ",", 4},      {"de", ".", 4},
    {"it", ".", 4},      {"nl", ".", 4},      {"pt", ".", 4},      {"da", ".", 4},      {"tr", ".", 4},
    {"id", ".", 4},      {"es", ".", 5},      {"fr", "\u202F", 4}, {"ru", "\u00A0", 4}, {"sv", "\u00A0", 4},
    {"fi", "\u00A0", 4}, {"nb", "\u00A0", 4}, {"no", "\u00A0", 4}, {"cs", "\u00A0", 4}, {"uk", "\u00A0", 4},
    {"pl", "\u00A0", 5},
};

// Cuts the language off at the first separator, so "de_DE" finds "de". At most three letters are
// kept, which is enough to stop a longer word from matching a two-letter row.
const NumberStyle& StyleForLocale(const std::string& locale)
{
    std::string language;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || language.size() == 3) {
            break;
        }
        // The cast is required because tolower is undefined for negative char values.
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const NumberStyle& style : kNumberStyles) {
        if (language == style.language) {
            return style;
        }
    }
    return kNumberStyles[0];
}

} // namespace

OZString& OZString::FormatNumber(int value, const std::string& locale)
{
    const NumberStyle& style = StyleForLocale(locale);
    // Work on the magnitude as unsigned so that INT_MIN has a positive form.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    if (static_cast<int>(digits.size()) >= style.minimumDigits) {
        // The first group takes the digits left over from groups of three, or three when none are
        // left, so the text never starts with a separator. In English, 1234567 has a lead of 1 and
        // becomes "1,234,567".
        size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
        grouped.append(digits, 0, lead);
        for (size_t i = lead; i < digits.size(); i += 3) {
            grouped += style.separator;
            grouped.append(digits, i, 3);
        }
    } else {
        grouped = digits;
    }
    assign(value < 0 ? "-" + grouped : grouped);
    return *this;
}

void OZString::ReadJson(const Json::Value& value)
{
    // The type is tested first because asString throws for arrays and objects; those, like null,
    // clear the text.
    if (value.isString()) {
        assign(value.asString());
    } else if (value.isNumeric() || value.isBool()) {
        assign(value.asString());
    } else {
        clear();
    }
}
