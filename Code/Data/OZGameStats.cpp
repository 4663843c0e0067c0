/*
 * Keeps the game's counters and session times in memory and mirrors them to one JSON file in the
 * documents folder. The constructor loads that file through FromJson, and a change made through
 * SetStat, BeginSession, EndSession or Reset ends in Save, which rewrites the whole document
 * through ToJson. Session length comes from CurrentTime read at the start and at the end, with
 * mSessionOpen pairing the two. That flag is not written, so after a restart a session must be
 * begun before EndSession adds time.
 */
#include "Code/Data/OZGameStats.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZStats.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZJsonUtils.h"

#include <json/value.h>

#include <cmath>

OZGameStats* gpGameStats = nullptr;

namespace {

const char kFileName[] = "GameStats.json";
const char kVersion[] = "Version";
const char kSessionCount[] = "SessionCount";
const char kSessionBeginTime[] = "SessionBeginTime";
const char kTotalSessionDuration[] = "TotalSessionDuration";
const char kMajorEventCount[] = "MajorEventCount";
const char kStatDict[] = "StatDict";
const char kGameVersion[] = "GameVersion";
const char kBuildVersion[] = "BuildVersion";

} // namespace

OZGameStats::OZGameStats(const OZString& appVersion, const OZString& buildVersion)
    : mFilePath(gPlatformSettings.mDocumentsFolder + kFileName), mAppVersion(appVersion), mBuildVersion(buildVersion)
{
    // Load compares the file's versions with mAppVersion and mBuildVersion, so both have to be set
    // in the initializer list first.
    if (!Load()) {
        mSessionCount = 0;
        mSessionBeginTime = 0;
        mTotalSessionDuration = 0;
        mMajorEventCount = 0;
        return;
    }
    if (mVersionChanged) {
        Save();
    }
}

OZGameStats::~OZGameStats() = default;

uint32_t OZGameStats::CurrentTime()
{
    double now = gpStats != nullptr ? gpStats->GetTime() : OZFrameClock::GetSystemTime();
    // Negated so that NaN, for which the comparison is false, gives 0 as well.
    if (!(now > 0.0)) {
        return 0;
    }
    // Toward zero, then the low 32 bits, as a 32-bit clock would show it.
    double whole = std::floor(now);
    // For example 4294967301.7 floors to 4294967301, and the remainder 5 is returned.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::fmod(whole, 4294967296.0)));
}

bool OZGameStats::Load()
{
    OZJsonFile file;
    if (!file.Load(mFilePath)) {
        return false;
    }
    FromJson(file.GetRoot());
    return true;
}

void OZGameStats::Save()
{
    OZJsonDoc doc;
    ToJson(doc.GetRoot());
    doc.Save(mFilePath, 1);
}

void OZGameStats::ToJson(Json::Value& root) const
{
    root[kVersion] = 1.0;
    root[kSessionCount] = mSessionCount;
    root[kSessionBeginTime] = static_cast<Json::UInt>(mSessionBeginTime);
    root[kTotalSessionDuration] = static_cast<Json::UInt>(mTotalSessionDuration);
    root[kMajorEventCount] = mMajorEventCount;
    OZJsonUtils::SetIntDictionary(root, kStatDict, mStats);
    root[kGameVersion] = mAppVersion;
    root[kBuildVersion] = mBuildVersion;
}

void OZGameStats::FromJson(const Json::Value& root)
{
    OZJsonUtils::GetIntDictionary(root, kStatDict, mStats);
    mSessionCount = OZJsonUtils::GetInt(root, kSessionCount, 0);
    mSessionBeginTime = OZJsonUtils::GetUInt(root, kSessionBeginTime, 0);
    mTotalSessionDuration = OZJsonUtils::GetUInt(root, kTotalSessionDuration, 0);
    mMajorEventCount = OZJsonUtils::GetInt(root, kMajorEventCount, 0);
    OZString gameVersion = OZJsonUtils::GetString(root, kGameVersion, "1.0");
    OZString buildVersion = OZJsonUtils::GetString(root, kBuildVersion, "0");
    // Compared as text for equality only, so going back to an older version counts as a change
    // too.
    mVersionChanged = gameVersion != mAppVersion || buildVersion != mBuildVersion;
}

int OZGameStats::GetStat(const OZString& name) const
{
    return mStats.Get(name, 0);
}

int OZGameStats::SetStat(const OZString& name, int value)
{
    if (GetStat(name) == value) {
        return value;
    }
    mStats.Set(name, value);
    Save();
    return value;
}

void OZGameStats::BeginSession()
{
    // Counted on as the 32-bit counter it is: a stored count at the top of the
    // range wraps instead of overflowing.
    mSessionCount = static_cast<int>(static_cast<uint32_t>(mSessionCount) + 1u);
    mSessionBeginTime = CurrentTime();
    mSessionOpen = true;
    Save();
}

void OZGameStats::EndSession()
{
    if (!mSessionOpen) {
        return;
    }
    mSessionOpen = false;
    uint32_t now = CurrentTime();
    // A start at 1000 and an end at 1060 add 60. An end at 990 would wrap the unsigned difference
    // to 4294967286, hence the test.
    if (now > mSessionBeginTime) {
        mTotalSessionDuration += now - mSessionBeginTime;
    }
    Save();
}

void OZGameStats::Reset()
{
    mStats.Clear();
    mSessionCount = 0;
    mSessionBeginTime = 0;
    mTotalSessionDuration = 0;
    mMajorEventCount = 0;
    // Keeps a later EndSession from measuring from the zeroed start time, which would add the
    // whole time since 1970 to the total.
    mSessionOpen = false;
    Save();
}
