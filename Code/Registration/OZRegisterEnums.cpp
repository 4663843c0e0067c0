/*
 * Keeps the engine's enumerations as constant tables and feeds them to an enum registry. Each
 * array of name and number pairs is wrapped by a row of kEngineEnums, which adds the enumeration's
 * name, its length and whether it is closed. OZRegisterEngineEnums walks those rows in order,
 * while OZEngineEnums hands out the same rows to a caller that has no registry. All of it is
 * static data, so the pointers stay valid while the program runs.
 */
#include "Code/Registration/OZRegisterEnums.h"

#include "Code/Data/OZEnumRegistry.h"

#include <iterator>

namespace {

const OZEnumValueDef kPhysicsShape[] = {
    {"Circle", 0}, {"Box", 1}, {"Polygon", 2}, {"Edge", 3}, {"Chain", 4}, {"ChainLoop", 5},
};
// "Static" is registered before "Dynamic", although "Dynamic" is 0: the data
// files know the numbers in this form.
const OZEnumValueDef kPhysicsBodyType[] = {
    {"Static", 1},
    {"Dynamic", 0},
    {"Kinematic", 2},
};
// Bit flags: they combine.
const OZEnumValueDef kViewAutoResize[] = {
    {"FlexibleLeftMargin", 1}, {"FlexibleWidth", 2},   {"FlexibleRightMargin", 4},
    {"FlexibleTopMargin", 8},  {"FlexibleHeight", 16}, {"FlexibleBottomMargin", 32},
};
const OZEnumValueDef kLabelOverflowMode[] = {
    {"None", 0},
    {"ReduceFontSize", 1},
    {"WordWrap", 2},
};
const OZEnumValueDef kLabelXAlignment[] = {
    {"Left", 0},
    {"Center", 1},
    {"Right", 2},
};
const OZEnumValueDef kLabelYAlignment[] = {
    {"Top", 0},
    {"Middle", 1},
    {"Bottom", 2},
};
const OZEnumValueDef kViewContentMode[] = {
    {"ScaleToFill", 0},
    {"AspectFit", 1},
    {"AspectFillTopCenter", 2},
    {"AspectFillMiddleCenter", 3},
    {"AspectFillBottomCenter", 4},
    {"Center", 5},
};
const OZEnumValueDef kEaseType[] = {
    {"EaseIn", 0},
    {"EaseOut", 1},
    {"EaseInOut", 2},
};
const OZEnumValueDef kEaseCurve[] = {
    {"Linear", 0},  {"Sine", 1},    {"Circular", 2}, {"Cubic", 3}, {"Exponential", 4}, {"Quadratic", 5},
    {"Quartic", 6}, {"Quintic", 7}, {"Elastic", 8},  {"Back", 9},  {"Bounce", 10},
};
const OZEnumValueDef kIconLabelLayout[] = {
    {"IconLeft", 0},
    {"IconRight", 1},
    {"IconTop", 2},
};

// The count comes from the array itself, so a value added to a table cannot leave mValueCount
// behind; kPhysicsShape gives 6. It needs a real array, as std::size does not take a pointer.
#define OZ_ENUM(name, values, closed)                                                                                  \
    {                                                                                                                  \
        name, values, std::size(values), closed                                                                        \
    }

// The two label alignments are not closed.
const OZEnumDef kEngineEnums[] = {
    OZ_ENUM("PhysicsShape", kPhysicsShape, true),
    OZ_ENUM("PhysicsBodyType", kPhysicsBodyType, true),
    OZ_ENUM("ViewAutoResize", kViewAutoResize, true),
    OZ_ENUM("LabelOverflowMode", kLabelOverflowMode, true),
    OZ_ENUM("LabelXAlignment", kLabelXAlignment, false),
    OZ_ENUM("LabelYAlignment", kLabelYAlignment, false),
    OZ_ENUM("ViewContentMode", kViewContentMode, true),
    OZ_ENUM("EaseType", kEaseType, true),
    OZ_ENUM("EaseCurve", kEaseCurve, true),
    OZ_ENUM("IconLabelLayout", kIconLabelLayout, true),
};

#undef OZ_ENUM

} // namespace

const OZEnumDef* OZEngineEnums(size_t& count)
{
    count = std::size(kEngineEnums);
    return kEngineEnums;
}

void OZRegisterEngineEnums(OZEnumRegistry& registry)
{
    // Table order is the order of registration: PhysicsBodyType adds Static 1, Dynamic 0 and
    // Kinematic 2, then closes with 3.
    for (const OZEnumDef& def : kEngineEnums) {
        for (size_t i = 0; i < def.mValueCount; ++i) {
            registry.AddValue(def.mName, def.mValues[i].mName, def.mValues[i].mValue);
        }
        // The number passed is how many values there are, not the highest one: ViewAutoResize
        // closes with 6 although its last flag is 32.
        if (def.mClosed) {
            registry.EndEnum(def.mName, static_cast<int>(def.mValueCount));
        }
    }
}
