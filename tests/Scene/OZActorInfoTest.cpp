#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZInfoFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZSceneActor.h"
#include "tests/Scene/OZSceneInfoTestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Actor infos into actors: the order and marks of prototype and own children,
// classes that are unknown or refuse to be kept, class keys, prototype cycles,
// the depth limit, the new values of actor infos and the global actor manager.

/// An actor class that the builder must throw away (outside any namespace: the
/// class name comes from the source).
class OZTestDroppedActor : public OZActor {
public:
    OZTestDroppedActor() { ++sMade; }
    bool ShouldKeep() override { return false; }
    static int sMade;
};
int OZTestDroppedActor::sMade = 0;

template <> struct OZParentClassOf<OZTestDroppedActor> {
    using Type = OZActor;
};

namespace {

class OZActorInfoTest : public ::testing::Test {
protected:
    /// Loads an actor file into the global actor manager and returns an info of it.
    OZActorInfo* Load(const std::string& text, const char* name)
    {
        mEnv.Write("Info/Test.json", text);
        OZActorMgr::Create("Test");
        OZActorInfo* info = gpActorMgr->FindInfo(name);
        EXPECT_NE(info, nullptr) << name;
        return info;
    }

    oztest::SceneInfoEnv mEnv;
};

TEST_F(OZActorInfoTest, PrototypeChildrenComeFirstAndAreMarkedInherited)
{
    OZActorInfo* info = Load(R"({
        "Box": {"Class": "OZActor", "Children": [
            {"Key": "P1", "Class": "OZActor", "Children": [{"Key": "Deep", "Class": "OZActor"}]},
            {"Key": "P2", "Class": "OZActor"}]},
        "Thing": {"InstanceOf": "Box", "Children": [{"Key": "K1", "Class": "OZActor"}, {"Key": "K2", "Class": "OZActor"}]}
    })",
                             "Thing");
    ASSERT_NE(info, nullptr);
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(info));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetInfo(), info);
    EXPECT_EQ(actor->GetParent(), nullptr);
    EXPECT_EQ(actor->GetScene(), nullptr) << "in no scene yet";
    ASSERT_EQ(oztest::ChildKeys(*actor), "P1 P2 K1 K2");
    const bool inherited[] = {true, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(actor->GetChildren()[i]->TestFlag(OZActor::InheritedFlag), inherited[i]) << i;
    }
    // A child of a prototype child belongs to that child's subtree, unmarked.
    OZActor* p1 = actor->GetChildren()[0];
    ASSERT_EQ(oztest::ChildKeys(*p1), "Deep");
    EXPECT_FALSE(p1->GetChildren()[0]->TestFlag(OZActor::InheritedFlag));
    // Only the direct prototype's children: the prototype itself builds its own.
    std::unique_ptr<OZActor> box(OZActorInfo::CreateActor(gpActorMgr->FindInfo("Box")));
    EXPECT_EQ(oztest::ChildKeys(*box), "P1 P2");
    EXPECT_FALSE(box->GetChildren()[0]->TestFlag(OZActor::InheritedFlag));
}

TEST_F(OZActorInfoTest, InfosWithoutAClassOrOfAnUnknownOneYieldNoActor)
{
    OZActorInfo* info = Load(R"({"Parent": {"Class": "OZActor", "Children": [
        {"Key": "A", "Class": "OZActor"},
        {"Key": "Nameless", "Children": [{"Key": "Under", "Class": "OZActor"}]},
        {"Key": "Unknown", "Class": "OZNoSuchActor", "Children": [{"Key": "Under", "Class": "OZActor"}]},
        {"Key": "Number", "Class": 7},
        {"Key": "B", "Class": "OZActor"}]}})",
                             "Parent");
    oztest::LogCapture log;
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(info));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(oztest::ChildKeys(*actor), "A B") << "left out with their children; the siblings stay";
    EXPECT_TRUE(log.Contains("Nameless has no \"Class\""));
    EXPECT_TRUE(log.Contains("\"OZNoSuchActor\""));
    EXPECT_EQ(OZActorInfo::CreateActor(nullptr), nullptr);
    EXPECT_EQ(OZActorInfo::CreateActorOfClass(OZHashKey("OZNoSuchActor")), nullptr);
    EXPECT_EQ(OZActorInfo::CreateActorOfClass(OZHashKey::Null), nullptr);
}

TEST_F(OZActorInfoTest, AnActorThatIsNotKeptTakesItsWouldBeChildrenWithIt)
{
    mEnv.mActors.RegisterClass<OZTestDroppedActor>();
    OZActorInfo* info = Load(R"({"Parent": {"Class": "OZActor", "Children": [
        {"Key": "Gone", "Class": "OZTestDroppedActor", "Children": [{"Key": "Under", "Class": "OZTestDroppedActor"}]},
        {"Key": "Kept", "Class": "OZActor"}]}})",
                             "Parent");
    OZTestDroppedActor::sMade = 0;
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(info));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(oztest::ChildKeys(*actor), "Kept");
    EXPECT_EQ(OZTestDroppedActor::sMade, 1) << "nothing is built under a dropped actor";
}

TEST_F(OZActorInfoTest, ActorsBuiltByNameCarryTheKeyOfTheirName)
{
    // The scene actor's constructor keeps the base key; made by name it has its own.
    OZActor* plain = mEnv.mActors.Create(OZClassKeyOf<OZSceneActor>());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetClassKey(), OZClassKeyOf<OZActor>());
    delete plain;
    std::unique_ptr<OZActor> made(OZActorInfo::CreateActorOfClass(OZClassKeyOf<OZSceneActor>()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassKey(), OZClassKeyOf<OZSceneActor>());
    EXPECT_TRUE(made->IsKindOf(OZClassKeyOf<OZActor>()));

    OZActorInfo* info = Load(R"({"Root": {"Class": "OZSceneActor", "Size": [10, 20]}})", "Root");
    std::unique_ptr<OZActor> root(OZActorInfo::CreateActor(info));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetClassKey(), OZClassKeyOf<OZSceneActor>());
    EXPECT_EQ(static_cast<OZSceneActor*>(root.get())->GetSize(), OZSize(10.0f, 20.0f));
}

TEST_F(OZActorInfoTest, APrototypeCycleYieldsNoActorInsteadOfRecursing)
{
    // "Again" names its own parent as its prototype: building it would build
    // the parent's children, "Again" among them, without end.
    OZActorInfo* loop = Load(R"({"Loop": {"Class": "OZActor", "Children": [
        {"Key": "Again", "InstanceOf": "Loop"},
        {"Key": "Plain", "Class": "OZActor"}]}})",
                             "Loop");
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->GetChildren().Size(), 2u);
    OZActorInfo* again = static_cast<OZActorInfo*>(loop->GetChildren()[0]);
    ASSERT_EQ(again->GetPrototype(), loop);

    oztest::LogCapture log;
    EXPECT_EQ(OZActorInfo::CreateActor(again), nullptr);
    EXPECT_TRUE(log.Contains("leads back to it"));
    // The info holding the loop keeps everything else.
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(loop));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(oztest::ChildKeys(*actor), "Plain");
    // Several children naming the prototype they are made in: each takes the
    // prototype's values but never its children, so loading ends at once.
    OZActorInfo* many = Load(R"({"Loop": {"Class": "OZActor", "Children": [
        {"Key": "A1", "InstanceOf": "Loop"}, {"Key": "A2", "InstanceOf": "Loop"},
        {"Key": "A3", "InstanceOf": "Loop"}, {"Key": "Plain", "Class": "OZActor"}]}})",
                             "Loop");
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->GetChildren().Size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(many->GetChildren()[i]->GetChildren().IsEmpty()) << i;
        EXPECT_EQ(many->GetChildren()[i]->Get<int>("Class", 0), 0);
    }
    std::unique_ptr<OZActor> manyActor(OZActorInfo::CreateActor(many));
    ASSERT_NE(manyActor, nullptr);
    EXPECT_EQ(oztest::ChildKeys(*manyActor), "Plain");

    // Nothing of the failed builds is left over: the next build is whole again.
    std::unique_ptr<OZActor> plain(OZActorInfo::CreateActor(static_cast<OZActorInfo*>(many->GetChildren()[3])));
    ASSERT_NE(plain, nullptr);
}

TEST_F(OZActorInfoTest, TreesDeeperThanTheLimitAreCutOff)
{
    // A chain of prototypes, each with one child that is an instance of the
    // next. Entries load in byte order of their names, so each link is named
    // after its distance from the end and its prototype is filed before it.
    const int links = OZActorInfo::kMaxBuildDepth + 10;
    auto name = [links](int i) {
        std::string number = std::to_string(links - i);
        return "L" + std::string(3 - number.size(), '0') + number;
    };
    std::string text = "{";
    for (int i = 0; i <= links; ++i) {
        text += (i > 0 ? ", \"" : "\"") + name(i) + "\": {\"Class\": \"OZActor\"";
        if (i < links) {
            text += ", \"Children\": [{\"Key\": \"C\", \"InstanceOf\": \"" + name(i + 1) + "\"}]";
        }
        text += "}";
    }
    text += "}";
    mEnv.Write("Info/Chain.json", text);
    OZActorMgr::Create("Chain");
    oztest::LogCapture log;
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(gpActorMgr->FindInfo(name(0))));
    ASSERT_NE(actor, nullptr);
    int levels = 1;
    for (const OZActor* node = actor.get(); !node->GetChildren().IsEmpty(); node = node->GetChildren()[0]) {
        ++levels;
    }
    EXPECT_EQ(levels, OZActorInfo::kMaxBuildDepth);
    EXPECT_TRUE(log.Contains("deeper than"));
}

TEST_F(OZActorInfoTest, PrototypesThatMultiplyStopAtTheActorLimit)
{
    // Twenty prototypes, each with two children that are instances of the next:
    // two to the twentieth actors from a few lines. Named so that each
    // prototype is filed before the one naming it.
    std::string text = "{\"P00\": {\"Class\": \"OZActor\"}";
    for (int i = 1; i <= 20; ++i) {
        const std::string next = (i - 1 < 10 ? "P0" : "P") + std::to_string(i - 1);
        const std::string name = (i < 10 ? "P0" : "P") + std::to_string(i);
        text += ", \"" + name + "\": {\"Class\": \"OZActor\", \"Children\": [{\"Key\": \"A\", \"InstanceOf\": \"" +
                next + "\"}, {\"Key\": \"B\", \"InstanceOf\": \"" + next + "\"}]}";
    }
    text += "}";
    OZActorInfo* top = Load(text, "P20");
    ASSERT_NE(top, nullptr);
    oztest::LogCapture log;
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(top));
    ASSERT_NE(actor, nullptr);
    std::function<int(const OZActor&)> count = [&count](const OZActor& node) {
        int total = 1;
        for (const OZActor* child : node.GetChildren()) {
            total += count(*child);
        }
        return total;
    };
    EXPECT_EQ(count(*actor), OZActorInfo::kMaxBuildActors);
    EXPECT_TRUE(log.Contains("more than"));
    // The limit belongs to one build: the next one starts afresh.
    std::unique_ptr<OZActor> small(OZActorInfo::CreateActor(gpActorMgr->FindInfo("P02")));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(count(*small), 7);
}

TEST_F(OZActorInfoTest, NewActorInfosHoldAKeyTheActorClassAndTheOrigin)
{
    struct Case {
        bool mChild;
        const char* mKey;
    } cases[] = {{false, "Root"}, {true, "Actor"}};
    for (const Case& c : cases) {
        OZActorInfo info;
        std::unique_ptr<OZValueDictionary> values(c.mChild ? info.NewChildValues() : info.NewValues());
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(*values->Get("Key", nullptr)->GetString(), c.mKey);
        EXPECT_EQ(*values->Get("Class", nullptr)->GetString(), "OZActor");
        const OZValue* position = values->Get("Position", nullptr);
        ASSERT_NE(position, nullptr);
        ASSERT_EQ(position->GetClassKey(), OZClassKeyOf<OZVector2>());
        EXPECT_EQ(*static_cast<OZVector2*>(position->GetObject()), OZVector2());
    }
    // A child made in code is an actor at the origin.
    OZActorInfo parent;
    parent.SetFactory(new OZInfoFactory<OZActorInfo>);
    std::unique_ptr<OZInfo> child(parent.CreateChild(nullptr, "Made"));
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(dynamic_cast<OZActorInfo*>(child.get())));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetInfoKey(), "Made");
    EXPECT_EQ(actor->GetClassKey(), OZClassKeyOf<OZActor>());
}

TEST_F(OZActorInfoTest, TheGlobalActorManagerIsReplacedWholeAndResolvesPrototypes)
{
    OZActorMgr* first = gpActorMgr;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->FindInfo("Crate"), nullptr);
    EXPECT_EQ(first->GetPrototypeMgr(), first);
    EXPECT_EQ(first->GetActorFactory(), &mEnv.mActors);
    OZActorInfo info;
    EXPECT_EQ(info.GetInfoMgr(), first);

    OZActorMgr* second = OZActorMgr::Create("NoSuchFile");
    EXPECT_EQ(gpActorMgr, second);
    EXPECT_TRUE(second->GetInfosByName().IsEmpty()) << "a missing file leaves an empty manager";
    OZActorMgr* third = OZActorMgr::Create("Actors");
    EXPECT_EQ(gpActorMgr, third);
    EXPECT_NE(third->FindInfo("Marker"), nullptr);
}

} // namespace
