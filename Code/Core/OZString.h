#pragma once

#include <cstddef>
#include <string>

template <typename T> class OZArray;
namespace Json {
class Value;
}

/// The engine's 8-bit text: a standard string of bytes holding UTF-8 text,
/// ordered byte-wise ("B" before "a"). Copying copies the text.
class OZString : public std::string {
public:
    using std::string::string;
    OZString() = default;
    OZString(const std::string& text) : std::string(text) {}
    OZString(std::string&& text) noexcept : std::string(std::move(text)) {}
    OZString(const OZString&) = default;
    OZString(OZString&&) noexcept = default;
    OZString& operator=(const OZString&) = default;
    OZString& operator=(OZString&&) noexcept = default;
    using std::string::operator=;

    /// The shared empty instance, returned where no text is found; also the empty
    /// key of the JSON getters (an empty key means the JSON value itself).
    static const OZString& Empty();

    /// Byte-wise less-than.
    bool operator<(const OZString& other) const { return compare(other) < 0; }

    /// Formats by the printf conventions and appends the result; returns the string.
    OZString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Appends NUL-terminated text; a null pointer appends nothing.
    OZString& AppendText(const char* text);
    /// Appends the decimal text of a number. The float form has six significant
    /// digits, fixed or exponent form as printf's "%g" chooses.
    OZString& AppendNumber(int value);
    OZString& AppendNumber(unsigned int value);
    OZString& AppendNumber(float value);

    /// The leading integer (white space skipped, optional sign, digits up to the
    /// first other character); 0 when the text does not begin with a number.
    int ToInt() const;

    /// Number of UTF-8 code points. Stops at the first invalid sequence.
    unsigned int Utf8Length() const;
    /// At most `count` code points from code point `start`; empty when count is 0
    /// or start is at or past the end.
    OZString Utf8Substring(unsigned int start, unsigned int count) const;
    /// Appends the code points of the text, in order, up to the first invalid sequence.
    void DecodeUtf8(OZArray<unsigned int>& codePoints) const;

    /// True when the last bytes equal the suffix; an empty suffix gives true.
    bool EndsWith(const std::string& suffix) const;
    /// True when the first bytes equal the prefix; an empty prefix gives true.
    bool StartsWith(const std::string& prefix) const;
    /// A copy without the file extension: unchanged when there is no ".", when the
    /// last "." comes before the last "/" or "\", or when it follows another ".".
    OZString RemoveExtension() const;
    /// Appends the pieces between delimiters (line-reading semantics: empty pieces
    /// between adjacent delimiters are kept, a trailing delimiter adds none).
    void Split(char delimiter, OZArray<OZString>& pieces) const;

    /// ASCII case mapping in place; other bytes unchanged. Returns the string.
    OZString& ToUpper();
    OZString& ToLower();

    /// Replaces the text with `value` in the decimal style of a locale ("en",
    /// "de_DE", ...): grouping separators of its language, no fraction.
    OZString& FormatNumber(int value, const std::string& locale);

    /// Replaces the text with the JSON value's string; empty when it has none.
    void ReadJson(const Json::Value& value);
};
