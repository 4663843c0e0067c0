/*
 * Keeps one level's definition together with the player's saved progress, and derives medals, time
 * bonus, texts and pickup records from the two. SetIdAndName reads the progress file first and
 * SetValues then applies the definition, which may unlock a level the file calls locked.
 * SaveProgress and the initial read share GetProgressPath, so both depend on the current player
 * and the level name. Objectives and their progress values are separate arrays matched by index.
 * The simple setters change memory only, so a caller has to follow them with SaveProgress.
 */
#include "Game/Level/OZLevelInfo.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActorMgr.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"

#include <json/value.h>

#include <cmath>

OZTypedInfoMgr<OZLevelInfo>* gpLevelInfoMgr = nullptr;

namespace {

// WriteProgress and ReadProgress share these keys. With one renamed, files already saved would
// read as the default for that member.
const char kVersion[] = "Version";
const char kBestScore[] = "BestScore";
const char kMostCoins[] = "MostCoins";
const char kPickups[] = "Pickups";
const char kLevelPassed[] = "LevelPassed";
const char kLocked[] = "Locked";
const char kBestTime[] = "BestTime";
const char kPassedDifficulty[] = "PassedDifficulty";
constexpr float kProgressVersion = 1.0f;
/// The share of the coin par above which a second bone medal is earned.
constexpr float kMedalShare = 0.66f;
/// The time bonus factor in quarters of a percent: at par, at most, and per unit.
constexpr int kParTimeBonusQuarters = 80;
// With 400 units to the whole, 80 is a factor of 0.20 and 200 is 0.50.
constexpr int kMaxTimeBonusQuarters = 200;
constexpr float kQuartersPerUnit = 400.0f;

/// A level name becomes a file name in the player's folder: only a plain name may.
bool IsPlainFileName(const OZString& name)
{
    // Refusing separators and dots keeps the path inside the player's folder and rules out "..". A
    // zero byte would cut the name short once it is passed on as a C string.
    return !name.empty() && name.size() <= 200 && name.find_first_of("/\\.") == OZString::npos &&
           name.find('\0') == OZString::npos;
}

} // namespace

OZLevelInfo::OZLevelInfo()
{
    mObjectiveProgress.Resize(kDefaultObjectiveSlots, 0);
}

OZLevelInfo::~OZLevelInfo()
{
    mObjectives.DeleteAll();
}

void OZLevelInfo::SetIdAndName(int id, const OZString& name)
{
    // The base has to store the name first, because GetProgressPath builds the path from it.
    OZInfo::SetIdAndName(id, name);
    // Id 203 gives world 2; the remainder 3 is the place within the world.
    mWorldNumber = id / 100;
    const OZString path = GetProgressPath();
    OZJsonFile file;
    // Without a readable file the record keeps the constructor's values, so the level starts
    // locked and unpassed.
    if (!path.empty() && file.Load(path)) {
        ReadProgress(file.GetRoot());
    }
}

void OZLevelInfo::SetValues(OZValueDictionary* values)
{
    OZInfo::SetValues(values);
    // Each member gets its default before its lookup, so a key missing from a later dictionary
    // cannot leave an earlier value behind.
    mSceneFileName.clear();
    GetValue(mSceneFileName, "SceneFileName");
    mMusic.clear();
    GetValue(mMusic, "Music");
    mMultiplayer = Get<bool>("Multiplayer", false);
    mBoneMedalCount = Get<int>("BoneMedalCount", 0);
    mTimePar = 90;
    GetValue(mTimePar, "TimePar");
    mBonePar = 100;
    GetValue(mBonePar, "BonePar");
    mUnlockIndex = Get<int>("UnlockIndex", -1);

    // The old objectives are freed before the list is rebuilt, so a second call neither leaks nor
    // doubles them.
    mObjectives.DeleteAll();
    const OZValue* types = FindValue("Objectives");
    const OZValue* parameters = FindValue("ObjectivesParams");
    const OZValueArray* typeList =
        types != nullptr && types->GetType() == OZValue::TypeArray ? types->GetArray() : nullptr;
    const OZValueArray* parameterList =
        parameters != nullptr && parameters->GetType() == OZValue::TypeArray ? parameters->GetArray() : nullptr;
    if (typeList != nullptr) {
        for (size_t i = 0; i < typeList->Size(); ++i) {
            // An empty entry still makes an objective, of type 0. Dropping it would shift the
            // later ones away from their progress values, which are matched by index.
            const OZValue* type = (*typeList)[i];
            const OZValue* parameter =
                parameterList != nullptr && i < parameterList->Size() ? (*parameterList)[i] : nullptr;
            // A missing (or uncopyable) parameter counts as 0.
            mObjectives.Append(new OZLevelObjective(type != nullptr ? type->AsInt() : 0,
                                                    parameter != nullptr ? parameter->Clone() : nullptr));
        }
    }
    // The definition wins over the progress file, which was read before it.
    if (mUnlockIndex == 1 || mMultiplayer) {
        mLocked = false;
    }
}

void OZLevelInfo::WriteProgress(Json::Value& json) const
{
    OZJsonUtils::SetFloat(json, kVersion, kProgressVersion);
    OZJsonUtils::SetArray(json, OZGameText::Objectives(), mObjectiveProgress);
    OZJsonUtils::SetUInt(json, kBestScore, mBestScore);
    OZJsonUtils::SetUInt(json, kMostCoins, mMostCoins);
    // Indexing a JSON value that is neither null nor an object is an error in the library, so the
    // pickups are written only into an object.
    if (json.isObject()) {
        mPickups.WriteJson(json[kPickups]);
    }
    OZJsonUtils::SetBool(json, kLevelPassed, mLevelPassed);
    OZJsonUtils::SetBool(json, kLocked, mLocked);
    OZJsonUtils::SetInt(json, kBestTime, mBestTime);
    OZJsonUtils::SetInt(json, kPassedDifficulty, mPassedDifficulty);
}

void OZLevelInfo::ReadProgress(const Json::Value& json)
{
    // When the member is missing the list stays empty, which IsObjectiveComplete reads as nothing
    // complete.
    mObjectiveProgress.Clear();
    OZJsonUtils::GetArray(json, OZGameText::Objectives(), mObjectiveProgress);
    mBestScore = OZJsonUtils::GetUInt(json, kBestScore, 0);
    mMostCoins = OZJsonUtils::GetUInt(json, kMostCoins, 0);
    const Json::Value* pickups = OZJsonUtils::FindMember(json, kPickups);
    if (pickups != nullptr) {
        mPickups.ReadJson(*pickups);
    } else {
        mPickups.ClearAll();
    }
    mLevelPassed = OZJsonUtils::GetBool(json, kLevelPassed, false);
    mLocked = OZJsonUtils::GetBool(json, kLocked, true);
    mBestTime = OZJsonUtils::GetInt(json, kBestTime, -1);
    mPassedDifficulty = OZJsonUtils::GetInt(json, kPassedDifficulty, 0);
    // WriteProgress then stores the filled-in difficulty with the next save.
    if (mLevelPassed && mPassedDifficulty == OZDifficulty::None) {
        mPassedDifficulty = OZDifficulty::Normal;
    }
}

OZString OZLevelInfo::GetProgressPath() const
{
    // The path follows the player who is current at the call, not the one the record was loaded
    // for, so progress has to be saved before a player switch.
    if (gpCurrentPlayerInfo == nullptr || gpCurrentPlayerInfo->GetFolder().empty()) {
        return OZString();
    }
    if (!IsPlainFileName(GetName())) {
        OZLogOnce(OZLogLevel::Error, "LevelProgress:" + GetName(),
                  "Level %d: the name \"%s\" cannot name a progress file; its progress is not kept", GetId(),
                  GetName().c_str());
        return OZString();
    }
    // The two are joined as they are, so the folder must already end in its separator.
    return gpCurrentPlayerInfo->GetFolder() + GetName();
}

bool OZLevelInfo::SaveProgress() const
{
    const OZString path = GetProgressPath();
    if (path.empty()) {
        // The key contains the level name, so one level's warning does not silence another's.
        OZLogOnce(OZLogLevel::Warning, "LevelProgressSave:" + GetName(),
                  "Level %s: no progress file to save to (no current player, or an unusable name)", GetName().c_str());
        return false;
    }
    OZJsonDoc doc;
    WriteProgress(doc.GetRoot());
    if (!doc.Save(path, 1)) {
        OZLogError("Level %s: its progress could not be saved to \"%s\"", GetName().c_str(), path.c_str());
        return false;
    }
    return true;
}

void OZLevelInfo::ResetObjectives()
{
    // Passed state, coins, pickups and best time stay as they were. The values in memory are reset
    // even when the save fails.
    mObjectiveProgress.Clear();
    mObjectiveProgress.Resize(kDefaultObjectiveSlots, 0);
    mBestScore = 0;
    SaveProgress();
}

void OZLevelInfo::SetObjectiveComplete(int type)
{
    for (size_t i = 0; i < mObjectives.Size(); ++i) {
        if (mObjectives[i]->GetType() != type) {
            // The search goes on after a match, since several objectives may share a type. With
            // types 4, 7, 4 and no values yet, completing type 4 grows the list to 1 and then to
            // 3, giving 1, 0, 1.
            continue;
        }
        if (mObjectiveProgress.Size() <= i) {
            mObjectiveProgress.Resize(i + 1, 0);
        }
        mObjectiveProgress[i] = 1;
    }
}

bool OZLevelInfo::IsObjectiveComplete(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && static_cast<size_t>(index) < mObjectiveProgress.Size() && mObjectiveProgress[index] > 0;
}

int OZLevelInfo::CountCollectedPickups() const
{
    int count = 0;
    for (int i = 0; i < kMaxPickupCount; ++i) {
        count += IsPickupCollected(i) ? 1 : 0;
    }
    return count;
}

int OZLevelInfo::GetBoneMedalCount() const
{
    int medals = mLevelPassed ? 1 : 0;
    // Reaching a par above 0 also passes the lower test below, so both coin medals come together.
    // With a par of 100, a passed level has 1 medal at 66 coins, 2 at 67 and 3 at 100.
    if (mMostCoins >= mBonePar) {
        ++medals;
    }
    if (static_cast<float>(mMostCoins) > static_cast<float>(mBonePar) * kMedalShare) {
        ++medals;
    }
    return medals;
}

int OZLevelInfo::CountCompletedObjectives() const
{
    int count = 0;
    // The bound is the number of defined objectives, so surplus values in an old progress file do
    // not count.
    for (size_t i = 0; i < mObjectives.Size(); ++i) {
        count += IsObjectiveComplete(static_cast<int>(i)) ? 1 : 0;
    }
    return count;
}

bool OZLevelInfo::IsLastLevelOfWorld() const
{
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(mWorldNumber) : nullptr;
    if (world == nullptr) {
        return false;
    }
    const OZArray<OZLevelInfo*>& levels = world->GetLevels();
    // Records are compared by address, so this works only for the record the world's list itself
    // holds.
    return !levels.IsEmpty() && levels.Back() == this;
}

bool OZLevelInfo::IsSpeedOrBashLevel() const
{
    return mSceneFileName.find("Speed") != OZString::npos || mSceneFileName.find("Bash") != OZString::npos;
}

int OZLevelInfo::GetTimeBonusQuarters(float levelTime) const
{
    const double par = static_cast<double>(static_cast<float>(mTimePar));
    const double time = static_cast<double>(levelTime);
    // Started seconds off par, counted in double so that no time overflows
    // the int; a time that is not a number counts as late.
    if (time <= par) {
        // With a par of 90, a run of 87.4 s is 2.6 s early, rounded up to 3, and gives 83. The
        // limit is tested before the cast to int, so a huge difference is never converted.
        const double early = std::ceil(par - time);
        return early >= kMaxTimeBonusQuarters - kParTimeBonusQuarters ? kMaxTimeBonusQuarters
                                                                      : kParTimeBonusQuarters + static_cast<int>(early);
    }
    const double late = std::ceil(time - par);
    // At a par of 90, 92.1 s rounds up to 3 s late and gives 77; 170 s gives 0. The test is false
    // for a time that is not a number, which therefore also gives 0.
    return late < kParTimeBonusQuarters ? kParTimeBonusQuarters - static_cast<int>(late) : 0;
}

float OZLevelInfo::GetTimeBonusFactor(float levelTime) const
{
    return static_cast<float>(GetTimeBonusQuarters(levelTime)) / kQuartersPerUnit;
}

OZString OZLevelInfo::GetLocalizedName() const
{
    return OZLocalize(GetName() + "Name");
}

OZString OZLevelInfo::GetNumberLabel() const
{
    OZString label;
    // The second number is the unlock index that OZLevelInfoLessByNumber sorts by, not the place
    // contained in the id.
    label.Format("%d-%d", mWorldNumber, mUnlockIndex);
    return label;
}

OZString OZLevelInfo::GetPreviewTextureName() const
{
    return GetName() + "Preview";
}

OZString OZLevelInfo::GetCollectorGoalText() const
{
    return OZTextFormat::WithInt(OZLocalize("CollectorGoal"), static_cast<int>(mBonePar));
}

OZString OZLevelInfo::GetAssetGoalText() const
{
    return OZLocalize("AssetGoal");
}

OZString OZLevelInfo::GetCollectorStatusText(int count) const
{
    // Here -1 asks for the saved value, so that 0 remains a valid count to show.
    return OZTextFormat::WithInt(OZLocalize("CollectorStatus"), count == -1 ? static_cast<int>(mMostCoins) : count);
}

OZString OZLevelInfo::GetAssetStatusText(int count) const
{
    OZString text = OZLocalize("AssetStatus");
    text.AppendNumber(count == -1 ? CountCollectedPickups() : count);
    return text;
}

void OZLevelInfo::GetSpecialPickupInfos(OZArray<OZActorInfo*>& infos) const
{
    if (gpActorMgr == nullptr) {
        return;
    }
    // The records are named after the level ("W1Level1Pickup0") or after its
    // place, world and number within the world ("W1L1Pickup0", the name the
    // asset screen's icons use).
    OZString place;
    // Id 203 in world 2 gives "W2L3".
    place.Format("W%dL%d", GetWorldNumber(), GetId() - GetWorldNumber() * 100);
    for (const OZString& name : {GetName(), place}) {
        OZString prefix;
        prefix.Format("%sPickup", name.c_str());
        // The caller's array may already hold entries, so success is measured by growth and not by
        // the array being non-empty.
        const size_t before = infos.Size();
        for (int i = 0;; ++i) {
            OZString record;
            record.Format("%s%d", prefix.c_str(), i);
            OZActorInfo* info = gpActorMgr->FindInfo(record);
            if (info == nullptr) {
                // Numbering has to be without gaps: with records 0, 1 and 3, only 0 and 1 are
                // found.
                break;
            }
            infos.Append(info);
        }
        if (infos.Size() > before) {
            return;
        }
    }
}

bool OZLevelInfoLessByMultiplayerOrder(const OZLevelInfo* a, const OZLevelInfo* b)
{
    // A negative requirement becomes a very large number and sorts behind the others.
    return static_cast<unsigned>(a->GetBoneMedalRequirement()) < static_cast<unsigned>(b->GetBoneMedalRequirement());
}

bool OZLevelInfoLessByNumber(const OZLevelInfo* a, const OZLevelInfo* b)
{
    // Equal indexes compare as not less either way, as sorting requires.
    return static_cast<unsigned>(a->GetUnlockIndex()) < static_cast<unsigned>(b->GetUnlockIndex());
}
