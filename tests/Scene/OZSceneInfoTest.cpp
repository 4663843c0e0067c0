/*
 * Builds scenes from JSON files and from scene infos filled in code, then compares the actor trees
 * with what the data asked for. The fixture sets up the engine's globals over the sample bundle,
 * and a scene manager turns file names into scene infos and those into scenes. Tests that need
 * other data write a file into the temporary folder, which is searched before the bundle, and then
 * load it by name. Log captures count the lines a bad name or value causes. Scenes come back as
 * raw pointers the tests own, while the infos their actors point to stay with the manager.
 */
#include "Code/Core/OZNames.h"
#include "Code/Core/OZSize.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/Scene/OZSceneInfo.h"
#include "Code/Scene/OZSceneMgr.h"
#include "tests/Scene/OZSceneInfoTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

// Scene files into scenes: the sample scene "Test" with its prototypes, scene
// infos made in code, the scene class and root class settings, roots that
// yield no actor, scene file names from data, and reloading.

namespace {

class OZSceneInfoTest : public ::testing::Test {
protected:
    oztest::SceneInfoEnv mEnv;
    // Declared after mEnv, so it is made once the environment has set the globals and is destroyed
    // before they are put back.
    OZSceneMgr mScenes;
};

/// Restores the two class-name settings.
struct ClassNames {
    // Copies both names on entry. The destructor writes them back even when a failed ASSERT leaves
    // the test early.
    ClassNames() : mActor(OZScene::GetSceneActorClassName()), mScene(OZScene::GetSceneClassName()) {}
    ~ClassNames()
    {
        OZScene::SetSceneActorClassName(OZHashKey(mActor));
        OZScene::SetSceneClassName(OZHashKey(mScene));
    }
    OZString mActor;
    OZString mScene;
};

// Walks the whole sample tree: values from the scene file, values taken from prototypes, the order
// of children and the flag that tells the two sources apart.
TEST_F(OZSceneInfoTest, TheTestSceneBuildsPrototypeChildrenThenItsOwn)
{
    oztest::LogCapture log;
    std::unique_ptr<OZScene> scene(mScenes.CreateScene("Test"));
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->IsActive());

    OZActor* root = scene->GetRootActor();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetClassKey(), OZClassKeyOf<OZSceneActor>()) << "built by name: the name's key";
    EXPECT_EQ(root->GetInfoKey(), "Root");
    EXPECT_EQ(static_cast<OZSceneActor*>(root)->GetSize(), OZSize(2048.0f, 1024.0f));
    // The unknown class is left out with its child; its siblings are built.
    EXPECT_EQ(oztest::ChildKeys(*root), "Crate1 Area");
    EXPECT_TRUE(log.Contains("OZNoSuchActor")) << "the unknown class is named";

    OZActor* crate = root->GetChildren()[0];
    EXPECT_EQ(crate->GetPosition(), OZVector3(100.0f, 50.0f, 0.0f));
    EXPECT_NEAR(crate->GetRotation().GetDegrees(), 15.0f, 1e-4f) << "taken from the prototype";
    // Children of the prototype come first (P1, P2), then those the scene file adds (K1, K2). The
    // check is an ASSERT because the loop and the lines after it index up to 3.
    ASSERT_EQ(oztest::ChildKeys(*crate), "P1 P2 K1 K2");
    const bool inherited[] = {true, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(crate->GetChildren()[i]->TestFlag(OZActor::InheritedFlag), inherited[i]) << i;
        EXPECT_EQ(crate->GetChildren()[i]->GetParent(), crate);
    }
    EXPECT_EQ(crate->GetChildren()[1]->GetPosition(), OZVector3(8.0f, 0.0f, 0.0f));
    EXPECT_EQ(crate->GetChildren()[3]->GetPosition(), OZVector3(0.0f, 16.0f, 0.0f));
    // The flag marks children that came in through a prototype. The crate itself is listed in the
    // scene file, so using a prototype does not set it.
    EXPECT_FALSE(crate->TestFlag(OZActor::InheritedFlag));

    OZActor* area = root->GetChildren()[1];
    // The cast below is only valid for this class, so a mismatch has to stop the test here.
    ASSERT_EQ(area->GetClassKey(), OZClassKeyOf<OZGroupActor>());
    EXPECT_EQ(static_cast<OZGroupActor*>(area)->GetGroupBounds(), OZRect(0.0f, 0.0f, 512.0f, 512.0f));
    ASSERT_EQ(oztest::ChildKeys(*area), "Post");
    EXPECT_TRUE(area->GetChildren()[0]->IsStatic()) << "from the prototype Marker";
    // Post takes a value from Marker but is listed as a child of Area, so it is not inherited,
    // just like the crate.
    EXPECT_FALSE(area->GetChildren()[0]->TestFlag(OZActor::InheritedFlag));

    // The tree runs as a scene: the actors register under their key paths.
    scene->Activate();
    mEnv.mScene.Frame(*scene);
    EXPECT_NE(scene->FindActorByPath("Crate1"), nullptr);
    scene->Deactivate();
}

TEST_F(OZSceneInfoTest, ASceneInfoMadeInCodeHasARootSceneActorAtTheOrigin)
{
    OZSceneInfo info;
    // With null in place of JSON the info fills in its own defaults, including a name and a root
    // info.
    info.SetValues(nullptr);
    EXPECT_EQ(info.GetName(), "Scene");
    ASSERT_NE(info.GetRootInfo(), nullptr);
    std::unique_ptr<OZScene> scene(info.CreateScene());
    ASSERT_NE(scene, nullptr);
    OZActor* root = scene->GetRootActor();
    EXPECT_EQ(root->GetClassKey(), OZClassKeyOf<OZSceneActor>());
    EXPECT_EQ(root->GetInfoKey(), "Root");
    // Compares addresses: the actor points to the info's root itself, not to a copy. A root the
    // scene made for itself has a null info instead.
    EXPECT_EQ(root->GetInfo(), info.GetRootInfo());
    EXPECT_EQ(root->GetPosition(), OZVector3());
    EXPECT_TRUE(root->GetChildren().IsEmpty());
}

TEST_F(OZSceneInfoTest, TheClassNameSettingsChooseTheRootAndTheScene)
{
    // The two names are static and shared by all scenes of the process, so later tests would build
    // the wrong classes if they were not restored.
    ClassNames restore;
    struct OtherScene : OZScene {};
    OZScene::SetSceneActorClassName(OZClassKeyOf<OZGroupActor>());
    OZSceneInfo info;
    info.SetValues(nullptr);
    std::unique_ptr<OZScene> scene(info.CreateScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetRootActor()->GetClassKey(), OZClassKeyOf<OZGroupActor>());

    // A scene info without "Class" takes the scene class name.
    OZScene::SetSceneClassName(OZHashKey("OZNoSuchScene"));
    oztest::LogCapture log;
    EXPECT_EQ(info.CreateScene(), nullptr);
    EXPECT_TRUE(log.Contains("OZNoSuchScene"));
}

TEST_F(OZSceneInfoTest, ARootThatYieldsNoActorLeavesTheDefaultRoot)
{
    // Child A has a known class, yet it cannot be built either, because the root that would hold
    // it is missing.
    mEnv.Write("Info/Scenes/Broken.json",
               R"({"Scene": {"Root": {"Class": "OZNoSuchActor", "Children": [{"Key": "A", "Class": "OZActor"}]}}})");
    oztest::LogCapture log;
    // An unknown root class still gives a scene, unlike an unknown scene class, which gives null.
    std::unique_ptr<OZScene> scene(mScenes.CreateScene("Broken"));
    ASSERT_NE(scene, nullptr);
    OZActor* root = scene->GetRootActor();
    ASSERT_NE(root, nullptr) << "every scene operation expects a root";
    EXPECT_TRUE(root->GetChildren().IsEmpty());
    EXPECT_EQ(root->GetInfo(), nullptr) << "the scene's own default root";
    EXPECT_TRUE(log.Contains("keeps an empty root"));
    // One full round of activate, frame and deactivate shows that the empty root is enough to run
    // on.
    scene->Activate();
    mEnv.mScene.Frame(*scene);
    scene->Deactivate();

    // No "Root" at all, and a "Root" that is not an object, end the same way.
    mEnv.Write("Info/Scenes/Rootless.json", R"({"Scene": {"Class": "OZScene"}, "Other": {"Root": 3}})");
    // Loading succeeds although neither entry has a usable root: "Scene" has none and "Other" has
    // the number 3. Only the second case is logged as a wrong type.
    ASSERT_TRUE(mScenes.LoadScene("Rootless"));
    EXPECT_EQ(mScenes.FindInfo("Scene")->GetRootInfo(), nullptr);
    EXPECT_EQ(mScenes.FindInfo("Other")->GetRootInfo(), nullptr);
    EXPECT_TRUE(log.Contains("\"Root\" is not an object"));
    // The name "Scene" now finds the info of the file loaded last. The new scene is made before
    // reset deletes the old one.
    scene.reset(mScenes.FindInfo("Scene")->CreateScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->GetRootActor(), nullptr);
}

// A scene's children that name a prototype no actor info has (their own name,
// say) are built without one, and each name is said once, however often the
// scene is loaded; an actor info naming itself is said once as well.
TEST_F(OZSceneInfoTest, AMissingPrototypeOfASceneChildIsLoggedOncePerName)
{
    // A and B share one missing name and Loop names itself, so there are two distinct names to
    // report.
    mEnv.Write("Info/Scenes/Lost.json", R"({"Scene": {"Root": {"Class": "OZSceneActor", "Children": [
        {"Key": "A", "Class": "OZActor", "InstanceOf": "NoSuchPrototype"},
        {"Key": "B", "Class": "OZActor", "InstanceOf": "NoSuchPrototype"},
        {"Key": "Loop", "Class": "OZActor", "InstanceOf": "Loop"}]}}})");
    oztest::LogCapture log;
    // Two loads with two children each ask for NoSuchPrototype four times and for Loop twice, yet
    // each name may give one line only.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<OZScene> scene(mScenes.CreateScene("Lost"));
        ASSERT_NE(scene, nullptr);
        OZActor* root = scene->GetRootActor();
        ASSERT_EQ(oztest::ChildKeys(*root), "A B Loop");
        for (const OZActor* child : root->GetChildren()) {
            ASSERT_NE(child->GetInfo(), nullptr);
            // The child keeps an info of its own; only the link to the prototype is null.
            EXPECT_EQ(child->GetInfo()->GetPrototype(), nullptr) << child->GetInfoKey();
        }
    }
    const char* const names[] = {"\"NoSuchPrototype\"", "\"Loop\""};
    for (const char* name : names) {
        int lines = 0;
        for (const std::string& line : log.Lines()) {
            lines += line.find(name) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1) << name;
    }
    // The total also rules out lines that mention neither name: one for NoSuchPrototype plus one
    // for Loop makes two.
    EXPECT_EQ(log.Lines().size(), 2u);

    // Starts the count again, so that the single line expected below can only come from the actor
    // file.
    log.Clear();
    mEnv.Write("Info/SelfActors.json", R"({"Self": {"Class": "OZActor", "InstanceOf": "Self"}})");
    OZActorMgr::Create("SelfActors");
    ASSERT_NE(gpActorMgr->FindInfo("Self"), nullptr);
    EXPECT_EQ(gpActorMgr->FindInfo("Self")->GetPrototype(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Self leads back to itself"), std::string::npos) << log.Lines()[0];
}

TEST_F(OZSceneInfoTest, SceneNamesFromDataStayInTheSceneFolder)
{
    // A file an escaping name would reach.
    mEnv.Write("Info/Escape.json", R"({"Scene": {"Root": {"Class": "OZSceneActor"}}})");
    // Parent steps, absolute paths and backslashes are all refused. "A..B" would not leave the
    // folder, but two dots anywhere in the name are enough for a refusal.
    const char* const refused[] = {"../Escape", "/Info/Escape", "..", "Sub\\..\\Escape", "\\Escape", "A..B"};
    for (const char* name : refused) {
        // A new capture for each name: one line from LoadScene and one from CreateScene make the
        // two counted below.
        oztest::LogCapture log;
        EXPECT_FALSE(mScenes.LoadScene(name)) << name;
        EXPECT_EQ(mScenes.CreateScene(name), nullptr) << name;
        EXPECT_EQ(log.Lines().size(), 2u) << name;
        // A refused name must leave no info behind, even though Escape.json does hold a valid
        // "Scene".
        EXPECT_EQ(mScenes.FindInfo("Scene"), nullptr) << name;
    }
    // Info file names are held to the same rule.
    oztest::LogCapture log;
    OZActorMgr other;
    EXPECT_FALSE(other.LoadFile("/etc/passwd"));
    EXPECT_FALSE(other.LoadFile("Scenes/../../Escape"));
    // The same name with a forward slash would point to an existing sample file, so it is the
    // backslash that gets it refused.
    EXPECT_FALSE(other.LoadFile("Scenes\\Test"));
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(mScenes.LoadScene("Test")) << "a plain name loads";
}

TEST_F(OZSceneInfoTest, EachSceneFileGivesItsOwnSceneAndEarlierInfosStayAlive)
{
    std::unique_ptr<OZScene> first(mScenes.CreateScene("Test"));
    ASSERT_NE(first, nullptr);
    // Belongs to the first scene, which stays alive to the end of the test, so the pointer can be
    // used after the later loads.
    OZActor* crate = first->GetRootActor()->GetChildren()[0];
    mEnv.Write("Info/Scenes/Empty.json", R"({"Other": {"Root": {"Class": "OZSceneActor"}}})");
    {
        oztest::LogCapture log;
        // The "Scene" info of the Test file was loaded before this. It must not be handed out for
        // a file that lacks one.
        EXPECT_EQ(mScenes.CreateScene("Empty"), nullptr) << "a file without \"Scene\" has no scene";
        EXPECT_TRUE(log.Contains("no \"Scene\""));
    }
    mEnv.Write("Info/Scenes/Small.json", R"({"Scene": {"Root": {"Class": "OZSceneActor", "Key": "Small"}}})");
    std::unique_ptr<OZScene> second(mScenes.CreateScene("Small"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRootActor()->GetInfoKey(), "Small");
    // The actors of the first scene still point to live infos.
    ASSERT_NE(crate->GetInfo(), nullptr);
    // Reading the names follows the info pointers, which would dangle if loading another file
    // deleted the earlier infos.
    EXPECT_EQ(crate->GetInfo()->GetName(), "Crate1");
    EXPECT_EQ(first->GetRootActor()->GetInfo()->GetName(), "Root");
}

TEST_F(OZSceneInfoTest, AReloadedSceneInfoKeepsTheRootItsActorsPointTo)
{
    ASSERT_TRUE(mScenes.LoadScene("Test"));
    OZSceneInfo* info = mScenes.FindInfo("Scene");
    ASSERT_NE(info, nullptr);
    // Made before the file changes, so its actors point to the old root info and the old child
    // infos.
    std::unique_ptr<OZScene> scene(info->CreateScene());
    OZActorMgr* ownMgr = info->GetActorMgr();
    ASSERT_NE(ownMgr, nullptr);
    EXPECT_NE(ownMgr->FindInfoByName("Crate"), nullptr) << "the scene info's own manager has \"Actors\"";

    // The content of the file changes: the same info reads the new values.
    mEnv.Write("Info/Scenes/Test.json", R"({"Scene": {"Root": {"Class": "OZSceneActor", "Key": "New"}}})");
    // The manager is told the path relative to the search folders, the same form in which the file
    // was written.
    mScenes.OnContentUpdated("Info/Scenes/Test.json");
    EXPECT_EQ(mScenes.FindInfo("Scene"), info);
    EXPECT_EQ(info->GetRootInfo()->GetName(), "New");
    EXPECT_EQ(info->GetActorMgr(), ownMgr) << "made once";
    // The running scene is not rebuilt. Its actors keep the old infos, which must therefore
    // outlive the reload.
    EXPECT_EQ(scene->GetRootActor()->GetInfo()->GetName(), "Root");
    EXPECT_EQ(scene->GetRootActor()->GetChildren()[0]->GetInfo()->GetName(), "Crate1");
}

TEST_F(OZSceneInfoTest, SavingASceneInfoWritesItsRoot)
{
    ASSERT_TRUE(mScenes.LoadScene("Test"));
    Json::Value json;
    mScenes.FindInfo("Scene")->SaveJson(json);
    EXPECT_EQ(json["Class"].asString(), "OZScene");
    const Json::Value& root = json["Root"];
    EXPECT_EQ(root["Class"].asString(), "OZSceneActor");
    ASSERT_TRUE(root["Children"].isArray());
    // Two actors were built from these three infos. Saving works from the infos, so the child with
    // the unknown class is not lost.
    ASSERT_EQ(root["Children"].size(), 3u) << "the infos keep the unknown class";
    const Json::Value& crate = root["Children"][0];
    EXPECT_EQ(crate["InstanceOf"].asString(), "Crate");
    // The crate's 15 degrees come from its prototype, so writing them would turn an inherited
    // value into one of its own.
    EXPECT_FALSE(crate.isMember("Rotation")) << "the prototype's value is left out";
    // The actor's position is (100, 50, 0); the z of 0 does not appear in the saved array.
    EXPECT_EQ(crate["Position"], oztest::ParseJson("[100.0, 50.0]"));
}

} // namespace
