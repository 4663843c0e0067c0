#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZInfo.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSoundInfo.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Core/OZLangInfoMgr.h"
#include "Game/Core/OZShapeInfoMgr.h"
#include "Game/Core/OZSpinInfoMgr.h"
#include "Game/Core/OZTipInfoMgr.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZWorldMgr.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The bundle check: the game started on the repository's own Data/ folder, and
// every part that the data or the code names looked for in it. Every level's
// scene file exists and plays as a level scene without a warning; every class
// that data names is registered; every image, sound, music track, animation,
// mesh, particle effect, font and view that data or the code's literal names
// ask for is in the bundle; every level's objectives can be met in its scene
// as far as its placed objects can be counted. Each test names every fault it
// finds, then compares them with the list of faults known to be open.

namespace {

// Faults known to be open, each exactly as the check reports it. A fault not
// listed here fails the check, and so does a listed one that no longer occurs:
// mend the data, then take its line out.
const char* const kKnownOpen[] = {
    // The engine's sample scene names a class no factory knows on purpose.
    "Class \"OZNoSuchActor\" of Info/Scenes/Test.json is registered nowhere",
    // View infos of the engine's own screens that the game's bundle lacks.
    "Asset: the view \"Announcement\" named by the code (Code/App/OZAnnouncementBanner.cpp) is missing",
    "Asset: the view \"AnnouncementDialog\" named by the code (Code/App/OZAnnouncementDialog.cpp) is missing",
    "Asset: the view \"DebugGlyphPage\" named by the code (Code/App/OZDebugMenu.h) is missing",
    "Asset: the view \"DebugMenu\" named by the code (Code/App/OZDebugMenu.cpp) is missing",
    "Asset: the view \"LoadingScreen\" named by the code (Code/UI/OZLoadingScreen.cpp) is missing",
};

/// Warnings and errors logged while it lives.
class WarningLog {
public:
    WarningLog()
    {
        mOld = OZSetLogSink([this](OZLogLevel level, const std::string& line) {
            if (level != OZLogLevel::Info) {
                mLines.push_back(line);
            }
        });
    }
    ~WarningLog() { OZSetLogSink(std::move(mOld)); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    std::vector<std::string> mLines;

private:
    OZLogSink mOld;
};

/// The text of a JSON file with comments (jsoncpp allows them); false when it
/// cannot be read or parsed, with the reason.
bool ReadJson(const std::filesystem::path& path, Json::Value& root, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    return Json::parseFromStream(builder, in, &root, &error);
}

/// Calls `visit` with every member name and value of every object in the tree.
void WalkMembers(const Json::Value& value, const std::function<void(const std::string&, const Json::Value&)>& visit)
{
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) {
            visit(name, value[name]);
            WalkMembers(value[name], visit);
        }
    } else if (value.isArray()) {
        for (const Json::Value& item : value) {
            WalkMembers(item, visit);
        }
    }
}

/// The string of a value, or each string of an array of them.
std::vector<std::string> StringsOf(const Json::Value& value)
{
    std::vector<std::string> strings;
    if (value.isString()) {
        strings.push_back(value.asString());
    } else if (value.isArray()) {
        for (const Json::Value& item : value) {
            if (item.isString()) {
                strings.push_back(item.asString());
            }
        }
    }
    return strings;
}

class OZBundleCheckTest : public oztest::LevelGameTestEnv {
protected:
    // The game reads the repository's bundle itself, not a copy.
    OZBundleCheckTest() : LevelGameTestEnv(std::initializer_list<const char*>{})
    {
        gPlatformSettings.mDataFolder = OZ_TEST_DATA;
    }

    /// Starts the game; what it logs while it loads the bundle is a fault.
    void StartOnBundle()
    {
        WarningLog log;
        Start();
        for (const std::string& line : log.mLines) {
            Fault("Start-up logs \"" + line + "\"");
        }
    }

    void Fault(const std::string& text) { mFaults.insert(text); }

    /// Whether the bundle holds the file (a path below Data/).
    static bool Has(const std::string& relative)
    {
        OZString path;
        return gpFileMgr != nullptr && gpFileMgr->FindFile(relative, path);
    }
    /// Whether the bundle holds an asset of the kind by that name.
    static bool HasAsset(const std::string& kind, std::string name)
    {
        if (kind == "image") {
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
                name.erase(dot);
            }
            return Has("Images/" + name + ".png") || Has("Images/" + name + ".jpg") || Has("Textures/" + name + ".pvr");
        }
        if (kind == "sound") {
            return HasSound(name);
        }
        if (kind == "music track") {
            return Has("Audio/SD/Music/" + name + ".mp3");
        }
        if (kind == "animation") {
            return Has("Anims/" + name + ".json");
        }
        if (kind == "mesh") {
            return Has("Meshes/" + name + ".pod");
        }
        if (kind == "particle effect") {
            return Has("ParticleEffects/" + name + ".json");
        }
        if (kind == "font") {
            return Has("Fonts/" + name + ".ttf") || Has("Fonts/" + name + ".otf");
        }
        if (kind == "view") {
            // The view manager's own lookup: a file of Info/Views/, or an entry
            // of a file it has read.
            return gpViewMgr != nullptr && gpViewMgr->FindViewInfo(name) != nullptr;
        }
        return false;
    }
    /// A sound is an entry of the sound infos whose every file is there.
    static bool HasSound(const std::string& name)
    {
        if (gpSoundMgr == nullptr) {
            return false;
        }
        const OZSoundInfo* info = gpSoundMgr->GetInfoMgr().FindInfo(name);
        if (info == nullptr || info->GetVariations().IsEmpty()) {
            return false;
        }
        for (const OZSoundInfo::VariationData* variation : info->GetVariations()) {
            if (!Has("Audio/SD/Sounds/" + std::string(variation->mFile.c_str()) + ".caf")) {
                return false;
            }
        }
        return true;
    }
    void NeedAsset(const std::string& kind, const std::string& name, const std::string& where)
    {
        // "None" is how data says an actor has no such effect or sound.
        if (name == "None") {
            return;
        }
        if (name.empty() || !HasAsset(kind, name)) {
            Fault("Asset: the " + kind + " \"" + name + "\" named by " + where + " is missing");
        }
    }

    /// Every JSON file of the bundle, by its path below Data/.
    static std::vector<std::string> BundleJsonFiles()
    {
        std::vector<std::string> files;
        const std::filesystem::path root(OZ_TEST_DATA);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    /// Prints the faults met that are known to be open; fails on the others and
    /// on the known ones of the categories (text prefixes) checked that no
    /// longer occur.
    void Compare(std::initializer_list<const char*> categories)
    {
        auto inCategories = [&](const std::string& text) {
            return std::any_of(categories.begin(), categories.end(),
                               [&](const char* prefix) { return text.rfind(prefix, 0) == 0; });
        };
        std::set<std::string> known;
        for (const char* entry : kKnownOpen) {
            if (inCategories(entry)) {
                known.insert(entry);
            }
        }
        for (const std::string& fault : mFaults) {
            if (known.count(fault) != 0) {
                std::cout << "known open: " << fault << "\n";
            } else {
                ADD_FAILURE() << "fault: " << fault;
            }
        }
        for (const std::string& entry : known) {
            if (mFaults.count(entry) == 0) {
                ADD_FAILURE() << "listed as open but no longer found (take it off the list): " << entry;
            }
        }
    }

    std::set<std::string> mFaults;
};

// Levels and their objectives.

/// What a played level scene holds that its objectives count.
struct PlacedCounts {
    int mCoins = 0;
    int mBrains = 0;
    int mGems = 0;
    int mEnemies = 0;
    int mHiddenRooms = 0;
    int mHands = 0;
    int mSprings = 0;
    int mPads = 0;
    int mGuns = 0;
    size_t mSpecialPickups = 0;
};

void CountActor(OZActor* actor, PlacedCounts& counts)
{
    if (actor->IsKindOf(OZHashKey("OZPickupActor"))) {
        if (const auto* pickup = dynamic_cast<const OZPickupActor*>(actor)) {
            if (pickup->GetCategory() == OZPickupActor::Coins) {
                counts.mCoins += pickup->GetCoinValue();
            } else if (pickup->GetCategory() == OZPickupActor::Health) {
                ++counts.mBrains;
            } else if (pickup->GetCategory() == OZPickupActor::Gems) {
                ++counts.mGems;
            }
        }
    }
    const struct {
        const char* mClass;
        int PlacedCounts::*mCount;
    } kinds[] = {
        {"OZEnemyActor", &PlacedCounts::mEnemies},  {"OZHandActor", &PlacedCounts::mHands},
        {"OZSpringActor", &PlacedCounts::mSprings}, {"OZJumpActor", &PlacedCounts::mPads},
        {"OZGunActor", &PlacedCounts::mGuns},
    };
    for (const auto& kind : kinds) {
        if (actor->IsKindOf(OZHashKey(kind.mClass))) {
            ++(counts.*kind.mCount);
        }
    }
    if (actor->IsKindOf(OZHashKey("OZZoneActor")) && actor->GetInfo() != nullptr) {
        bool hidden = false;
        actor->GetInfo()->GetValue(hidden, "HiddenRoom");
        counts.mHiddenRooms += hidden ? 1 : 0;
    }
    for (OZActor* child : actor->GetChildren()) {
        CountActor(child, counts);
    }
}

PlacedCounts CountPlaced(OZLevelScene* scene)
{
    PlacedCounts counts;
    CountActor(scene->GetRootActor(), counts);
    counts.mCoins += static_cast<int>(scene->GetCoins().Size());
    counts.mSpecialPickups = scene->GetPickupInfos().Size();
    return counts;
}

/// The faults of a level's objectives and bone par against what its scene holds.
std::vector<std::string> ObjectiveFaults(const OZLevelInfo& level, const PlacedCounts& placed)
{
    std::vector<std::string> faults;
    const std::string name = level.GetName().c_str();
    auto fault = [&](const std::string& text) { faults.push_back("Objective: level " + name + ": " + text); };
    const struct {
        int mType;
        const char* mWhat;
        int PlacedCounts::*mCount;
    } counted[] = {
        {1, "coins", &PlacedCounts::mCoins},
        {2, "brains", &PlacedCounts::mBrains},
        {3, "enemies to destroy", &PlacedCounts::mEnemies},
        {6, "gems", &PlacedCounts::mGems},
        {7, "hidden rooms", &PlacedCounts::mHiddenRooms},
        {8, "hands", &PlacedCounts::mHands},
        {9, "springs", &PlacedCounts::mSprings},
        {10, "power-up pads", &PlacedCounts::mPads},
        {13, "guns", &PlacedCounts::mGuns},
        {14, "enemies for head shots", &PlacedCounts::mEnemies},
    };
    const OZArray<OZLevelObjective*>& objectives = level.GetObjectives();
    for (size_t i = 0; i < objectives.Size(); ++i) {
        const int type = objectives[i]->GetType();
        const int parameter = objectives[i]->GetParameterInt();
        const std::string which = "objective " + std::to_string(i + 1) + " (type " + std::to_string(type) + ")";
        if (type < 1 || type > 14) {
            fault(which + " is of no known type");
            continue;
        }
        if (type == 5 && parameter < 1) {
            fault(which + " asks for a time of " + std::to_string(parameter) + " s");
        }
        if (type == 4 && placed.mSpecialPickups < 3) {
            fault(which + " asks for the three special pickups, " + std::to_string(placed.mSpecialPickups) +
                  " are found");
        }
        for (const auto& count : counted) {
            if (count.mType != type) {
                continue;
            }
            if (parameter < 0) {
                fault(which + " asks for " + std::to_string(parameter) + " " + count.mWhat + ", never met");
            } else if (parameter > placed.*count.mCount) {
                fault(which + " asks for " + std::to_string(parameter) + " " + count.mWhat + ", " +
                      std::to_string(placed.*count.mCount) + " are placed");
            }
        }
    }
    if (level.GetBonePar() > static_cast<unsigned>(placed.mCoins)) {
        fault("a bone par of " + std::to_string(level.GetBonePar()) + " coins, " + std::to_string(placed.mCoins) +
              " are placed");
    }
    return faults;
}

TEST_F(OZBundleCheckTest, EveryLevelPlaysItsOwnLevelSceneWithoutAWarningAndItsObjectivesCanBeMet)
{
    StartOnBundle();
    ASSERT_NE(gpLevelInfoMgr, nullptr);
    ASSERT_FALSE(gpLevelInfoMgr->GetInfos().IsEmpty()) << "Info/Levels.json names no level";
    for (OZLevelInfo* level : gpLevelInfoMgr->GetInfos()) {
        const std::string name = level->GetName().c_str();
        const std::string file = level->GetSceneFileName().c_str();
        if (!Has("Info/Scenes/" + file + ".json")) {
            Fault("Level " + name + ": its scene file \"Info/Scenes/" + file + ".json\" is missing");
            continue;
        }
        OZLevelScene* scene = nullptr;
        std::vector<std::string> lines;
        {
            WarningLog log;
            gpLevelMode->SetLevel(level);
            const bool played = oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); });
            Frames(2);
            scene = played && mGame.GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode ? gpLevelMode->GetScene()
                                                                                         : nullptr;
            lines = log.mLines;
        }
        if (scene == nullptr) {
            Fault("Level " + name + ": its scene \"" + file + "\" builds no level scene");
        } else {
            for (const std::string& line : lines) {
                Fault("Level " + name + ": playing its scene \"" + file + "\" logs \"" + line + "\"");
            }
            if (!level->IsMultiplayer()) {
                for (const std::string& fault : ObjectiveFaults(*level, CountPlaced(scene))) {
                    Fault(fault);
                }
            }
        }
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZMenuMode::kModeId, [&] { Frames(1); })) << name;
    }
    Compare({"Start-up", "Level ", "Objective:"});
}

// Classes.

TEST_F(OZBundleCheckTest, EveryClassThatDataNamesIsRegistered)
{
    StartOnBundle();
    // The records of the info files name the info class that the game's
    // manager of the file makes; that is their registration.
    const struct {
        const char* mFile;
        const char* mClass;
        const OZBaseInfoMgr* mManager;
    } infoFiles[] = {
        {"Info/Levels.json", "OZLevelInfo", gpLevelInfoMgr},    {"Info/Worlds.json", "OZWorldInfo", gpWorldMgr},
        {"Info/Zubbles.json", "OZZubbleInfo", gpZubbleInfoMgr}, {"Info/Languages.json", "OZLangInfo", gpLangInfoMgr},
        {"Info/Tips.json", "OZTipInfo", gpTipInfoMgr},
    };
    auto isInfoClassOf = [&](const std::string& file, const std::string& name) {
        for (const auto& entry : infoFiles) {
            if (file == entry.mFile && name == entry.mClass && entry.mManager != nullptr &&
                !entry.mManager->GetInfosByName().IsEmpty()) {
                return true;
            }
        }
        return false;
    };
    size_t named = 0;
    for (const std::string& file : BundleJsonFiles()) {
        Json::Value root;
        std::string error;
        if (!ReadJson(std::filesystem::path(OZ_TEST_DATA) / file, root, error)) {
            Fault("Class: " + file + " is no JSON the game reads (" + error.substr(0, error.find('\n')) + ")");
            continue;
        }
        WalkMembers(root, [&](const std::string& member, const Json::Value& value) {
            if (member != "Class" || !value.isString()) {
                return;
            }
            ++named;
            const std::string name = value.asString();
            if (OZClassInfo::FindClassInfo(OZHashKey(name.c_str())) == nullptr && !isInfoClassOf(file, name)) {
                Fault("Class \"" + name + "\" of " + file + " is registered nowhere");
            }
        });
    }
    EXPECT_GT(named, 100u) << "the walk found the bundle's classes";
    Compare({"Class"});
}

// Classes placed by the shipped levels.

/// The game's placeable classes that some shipped level must hold. The zubble
/// is left out (every level scene makes its own), and so is the head node
/// (the boss that rides on it makes it).
const char* const kPlaceableClasses[] = {
    "OZLevelActor",
    "OZBreakableActor",
    "OZBombActor",
    "OZCameraMoveActor",
    "OZChaseActor",
    "OZCheckpointActor",
    "OZClothingActor",
    "OZCoinsActor",
    "OZDamageActor",
    "OZEdgedSpriteActor",
    "OZEnemyActor",
    "OZPhysicsSpriteActor",
    "OZFlickerSprite",
    "OZForceActor",
    "OZGunActor",
    "OZHideActor",
    "OZHomingActor",
    "OZJumpActor",
    "OZLightActor",
    "OZLightShaft",
    "OZHandActor",
    "OZMoveActor",
    "OZMoveNode",
    "OZCameraNode",
    "OZObstacleActor",
    "OZAdvObstacleActor",
    "OZParallaxSpriteActor",
    "OZPathActor",
    "OZHeadMaster",
    "OZCleopatra",
    "OZCabone",
    "OZConman",
    "OZFrank",
    "OZBossNode",
    "OZRailNode",
    "OZPickupActor",
    "OZPrismaticActor",
    "OZRailActor",
    "OZRopeActor",
    "OZPipeActor",
    "OZGearActor",
    "OZShadeActor",
    "OZShadowReceiveActor",
    "OZZubbleSceneActor",
    "OZSpawnerActor",
    "OZSpringActor",
    "OZSwitchActor",
    "OZTeleportActor",
    "OZTrailActor",
    "OZWaterActor",
    "OZWeldActor",
    "OZWheelActor",
    "OZZoneActor",
    "OZCircuitNode",
    "OZCircuitActor",
    "OZLaserActor",
    "OZDoorActor",
};

TEST_F(OZBundleCheckTest, EveryPlaceableClassStandsInAShippedLevel)
{
    // A level places a class directly ("Class" in its scene) or through a
    // prototype of Info/Actors.json that its scene names, with the prototypes
    // that one names in turn.
    const std::filesystem::path data(OZ_TEST_DATA);
    Json::Value levels;
    Json::Value prototypes;
    std::string error;
    ASSERT_TRUE(ReadJson(data / "Info/Levels.json", levels, error)) << error;
    ASSERT_TRUE(ReadJson(data / "Info/Actors.json", prototypes, error)) << error;
    std::set<std::string> placed;
    std::set<std::string> visited;
    std::function<void(const Json::Value&)> collect = [&](const Json::Value& tree) {
        WalkMembers(tree, [&](const std::string& member, const Json::Value& value) {
            for (const std::string& text : StringsOf(value)) {
                if (member == "Class") {
                    placed.insert(text);
                } else if (prototypes.isMember(text) && visited.insert(text).second) {
                    collect(prototypes[text]);
                }
            }
        });
    };
    size_t scenes = 0;
    for (const std::string& name : levels.getMemberNames()) {
        const Json::Value& file = levels[name]["SceneFileName"];
        Json::Value scene;
        if (file.isString() && ReadJson(data / ("Info/Scenes/" + file.asString() + ".json"), scene, error)) {
            collect(scene);
            ++scenes;
        }
    }
    EXPECT_GT(scenes, 10u) << "the shipped levels' scenes were read";
    for (const char* name : kPlaceableClasses) {
        if (placed.count(name) == 0) {
            Fault(std::string("Placed: no shipped level places ") + name);
        }
    }
    Compare({"Placed:"});
}

// Assets.

/// Members of data that name an asset, by member name: the kind of asset.
const char* AssetKindOfMember(const std::string& member)
{
    const struct {
        const char* mMember;
        const char* mKind;
    } members[] = {
        {"Image", "image"},
        {"TexName", "image"},
        {"Texture", "image"},
        {"Icon", "image"},
        {"IconName", "image"},
        {"TexCache", "image"},
        {"TexDecode", "image"},
        {"ButtonSound", "sound"},
        {"Sound", "sound"},
        {"Music", "music track"},
        {"Mesh", "mesh"},
        {"Anim", "animation"},
        {"PickupEffect", "particle effect"},
        {"FontName", "font"},
        {"Font", "font"},
    };
    for (const auto& entry : members) {
        if (member == entry.mMember) {
            return entry.mKind;
        }
    }
    if (member.rfind("SFX", 0) == 0) {
        return "sound";
    }
    if (member.rfind("PE", 0) == 0 && member.size() > 2 && std::isupper(static_cast<unsigned char>(member[2]))) {
        return "particle effect";
    }
    return nullptr;
}

/// The literal names that the code hands to the calls that load assets: the
/// kind of asset, the pattern whose first group is the name.
struct CodeNamePattern {
    const char* mKind;
    const char* mPattern;
};

const CodeNamePattern kCodePatterns[] = {
    {"image",
     R"re((?:SetImageName|CreateWithName|OZSpriteActor|SetTexture|MakeSprite)\(\s*(?:OZString\()?"([^"%]+)")re"},
    {"image", R"re(\bk\w+Image\s*(?:\(|=|\{)\s*(?:OZString\()?"([^"%]+)")re"},
    {"sound", R"re((?:PlaySound|PlayEffect)\(\s*(?:OZString\()?"([^"%]+)")re"},
    {"sound", R"re(\bk\w*Sound\s*(?:\(|=|\{)\s*(?:OZString\()?"([^"%]+)")re"},
    {"music track", R"re(PlayMusic\(\s*(?:OZString\()?"([^"%]+)")re"},
    {"music track", R"re(\bk\w*(?:Track|Music|MusicName)(?:\[\])?\s*(?:\(|=|\{)\s*"([^"%]+)")re"},
    {"particle effect", R"re(SpawnParticleEffect\(\s*(?:OZString\()?"([^"%]+)")re"},
    {"view", R"re((?:OZScreenController|OZViewController)\(\s*"([^"%]+)")re"},
    {"view", R"re(\bk\w*View(?:Info)?Name\s*(?:\(|=|\{)\s*(?:OZString\()?"([^"%]+)")re"},
    {"font", R"re(\bk\w*FontName\s*(?:\(|=|\{)\s*(?:OZString\()?"([^"%]+)")re"},
};

TEST_F(OZBundleCheckTest, EveryAssetThatDataOrCodeNamesIsInTheBundle)
{
    StartOnBundle();
    // Named by data.
    for (const std::string& file : BundleJsonFiles()) {
        Json::Value root;
        std::string error;
        if (!ReadJson(std::filesystem::path(OZ_TEST_DATA) / file, root, error)) {
            continue; // the class check names it
        }
        // String tables and schemas hold keys and types, not asset names.
        if (file.rfind("Strings/", 0) == 0 || file.rfind("Info/Schema/", 0) == 0) {
            continue;
        }
        const bool isView = file.rfind("Info/Views/", 0) == 0;
        if (isView) {
            // Its own entries are filed first, so that a neighbour named as a
            // prototype is found.
            const std::string own = std::filesystem::path(file).stem().string();
            if (gpViewMgr == nullptr || gpViewMgr->FindViewInfo(own) == nullptr) {
                Fault("Asset: the view file " + file + " gives no view \"" + own + "\"");
            }
        }
        WalkMembers(root, [&](const std::string& member, const Json::Value& value) {
            const char* kind = AssetKindOfMember(member);
            if (member == "InstanceOf" && isView) {
                kind = "view";
            }
            if (kind == nullptr) {
                return;
            }
            for (const std::string& name : StringsOf(value)) {
                NeedAsset(kind, name, file);
            }
        });
    }
    // Every particle effect of the bundle builds its emitters without a word.
    for (const std::string& file : BundleJsonFiles()) {
        if (file.rfind("ParticleEffects/", 0) != 0) {
            continue;
        }
        // The effect's name is its path under the folder ("UI/GemBones").
        const std::filesystem::path relative =
            std::filesystem::path(file.substr(std::string("ParticleEffects/").size())).replace_extension();
        const std::string name = relative.generic_string();
        WarningLog log;
        {
            OZParticleEffect effect(name.c_str(), false, 0.0f);
        }
        for (const std::string& line : log.mLines) {
            Fault("Asset: the particle effect \"" + name + "\" logs \"" + line + "\"");
        }
    }
    // Every sound of the sound infos.
    ASSERT_NE(gpSoundMgr, nullptr);
    for (const OZSoundInfo* sound : gpSoundMgr->GetInfoMgr().GetInfos()) {
        NeedAsset("sound", sound->GetName().c_str(), "Info/Sounds.json");
    }
    // The names the zubble records lead to.
    ASSERT_NE(gpZubbleInfoMgr, nullptr);
    for (const OZZubbleInfo* zubble : gpZubbleInfoMgr->GetInfos()) {
        const std::string where = "the zubble " + std::string(zubble->GetName().c_str());
        NeedAsset("image", zubble->GetTexture().c_str(), where + " (its skin)");
        NeedAsset("image", zubble->GetTextureHD().c_str(), where + " (its high-resolution skin)");
        NeedAsset("image", zubble->GetIconPath().c_str(), where + " (its icon)");
        if (!Has("Anims/" + std::string(zubble->GetAnimFolder().c_str()) + "Tree.json")) {
            Fault("Asset: the animation tree of " + where + " is missing");
        }
    }
    // Named by the code.
    const std::filesystem::path source = std::filesystem::path(OZ_TEST_DATA).parent_path().parent_path();
    std::vector<std::pair<const char*, std::regex>> patterns;
    for (const CodeNamePattern& pattern : kCodePatterns) {
        patterns.emplace_back(pattern.mKind, std::regex(pattern.mPattern));
    }
    auto isCandidate = [](const std::string& line) {
        for (const char* word : {"Image", "Sprite", "Texture", "CreateWithName", "Sound", "Effect", "Music", "Track",
                                 "Controller", "ViewName", "ViewInfoName", "FontName"}) {
            if (line.find(word) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    size_t named = 0;
    for (const char* folder : {"Code", "Game"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            const std::string where =
                "the code (" + std::filesystem::relative(entry.path(), source).generic_string() + ")";
            // Line by line, and only lines with a string that one of the
            // calls or constants may hold: the patterns are costly.
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.find('"') == std::string::npos || !isCandidate(line)) {
                    continue;
                }
                for (const auto& [kind, pattern] : patterns) {
                    for (std::sregex_iterator it(line.begin(), line.end(), pattern), end; it != end; ++it) {
                        const std::string name = (*it)[1].str();
                        // A folder prefix completed at run time is no name.
                        if (!name.empty() && name.back() != '/') {
                            ++named;
                            NeedAsset(kind, name, where);
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(named, 50u) << "the scan found the code's names";
    Compare({"Asset"});
}

} // namespace
