/*
 * Plays the game service on one machine, with the player id, achievements and scores in a single
 * JSON object backed by a file. The constructor loads that object. Authenticate has to come before
 * achievements or scores are used, as those calls check the signed-in flag and otherwise report
 * false. Changes are made in memory, the whole object is saved, and the outcome goes to the caller
 * through a queued completion.
 */
#include "Code/System/OZLocalGameService.h"

#include "Code/Core/OZLog.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

const char kPlayerId[] = "PlayerId";
const char kAchievements[] = "Achievements";
const char kScores[] = "Scores";

OZString NewPlayerId()
{
    std::random_device device;
    char text[24];
    // Two 32-bit draws give "L:" and 16 hex digits, 18 characters and the terminator, which fits
    // the 24 bytes.
    snprintf(text, sizeof(text), "L:%08x%08x", static_cast<unsigned>(device()), static_cast<unsigned>(device()));
    return text;
}

} // namespace

OZLocalGameService::OZLocalGameService(const OZString& folder, const OZString& alias)
    : mPath(folder + FileName()), mpData(new Json::Value(Json::objectValue))
{
    mPlayer.mAlias = alias;
    // An empty alias falls back to the USER variable, then to "Player". Authenticate is what marks
    // the alias as known.
    if (mPlayer.mAlias.empty()) {
        const char* user = getenv("USER");
        mPlayer.mAlias = (user != nullptr && user[0] != '\0') ? user : "Player";
    }
    Load();
}

OZLocalGameService::~OZLocalGameService() = default;

void OZLocalGameService::Load()
{
    Json::Value root;
    // Tells a first start, which stays silent, from data that is there but unreadable, which is
    // logged. A backup alone counts as existing data.
    const bool exists = mFiles.FileExists(mPath) || mFiles.FileExists(mPath + ".bak");
    if (!mFiles.LoadJson(mPath, root) || !root.isObject()) {
        if (exists) {
            OZLogError("Game service: \"%s\" could not be read; starting with no achievements or scores",
                       mPath.c_str());
        }
        return;
    }
    // Keep only members of the expected shape, so that later reads never throw.
    Json::Value& data = *mpData;
    if (root[kPlayerId].isString()) {
        data[kPlayerId] = root[kPlayerId];
    }
    for (const char* member : {kAchievements, kScores}) {
        if (root[member].isObject()) {
            data[member] = root[member];
        }
    }
}

bool OZLocalGameService::Save()
{
    return mFiles.SaveJson(mPath, *mpData, 0);
}

void OZLocalGameService::Authenticate(Done done)
{
    bool ok = true;
    Json::Value& data = *mpData;
    // The id is made once and then kept across runs. If saving a new one fails, the player is
    // still signed in for this run, but `done` gets false.
    if (!data[kPlayerId].isString() || data[kPlayerId].asString().empty()) {
        data[kPlayerId] = NewPlayerId();
        ok = Save();
    }
    mPlayer.mSignedIn = true;
    mPlayer.mHasAlias = true;
    mPlayer.mHasPlayerId = true;
    mPlayer.mPlayerId = data[kPlayerId].asString();
    OZLogInfo("Game service: the local player is signed in");
    Post([done, ok] {
        if (done) {
            done(ok);
        }
    });
}

void OZLocalGameService::LoadAchievements(AchievementsDone done)
{
    if (!mPlayer.mSignedIn) {
        Post([done] {
            if (done) {
                done(false, nullptr);
            }
        });
        return;
    }
    OZArray<OZString> identifiers;
    const Json::Value& achievements = (*mpData)[kAchievements];
    // Indexing a missing member gives a null value, so the type is tested before names are read.
    if (achievements.isObject()) {
        for (const std::string& name : achievements.getMemberNames()) {
            const Json::Value& entry = achievements[name];
            // Only finished achievements are listed; one stored at 50 percent is left out.
            if (entry.isObject() && entry["Percent"].isNumeric() && entry["Percent"].asDouble() >= 100.0) {
                identifiers.Append(name);
            }
        }
    }
    // The list is captured by value, and the callback gets a pointer to that copy; a receiver that
    // wants it later must copy it.
    Post([done, identifiers] {
        if (done) {
            done(true, &identifiers);
        }
    });
}

void OZLocalGameService::ReportAchievement(const OZString& identifier, double percent, bool /*showBanner*/, Done done)
{
    bool ok = false;
    if (mPlayer.mSignedIn && !identifier.empty()) {
        Json::Value& achievements = (*mpData)[kAchievements];
        if (!achievements.isObject()) {
            achievements = Json::Value(Json::objectValue);
        }
        Json::Value& entry = achievements[identifier];
        // With nothing stored the value is -1, so a first report of 0 percent is still recorded.
        double stored = (entry.isObject() && entry["Percent"].isNumeric()) ? entry["Percent"].asDouble() : -1.0;
        if (percent > stored) {
            entry = Json::Value(Json::objectValue);
            entry["Percent"] = percent;
            entry["Time"] = static_cast<Json::Int64>(time(nullptr));
            ok = Save();
        } else {
            // Progress never goes down: with 60 stored, a report of 40 succeeds without touching
            // the entry or its time.
            ok = true;
        }
    }
    Post([done, ok] {
        if (done) {
            done(ok);
        }
    });
}

void OZLocalGameService::ResetAchievements(Done done)
{
    bool ok = false;
    if (mPlayer.mSignedIn) {
        (*mpData)[kAchievements] = Json::Value(Json::objectValue);
        // Scores and the player id stay as they were; only the achievements were emptied.
        ok = Save();
    }
    Post([done, ok] {
        if (done) {
            done(ok);
        }
    });
}

void OZLocalGameService::ReportScore(const OZString& category, long long value, Done done)
{
    bool ok = false;
    if (mPlayer.mSignedIn && !category.empty()) {
        Json::Value& scores = (*mpData)[kScores];
        if (!scores.isObject()) {
            scores = Json::Value(Json::objectValue);
        }
        Json::Value& entry = scores[category];
        const Json::Int64 score = static_cast<Json::Int64>(value);
        // A missing or misshapen entry starts over with this score as both extremes. Count starts
        // at 0 because the shared step below adds one.
        if (!entry.isObject() || !entry["Count"].isIntegral() || !entry["Highest"].isIntegral() ||
            !entry["Lowest"].isIntegral()) {
            entry = Json::Value(Json::objectValue);
            entry["Highest"] = score;
            entry["Lowest"] = score;
            entry["Count"] = 0;
        }
        if (score > entry["Highest"].asInt64()) {
            entry["Highest"] = score;
        }
        if (score < entry["Lowest"].asInt64()) {
            entry["Lowest"] = score;
        }
        // Reporting 50 and then 30 to a new category leaves Highest 50, Lowest 30, Last 30 and
        // Count 2.
        entry["Last"] = score;
        entry["Count"] = entry["Count"].asInt64() + 1;
        ok = Save();
    }
    Post([done, ok] {
        if (done) {
            done(ok);
        }
    });
}

void OZLocalGameService::ShowView(View view)
{
    const Json::Value& achievements = (*mpData)[kAchievements];
    const Json::Value& scores = (*mpData)[kScores];
    // Showing a view here means writing a log line. The achievement count includes unfinished
    // ones, unlike the list from LoadAchievements.
    OZLogInfo("Game service: showing the %s view (%u achievements, %u leaderboards)", ViewName(view),
              achievements.isObject() ? achievements.size() : 0u, scores.isObject() ? scores.size() : 0u);
}
