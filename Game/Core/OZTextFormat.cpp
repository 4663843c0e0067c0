#include "Game/Core/OZTextFormat.h"

#include "Code/Core/OZLog.h"

#include <cstdio>
#include <cstring>

namespace {

enum class ArgumentKind { Text, Number };

/// The pieces of a format with one conversion: the text before it (with "%%"
/// already made "%"), the conversion's own printf form, and the text after it.
struct Parsed {
    OZString mBefore;
    OZString mConversion;
    OZString mAfter;
};

bool IsConversionFor(char conversion, ArgumentKind kind)
{
    if (kind == ArgumentKind::Text) {
        return conversion == 's';
    }
    return conversion != '\0' && std::strchr("diuxX", conversion) != nullptr;
}

/// Reads at most three digits; false when there are more.
bool SkipDigits(const OZString& format, size_t& i)
{
    size_t count = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        ++i;
        if (++count > 3) {
            return false;
        }
    }
    return true;
}

enum class Form { NoConversion, OneConversion, Refused };

Form Parse(const OZString& format, ArgumentKind kind, Parsed& parsed)
{
    OZString* out = &parsed.mBefore;
    bool found = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out->push_back(format[i]);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out->push_back('%');
            ++i;
            continue;
        }
        if (found) {
            return Form::Refused;
        }
        const size_t start = i++;
        while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr) {
            ++i;
        }
        if (!SkipDigits(format, i)) {
            return Form::Refused;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!SkipDigits(format, i)) {
                return Form::Refused;
            }
        }
        if (i >= format.size() || !IsConversionFor(format[i], kind)) {
            return Form::Refused;
        }
        parsed.mConversion = format.substr(start, i - start + 1);
        out = &parsed.mAfter;
        found = true;
    }
    return found ? Form::OneConversion : Form::NoConversion;
}

template <typename T> OZString Fill(const OZString& format, ArgumentKind kind, T argument)
{
    Parsed parsed;
    const Form form = Parse(format, kind, parsed);
    if (form == Form::NoConversion) {
        // As printf would print it: the argument is not used.
        return parsed.mBefore;
    }
    if (form == Form::Refused) {
        OZLogOnce(OZLogLevel::Warning, "TextFormat:" + format,
                  "Text \"%s\" is not a format of one %s; it is shown as it stands", format.c_str(),
                  kind == ArgumentKind::Text ? "text" : "number");
        return format;
    }
    // Width and precision are at most three digits: the piece is short.
    char piece[2048];
    snprintf(piece, sizeof(piece), parsed.mConversion.c_str(), argument);
    return parsed.mBefore + piece + parsed.mAfter;
}

} // namespace

OZString OZTextFormat::WithString(const OZString& format, const OZString& text)
{
    // A text longer than the piece buffer is put in whole when the conversion is
    // the plain "%s".
    Parsed parsed;
    if (Parse(format, ArgumentKind::Text, parsed) == Form::OneConversion && parsed.mConversion == "%s") {
        return parsed.mBefore + text + parsed.mAfter;
    }
    return Fill(format, ArgumentKind::Text, text.c_str());
}

OZString OZTextFormat::WithInt(const OZString& format, int number)
{
    return Fill(format, ArgumentKind::Number, number);
}
