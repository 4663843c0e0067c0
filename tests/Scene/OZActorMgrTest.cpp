#include "Code/Core/OZLog.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "tests/Scene/OZSceneInfoTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// Prototypes named by "InstanceOf" deep inside an actor file's entries: a
// neighbour whose turn comes later is filed when it is named; a missing one is
// logged once; entries naming themselves or each other load and build without
// end.

namespace {

class OZActorMgrTest : public ::testing::Test {
protected:
    void SetUp() override { OZResetLogOnce(); }

    /// Loads an actor file into the global actor manager.
    void Load(const std::string& text)
    {
        mEnv.Write("Info/Test.json", text);
        OZActorMgr::Create("Test");
        ASSERT_NE(gpActorMgr, nullptr);
    }

    /// The keys of an actor tree, children in brackets: "Root[A[B] C]".
    static std::string Tree(const OZActor& actor)
    {
        std::string text(actor.GetInfoKey());
        if (!actor.GetChildren().IsEmpty()) {
            text += "[";
            for (size_t i = 0; i < actor.GetChildren().Size(); ++i) {
                text += (i > 0 ? " " : "") + Tree(*actor.GetChildren()[i]);
            }
            text += "]";
        }
        return text;
    }

    /// The tree built from the info of the name, or "(none)".
    static std::string Build(const char* name)
    {
        OZActorInfo* info = gpActorMgr->FindInfo(name);
        if (info == nullptr) {
            return "(no info)";
        }
        std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(info));
        return actor != nullptr ? Tree(*actor) : "(none)";
    }

    oztest::SceneInfoEnv mEnv;
};

TEST_F(OZActorMgrTest, ChildrenFindPrototypesFiledAfterTheirEntry)
{
    // Entries load in byte order of their names within each group (plain, with
    // children, with a prototype), so every prototype below comes later than
    // the entry whose child names it. A child takes only its direct prototype's
    // children.
    struct Case {
        const char* what;
        const char* file;
        const char* entry;
        const char* tree;
        size_t infos;
    };
    const Case cases[] = {
        {"a later entry with children",
         R"({"A": {"Class": "OZActor", "Key": "A", "Children": [{"Key": "c", "InstanceOf": "B"}]},
             "B": {"Class": "OZActor", "Children": [{"Key": "b1", "Class": "OZActor"}]}})",
         "A", "A[c[b1]]", 2},
        {"a later entry that has a prototype itself",
         R"({"A": {"Class": "OZActor", "Key": "A", "Children": [{"Key": "c", "InstanceOf": "B"}]},
             "B": {"InstanceOf": "P", "Children": [{"Key": "b1", "Class": "OZActor"}]},
             "P": {"Class": "OZActor", "Children": [{"Key": "p1", "Class": "OZActor"}]}})",
         "A", "A[c[b1]]", 3},
        {"a grandchild naming a later entry",
         R"({"A": {"Class": "OZActor", "Key": "A", "Children": [
               {"Key": "c", "Class": "OZActor", "Children": [{"Key": "g", "InstanceOf": "B"}]}]},
             "B": {"Class": "OZActor", "Children": [{"Key": "b1", "Class": "OZActor"}]}})",
         "A", "A[c[g[b1]]]", 2},
        {"a chain of later entries",
         R"({"A": {"Class": "OZActor", "Key": "A", "Children": [{"Key": "c", "InstanceOf": "B"}]},
             "B": {"Class": "OZActor", "Children": [{"Key": "b", "InstanceOf": "C"}]},
             "C": {"Class": "OZActor", "Children": [{"Key": "c1", "Class": "OZActor"}]}})",
         "A", "A[c[b[c1]]]", 3},
        {"an entry with a prototype naming a later one from a child",
         R"({"A": {"InstanceOf": "P", "Key": "A", "Children": [{"Key": "c", "InstanceOf": "B"}]},
             "B": {"InstanceOf": "P", "Children": [{"Key": "b1", "Class": "OZActor"}]},
             "P": {"Class": "OZActor"}})",
         "A", "A[c[b1]]", 3},
    };
    for (const Case& c : cases) {
        oztest::LogCapture log;
        Load(c.file);
        EXPECT_EQ(Build(c.entry), c.tree) << c.what;
        EXPECT_TRUE(log.Lines().empty()) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
        // Filed once: the entry's own turn does not file it again.
        EXPECT_EQ(gpActorMgr->GetInfos().Size(), c.infos) << c.what;
    }
}

TEST_F(OZActorMgrTest, AMissingPrototypeIsLoggedOnceAndItsActorsLeftOut)
{
    oztest::LogCapture log;
    Load(R"({"A": {"Class": "OZActor", "Key": "A", "Children": [
        {"Key": "x", "InstanceOf": "Nowhere"}, {"Key": "kept", "Class": "OZActor"},
        {"Key": "y", "InstanceOf": "Nowhere", "Class": "OZActor"}]}})");
    const auto missing = std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
        return line.find("\"Nowhere\"") != std::string::npos;
    });
    EXPECT_EQ(missing, 1) << "one line for the name, however often it is named";
    log.Clear();
    // Without a prototype "x" has no class; "y" keeps its own.
    EXPECT_EQ(Build("A"), "A[kept y]");
    // Outside a file's reading a name that is not there is a plain miss.
    EXPECT_EQ(gpActorMgr->FindInfoByName("Elsewhere"), nullptr);
    EXPECT_FALSE(log.Contains("Elsewhere"));
}

TEST_F(OZActorMgrTest, EntriesNamingThemselvesOrEachOtherLoadAndBuildWithoutEnd)
{
    oztest::LogCapture log;
    Load(R"({
        "Self": {"InstanceOf": "Self", "Class": "OZActor", "Key": "Self"},
        "A": {"Class": "OZActor", "Key": "A", "Children": [{"Key": "toB", "InstanceOf": "B"}]},
        "B": {"Class": "OZActor", "Key": "B", "Children": [{"Key": "toA", "InstanceOf": "A"}, {"Key": "b1", "Class": "OZActor"}]}
    })");
    // An entry naming itself has no prototype.
    ASSERT_NE(gpActorMgr->FindInfo("Self"), nullptr);
    EXPECT_EQ(gpActorMgr->FindInfo("Self")->GetPrototype(), nullptr);
    EXPECT_TRUE(log.Contains("The actor info Self leads back to itself"));
    EXPECT_EQ(Build("Self"), "Self");
    // A and B name each other. B, filed while A's members are read, finds A
    // not yet filed: a logged cycle, and its child without a prototype has no
    // class. A's child finds B.
    EXPECT_EQ(gpActorMgr->FindInfo("A")->GetChildren()[0]->GetPrototype(), gpActorMgr->FindInfo("B"));
    EXPECT_EQ(gpActorMgr->FindInfo("B")->GetChildren()[0]->GetPrototype(), nullptr);
    EXPECT_TRUE(log.Contains("The actor info A leads back to itself"));
    EXPECT_FALSE(log.Contains("\"A\" is no entry"));
    EXPECT_EQ(Build("A"), "A[toB[b1]]");
    EXPECT_EQ(Build("B"), "B[b1]");
}

TEST_F(OZActorMgrTest, ANeighbourChainDeeperThanTheFilingLimitIsCutOff)
{
    // Each link's child names the next link, which sorts later: every link is
    // filed inside the one before it.
    const int links = OZActorMgr::kMaxFilingDepth + 20;
    auto name = [](int i) {
        std::string number = std::to_string(i);
        return "L" + std::string(3 - number.size(), '0') + number;
    };
    std::string text = "{";
    for (int i = 0; i <= links; ++i) {
        text += (i > 0 ? ", \"" : "\"") + name(i) + "\": {\"Class\": \"OZActor\", \"Key\": \"k\"";
        if (i < links) {
            text += ", \"Children\": [{\"Key\": \"k\", \"InstanceOf\": \"" + name(i + 1) + "\"}]";
        }
        text += "}";
    }
    text += "}";
    oztest::LogCapture log;
    Load(text);
    EXPECT_TRUE(log.Contains("deeper than"));
    EXPECT_EQ(gpActorMgr->GetInfos().Size(), static_cast<size_t>(links + 1)) << "every link is still filed";
    // The first link finds the whole chain down to the cut.
    std::unique_ptr<OZActor> actor(OZActorInfo::CreateActor(gpActorMgr->FindInfo(name(0))));
    ASSERT_NE(actor, nullptr);
    int levels = 1;
    for (const OZActor* node = actor.get(); !node->GetChildren().IsEmpty(); node = node->GetChildren()[0]) {
        ++levels;
    }
    EXPECT_GT(levels, OZActorMgr::kMaxFilingDepth);
    EXPECT_LT(levels, links);
}

} // namespace
