/*
 * Each getter reads its named value into a string that starts empty.
 */
#include "Game/Core/OZLangInfo.h"

OZString OZLangInfo::GetName() const
{
    OZString name;
    GetValue(name, "Name");
    return name;
}

OZString OZLangInfo::GetIcon() const
{
    OZString icon;
    GetValue(icon, "Icon");
    return icon;
}
