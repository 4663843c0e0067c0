/*
 * Works out what a tip panel shows from the values of its record: text, vertical place, frame and
 * label style. Each getter reads the record anew and has a fallback for an absent value, so an
 * incomplete record still gives a result.
 */
#include "Game/Core/OZTipInfo.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZValue.h"
#include "Game/Core/OZGameNames.h"

namespace {

/// A 2-vector value: an [x, y] array, or an OZVector2 object when a schema typed it.
OZVector2 ReadVector2(const OZValue* value)
{
    if (value == nullptr) {
        return OZVector2();
    }
    // The class and the pointer are both checked before the cast, because the result is
    // dereferenced at once.
    if (value->GetType() == OZValue::TypeObject && value->GetClassKey() == OZClassKeyOf<OZVector2>() &&
        value->GetObject() != nullptr) {
        return *static_cast<const OZVector2*>(value->GetObject());
    }
    return value->GetType() == OZValue::TypeArray ? value->AsVector2() : OZVector2();
}

} // namespace

OZString OZTipInfo::GetDescription() const
{
    OZString key = "Tip";
    // A "TipIndex" of 7 gives the key "Tip7Desc".
    key.AppendNumber(Get<int>("TipIndex", 0));
    key += "Desc";
    return OZLocalize(key);
}

float OZTipInfo::GetYScreenPct() const
{
    float percent = 0.0f;
    GetValue(percent, "YScreenPct");
    return percent;
}

OZRect OZTipInfo::GetFrame() const
{
    const OZVector2 size = ReadVector2(FindValue("FrameDim"));
    const float scale = gPlatformSettings.mContentScale;
    // Centres the frame on the origin: a "FrameDim" of [200, 100] at content scale 2 gives (-200,
    // -100, 400, 200).
    return OZRect(-size.x * 0.5f * scale, -size.y * 0.5f * scale, size.x * scale, size.y * scale);
}

const OZHashKey& OZTipInfo::GetLabelStyle() const
{
    const OZValue* small = FindValue("UseSmallFont");
    // The type is tested first, so a number such as 1 does not select the small style.
    const bool useSmall = small != nullptr && small->GetType() == OZValue::TypeBool && small->AsBool();
    return useSmall ? OZGameStyleName::TutorialPopoutLabelSmall() : OZGameStyleName::TutorialPopoutLabel();
}
