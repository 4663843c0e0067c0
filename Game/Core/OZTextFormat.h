#pragma once

#include "Code/Core/OZString.h"

/// printf-style filling of a format text that comes from data (a string table,
/// an info file): the text may hold anything, so it is never handed to printf as
/// it stands. A format is used only when it holds exactly one conversion of the
/// kind the argument needs ("%s" for a text; "%d", "%i", "%u", "%x" or "%X" for a
/// number), with at most the flags "-+ #0", a width and a precision of up to
/// three digits each; "%%" stands for "%". A format without a conversion is its
/// text (the argument unused, as printf does). Any other format (several
/// conversions, another kind, positional or "*" arguments) is logged once and
/// given back unchanged, so the player sees the text, never a crash.
class OZTextFormat {
public:
    /// The format filled with the text.
    static OZString WithString(const OZString& format, const OZString& text);
    /// The format filled with the number.
    static OZString WithInt(const OZString& format, int number);
};
