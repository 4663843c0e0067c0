#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"

/// The name of class T as written in the source ("OZColor"), taken from the
/// compiler's signature of this function (GCC and clang). Made once per class.
template <typename T> const OZString& OZClassNameOf()
{
    // GCC: "... OZClassNameOf() [with T = OZColor; ...]"; clang: "... [T = OZColor]".
    static const OZString name = [](const OZString& signature) {
        const size_t begin = signature.find("T = ");
        if (begin == OZString::npos) {
            return OZString("Unknown");
        }
        const size_t start = begin + 4;
        const size_t end = signature.find_first_of(";]", start);
        return OZString(signature.substr(start, end - start));
    }(__PRETTY_FUNCTION__);
    return name;
}

/// The class key of T, built from its name once, on first use (thread-safe), and
/// kept for the whole process.
template <typename T> const OZHashKey& OZClassKeyOf()
{
    static const OZHashKey key(OZClassNameOf<T>());
    return key;
}
