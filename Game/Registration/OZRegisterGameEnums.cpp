/*
 * Holds the game's enumerations as constant tables and copies them into the engine's registry.
 * Each array of name and number pairs becomes one row of kGameEnums, which adds the enumeration's
 * name, its value count and whether it is closed. OZGameEnums hands out that table for reading,
 * while OZRegisterGameEnums walks it row by row, so both give the same content in the same order.
 * A new enumeration needs both an array and a row: an array without a row is never registered.
 */
#include "Game/Registration/OZRegisterGameEnums.h"

#include "Code/Data/OZEnumRegistry.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Game/Core/OZGameEnums.h"

#include <climits>
#include <iterator>

namespace {

// The names are what the data files write and the numbers what the game
// compares: both are fixed. Values are signed 32-bit numbers; several "none"
// members are -1.
const OZEnumValueDef kPickupType[] = {{"Default", 0}, {"Physics", 1}};
// All is a third number, not a union of bits: Outside is 0, so a setting must be compared for
// equality and All tested on its own.
const OZEnumValueDef kLevelSetting[] = {{"Outside", 0}, {"Inside", 1}, {"All", 2}};
const OZEnumValueDef kColliderType[] = {
    {"None", 0}, {"Actor", 1}, {"Scene", 2}, {"Pickup", 3}, {"Projectile", 4},
};
// The two Go members do not share LevelSetting's numbers: GoInside is 4 while Inside is 1. A
// switch type has to be mapped to a setting, not cast.
const OZEnumValueDef kSwitchType[] = {
    {"Permanent", 0}, {"Toggle", 1}, {"TimedRelease", 2}, {"GoOutside", 3}, {"GoInside", 4}, {"DropRubble", 5},
};
// Remove (3) is registered after Camera (4).
const OZEnumValueDef kZoneBhv[] = {
    {"None", -1},  {"Reveal", 0}, {"PermaReveal", 1}, {"ShowUI", 2},
    {"Camera", 4}, {"Remove", 3}, {"Crusher", 5},     {"Blocker", 6},
};
// None is 0 here, while ZoneBhv and Facing use -1 for it and RotationRange uses 5. A test for none
// must therefore use the number of its own enumeration.
const OZEnumValueDef kPhysicsGroup[] = {
    {"Player", 1}, {"None", 0}, {"Ground", -1}, {"Object", -3}, {"Boss", -2}, {"Bones", -4}, {"Cannon", -5},
};
// Listed with 1 before 0, so the first name is not the zero value: a number left at zero means
// Stationary.
const OZEnumValueDef kEnemyType[] = {{"Patrol", 1}, {"Stationary", 0}};
// Single bits, combined into masks by the data.
const OZEnumValueDef kBreakFlag[] = {
    {"None", OZBreakFlag::None},   {"Zubble", OZBreakFlag::Zubble}, {"GiantZubble", OZBreakFlag::GiantZubble},
    {"Boss", OZBreakFlag::Boss},   {"Bomb", OZBreakFlag::Bomb},     {"WreckingBall", OZBreakFlag::WreckingBall},
    {"Laser", OZBreakFlag::Laser},
};
const OZEnumValueDef kCollisionFlag[] = {
    {"None", OZCollisionFlag::None},
    {"Default", OZCollisionFlag::Default},
    {"Pickups", OZCollisionFlag::Pickups},
    {"Zubble", OZCollisionFlag::Zubble},
    {"GiantZubble", OZCollisionFlag::GiantZubble},
    {"Bones", OZCollisionFlag::Bones},
    {"Misc", OZCollisionFlag::Misc},
};
const OZEnumValueDef kPickupCategory[] = {
    {"Coins", 0}, {"Health", 1}, {"Loot", 2}, {"MultiLoot", 3}, {"Gems", 4},
};
const OZEnumValueDef kJumpType[] = {
    {"SlowTime", 0}, {"Flame", 1}, {"Magnet", 2}, {"Speed", 3}, {"Giant", 4}, {"Electric", 5},
};
const OZEnumValueDef kSpawnType[] = {{"Dir", 0}, {"Fan", 1}};
const OZEnumValueDef kFacing[] = {
    {"None", -1}, {"Left", 0}, {"Right", 1}, {"Middle", 2}, {"Up", 3}, {"Down", 4},
};
const OZEnumValueDef kDrawOptimization[] = {
    {"DrawGroup", 0}, {"VolumeCulling", 1}, {"Always", 2}, {"NA", 3}, {"Bounds", 4}, {"Grouped", 5},
};
// No member is 4; Custom is the bit pattern 0x80000000.
const OZEnumValueDef kBlendMode[] = {
    {"Multiply", OZBlendPreset::Multiply},   {"Replace", OZBlendPreset::Replace},
    {"Additive", OZBlendPreset::Additive},   {"Mask", OZBlendPreset::Mask},
    {"ColorMask", OZBlendPreset::ColorMask}, {"InverseColorMask", OZBlendPreset::InverseColorMask},
    {"Screen", OZBlendPreset::Screen},       {"Overlay", OZBlendPreset::Overlay},
    {"Decal", OZBlendPreset::Decal},         {"Custom", INT_MIN},
};
// The directions are numbered differently from Facing: 3 is Left here but Up there, and Down is 2
// here but 4 there. The two cannot be exchanged without a mapping.
const OZEnumValueDef kRotationRange[] = {
    {"All", 0}, {"Up", 1}, {"Down", 2}, {"Left", 3}, {"Right", 4}, {"None", 5},
};
const OZEnumValueDef kShapeType[] = {{"Circle", 0}, {"Box", 1}};
const OZEnumValueDef kZubbleName[] = {{"Tobb", 0}, {"Frell", 1}};
// The member names double as the camera behaviours' names.
const OZEnumValueDef kCamBhv[] = {{"None", 0}, {"Rail", 1}, {"Chase", 2}, {"Multi", 3}, {"MultiAxis", 4}};
// The numbers index the enemy skin's node table; weapon (23) is registered
// after forearm_right2 (25).
const OZEnumValueDef kEnemyNode[] = {
    {"pelvis", 0},     {"thigh_right", 1},  {"knee_right", 2},  {"shin_right", 3},      {"foot_right", 4},
    {"thigh_left", 5}, {"knee_left", 6},    {"shin_left", 7},   {"footfront_left", 8},  {"foot_left", 9},
    {"spine1", 10},    {"spine2", 11},      {"ribcage", 12},    {"neck", 13},           {"zubble", 14},
    {"arm_left", 15},  {"elbow_left", 16},  {"hand_left", 17},  {"forearm_left1", 18},  {"forearm_left2", 19},
    {"arm_right", 20}, {"elbow_right", 21}, {"hand_right", 22}, {"forearm_right1", 24}, {"forearm_right2", 25},
    {"weapon", 23},    {"root", 26},        {"hips", 27},       {"forearm_left", 28},   {"forearm_right", 29},
};
const OZEnumValueDef kClothingType[] = {{"AttachedActor", 0}, {"TextureUpdate", 1}};
// Names may recur across enumerations, since each value is registered together with its
// enumeration's name. Laser is 5 here and a separate flag in BreakFlag.
const OZEnumValueDef kAttackType[] = {
    {"None", 0}, {"Club", 1}, {"Bomb", 2}, {"Gun", 3}, {"Caster", 4}, {"Laser", 5}, {"Torch", 6},
};
const OZEnumValueDef kBombType[] = {
    {"None", 0}, {"Timed", 1}, {"TimedNoPhys", 2}, {"Contact", 3}, {"Seeking", 4},
};
const OZEnumValueDef kRailExitBhv[] = {{"Default", 0}, {"ExitLevel", 1}};
const OZEnumValueDef kRailFreezeBhv[] = {{"None", 0}, {"Freeze", 1}, {"UnFreeze", 2}};
// The numbers are spread out and partly negative, so they cannot index an array. Foreground (-10)
// lies below Default (0), whatever its name suggests, and above Background (-50).
const OZEnumValueDef kDepthLayer[] = {
    {"Default", 0}, {"Background", -50}, {"Foreground", -10}, {"PipeInterior", -1},  {"PipeExterior", 20},
    {"Zubble", 80}, {"Water", 100},      {"Facade", 150},     {"ScreenEffect", 200},
};
// The real settings run from 1 to 3, so an array indexed directly by this number needs four
// entries.
const OZEnumValueDef kDifficulty[] = {{"None", 0}, {"Casual", 1}, {"Normal", 2}, {"Hardcore", 3}};

// Takes the count from the array itself, so adding a value needs no second edit. std::size accepts
// an array but not a bare pointer, so a wrong argument of that kind fails to compile. The braces
// fill OZEnumDef by position.
#define OZ_ENUM(name, values, closed)                                                                                  \
    {                                                                                                                  \
        name, values, std::size(values), closed                                                                        \
    }

// PhysicsGroup, Facing, BlendMode and RotationRange are left open.
const OZEnumDef kGameEnums[] = {
    OZ_ENUM("PickupType", kPickupType, true),
    OZ_ENUM("LevelSetting", kLevelSetting, true),
    OZ_ENUM("ColliderType", kColliderType, true),
    OZ_ENUM("SwitchType", kSwitchType, true),
    OZ_ENUM("ZoneBhv", kZoneBhv, true),
    OZ_ENUM("PhysicsGroup", kPhysicsGroup, false),
    OZ_ENUM("EnemyType", kEnemyType, true),
    OZ_ENUM("BreakFlag", kBreakFlag, true),
    OZ_ENUM("CollisionFlag", kCollisionFlag, true),
    OZ_ENUM("PickupCategory", kPickupCategory, true),
    OZ_ENUM("JumpType", kJumpType, true),
    OZ_ENUM("SpawnType", kSpawnType, true),
    OZ_ENUM("Facing", kFacing, false),
    OZ_ENUM("DrawOptimization", kDrawOptimization, true),
    OZ_ENUM("BlendMode", kBlendMode, false),
    OZ_ENUM("RotationRange", kRotationRange, false),
    OZ_ENUM("ShapeType", kShapeType, true),
    OZ_ENUM("ZubbleName", kZubbleName, true),
    OZ_ENUM("CamBhv", kCamBhv, true),
    OZ_ENUM("EnemyNode", kEnemyNode, true),
    OZ_ENUM("ClothingType", kClothingType, true),
    OZ_ENUM("AttackType", kAttackType, true),
    OZ_ENUM("BombType", kBombType, true),
    OZ_ENUM("RailExitBhv", kRailExitBhv, true),
    OZ_ENUM("RailFreezeBhv", kRailFreezeBhv, true),
    OZ_ENUM("DepthLayer", kDepthLayer, true),
    OZ_ENUM("Difficulty", kDifficulty, true),
};

#undef OZ_ENUM

} // namespace

// The returned table is static and constant: it lives as long as the program, and the caller must
// not free it.
const OZEnumDef* OZGameEnums(size_t& count)
{
    // Counts the enumerations, not their values; each row carries its own value count.
    count = std::size(kGameEnums);
    return kGameEnums;
}

void OZRegisterGameEnums(OZEnumRegistry& registry)
{
    for (const OZEnumDef& def : kGameEnums) {
        for (size_t i = 0; i < def.mValueCount; ++i) {
            // The number comes from the table, never from the position: in ZoneBhv, i = 5
            // registers Remove as 3.
            registry.AddValue(def.mName, def.mValues[i].mName, def.mValues[i].mValue);
        }
        if (def.mClosed) {
            // Runs after the last value and passes how many there are, not the highest number:
            // DepthLayer passes 9 although ScreenEffect is 200. Open enumerations skip this call.
            registry.EndEnum(def.mName, static_cast<int>(def.mValueCount));
        }
    }
}
