/*
 * Turns a machine name and the screen's bounds into the settings that the rest of the program
 * reads. The name is looked up in a prefix table to give a device profile, which SetDeviceProfile
 * copies into the record. SetScreen derives the pixel size first, then the scales from that size,
 * then the folder name from the resolution scale.
 */
#include "Code/Core/OZPlatformSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

OZPlatformSettings gPlatformSettings;

namespace {

enum class MachineMatch { Equals, BeginsWith };

struct MachineRow {
    MachineMatch mMatch;
    const char* mName;
    int mDeviceClass;
    int mQualityTier;
};

// Tried in order; the first match wins ("iPad11,1" begins with "iPad1").
const MachineRow kMachineRows[] = {
    {MachineMatch::Equals, "iPhone1,1", 0, 0},   {MachineMatch::Equals, "iPhone1,2", 1, 0},
    {MachineMatch::BeginsWith, "iPhone2", 2, 0}, {MachineMatch::BeginsWith, "iPhone3", 3, 0},
    {MachineMatch::BeginsWith, "iPhone4", 4, 2}, {MachineMatch::BeginsWith, "iPhone5", 5, 2},
    {MachineMatch::BeginsWith, "iPod1", 6, 0},   {MachineMatch::BeginsWith, "iPod2", 7, 0},
    {MachineMatch::BeginsWith, "iPod3", 8, 0},   {MachineMatch::BeginsWith, "iPod4", 9, 2},
    {MachineMatch::BeginsWith, "iPad1", 10, 0},  {MachineMatch::BeginsWith, "iPad2", 11, 1},
    {MachineMatch::BeginsWith, "iPad3", 12, 2},  {MachineMatch::BeginsWith, "iPad4", 13, 2},
};

} // namespace

bool OZPlatformSettings::UsesMeshVertexBuffers(int deviceClass)
{
    switch (deviceClass) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
        return false;
    default:
        return true;
    }
}

OZDeviceProfile OZPlatformSettings::ProfileForMachineName(const OZString& machineName)
{
    OZDeviceProfile profile;
    for (const MachineRow& row : kMachineRows) {
        // Whole-name rows keep later models out: "iPhone10,1" equals neither "iPhone1,1" nor
        // "iPhone1,2", so it matches no row and keeps the defaults.
        bool matches =
            row.mMatch == MachineMatch::Equals ? machineName == row.mName : machineName.StartsWith(row.mName);
        if (matches) {
            profile.mDeviceClass = row.mDeviceClass;
            profile.mQualityTier = row.mQualityTier;
            break;
        }
    }
    // Computed after the loop so that an unmatched name, still at class -1, gets its flag too
    // (true).
    profile.mMeshVertexBuffers = UsesMeshVertexBuffers(profile.mDeviceClass);
    return profile;
}

void OZPlatformSettings::ComputeContentScale(float width, float height, float& resolutionScale, float& contentScale)
{
    static const float kCandidates[] = {0.5f, 1.0f, 2.0f};
    const float longer = std::max(width, height);
    float previous = 0.0f;
    float previousDistance = FLT_MAX;
    for (float candidate : kCandidates) {
        const float pixels = candidate * 1024.0f;
        const float distance = std::fabs(pixels - longer);
        if (longer == pixels) {
            resolutionScale = contentScale = candidate;
            return;
        }
        // The distance has stopped shrinking, so the previous candidate was nearest. For 1136 the
        // distances are 624, 112 and 912, which gives 1. The first pass cannot stop here for a
        // finite size, because previousDistance starts at FLT_MAX.
        if (previousDistance <= distance) {
            resolutionScale = contentScale = previous;
            return;
        }
        previous = candidate;
        previousDistance = distance;
    }
    // Nearer 2048 than 1024 without being 2048: draw the 2x art scaled to fit.
    resolutionScale = 2.0f;
    // The smaller ratio lets a 960 x 640 layout fit both ways: 2208 x 1242 gives min(2.3, 1.94),
    // about 1.94.
    contentScale = std::min(width / 960.0f, height / 640.0f);
}

OZString OZPlatformSettings::ResolutionFolderName(float resolutionScale)
{
    OZString name;
    name.AppendNumber(static_cast<int>(std::lround(resolutionScale * 100.0f)));
    return name;
}

void OZPlatformSettings::SetScreen(float boundsWidth, float boundsHeight, float scale, bool landscape)
{
    // Sorting the sides makes the result independent of how the bounds are turned: 320 x 568 at
    // scale 2 in landscape becomes 1136 x 640.
    const float longer = std::max(boundsWidth, boundsHeight) * scale;
    const float shorter = std::min(boundsWidth, boundsHeight) * scale;
    mScreenScale = scale;
    mLandscape = landscape;
    mScreenWidth = landscape ? longer : shorter;
    mScreenHeight = landscape ? shorter : longer;
    ComputeContentScale(mScreenWidth, mScreenHeight, mResolutionScale, mContentScale);
    mResolutionFolder = ResolutionFolderName(mResolutionScale);
}

void OZPlatformSettings::SetDeviceProfile(const OZDeviceProfile& profile)
{
    mDeviceClass = profile.mDeviceClass;
    mQualityTier = profile.mQualityTier;
    mMeshVertexBuffers = profile.mMeshVertexBuffers;
}
