/*
 * Checks animation trees, which are graphs of nodes with named variants and transitions, and the
 * manager that plays them. The fixture writes a tree file and small animation files; a tree built
 * on that directory reads its nodes, finds paths between them and hands out animations by hashed
 * name. The manager turns a request to go to a node into a current animation and a queue: the
 * transitions along the path, then the wanted variant. Update moves through that queue, and what
 * follows an empty queue depends on whether a delegate is set. Broken files, unknown nodes and
 * missing variants are expected to leave log lines and a usable object.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimTree.h"
#include "Code/Anim/OZAnimation.h"
#include "tests/Anim/OZAnimTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Animation trees read from their files, paths between nodes, and the manager
// that plays node animations and the transitions between them on a layer.

namespace {

using oztest::LogCapture;

// Nodes and variants are looked up by the hash of their name, so the tests compare ids and need
// this conversion throughout.
uint32_t Id(const char* name)
{
    return OZHashName(name);
}

// The files have to be put in place before a tree or manager is constructed, because the
// constructor already yields the nodes. The log capture is a member, so lines logged during
// construction are caught as well.
class OZAnimTreeTest : public oztest::AnimFileTest {
protected:
    /// "Anims/T/Tree.json" with the nodes' JSON, and for every animation the
    /// tree names a quarter-second file (one float channel from 0 to 1).
    void PutTree(const std::string& nodes, const std::vector<std::string>& animations)
    {
        // The caller passes only the members of the "Nodes" object; the enclosing braces are added
        // here, so the text must not bring its own outer pair.
        PutAnim("T/Tree", R"({"Nodes": {)" + nodes + "}}");
        for (const std::string& name : animations) {
            // Every file has the same length and channel, so an update of 0.25 ends exactly one
            // animation and the time of "X" shows how far one has played.
            PutAnim("T/" + name, R"({"Channels": {"X": {"KeyData": {"Times": [0, 0.25], "Values": [0, 1]}}}})");
        }
    }

    /// The names of the tree's animations made so far, by object.
    std::map<const OZAnimation*, std::string> Names(OZAnimTree& tree)
    {
        std::map<const OZAnimation*, std::string> names;
        for (const auto& node : tree.GetNodes()) {
            // Only animations the node already holds are listed here, keyed by variant id, so a
            // variant that was not requested yet has no entry.
            for (const auto& entry : node.second->mAnimations) {
                names[entry.second] = node.second->mName + "_" + node.second->GetAnimName(entry.first);
            }
        }
        for (const auto& from : tree.GetNodes()) {
            for (uint32_t to : from.second->mTransitions) {
                // A transition may name a node that the tree does not hold; such a target has no
                // name to build the entry from and is passed over.
                if (tree.GetNode(to) != nullptr) {
                    names[tree.GetTransitionAnimation(from.first, to)] =
                        from.second->mName + "_To" + tree.GetNodeName(to);
                }
            }
        }
        return names;
    }

    /// The current animation's name, then those queued.
    std::vector<std::string> Playing(OZAnimMgr& mgr)
    {
        std::map<const OZAnimation*, std::string> names = Names(*mgr.GetTree());
        // An animation missing from the map comes out as an empty string through operator[], so an
        // unexpected one shows up as a mismatch in the comparison and does not crash.
        std::vector<std::string> playing{names[mgr.GetCurrentAnimation()]};
        for (const OZAnimation* queued : mgr.GetLayer()->GetQueue()) {
            playing.push_back(names[queued]);
        }
        return playing;
    }

    LogCapture mLog;
};

TEST_F(OZAnimTreeTest, ATreeFileGivesNodesWithTheirVariantsAndTransitions)
{
    // "Run" is listed as a transition although no such node exists. The id is kept in the list all
    // the same, and only the node count shows that it is not there.
    PutTree(R"("Walk": {"Anims": ["Idle", "Wave"], "Transitions": ["Jump", "Run"]},
               "Jump": {"Anims": ["Idle"]})",
            {"Walk_Idle", "Walk_Wave", "Jump_Idle", "Walk_ToJump"});
    OZAnimTree tree("T/");
    ASSERT_EQ(tree.GetNodes().Size(), 2u);
    const OZAnimTreeNode* walk = tree.GetNode(Id("Walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mName, "Walk");
    EXPECT_EQ(walk->mAnimIds, (OZArray<uint32_t>{Id("Idle"), Id("Wave")}));
    EXPECT_EQ(walk->mTransitions, (OZArray<uint32_t>{Id("Jump"), Id("Run")}));
    // The first transition listed is the default next node; a node without transitions, like Jump,
    // has 0 there.
    EXPECT_EQ(walk->mDefaultNext, Id("Jump"));
    EXPECT_EQ(tree.GetNode(Id("Jump"))->mDefaultNext, 0u);

    // Node animations are made once, from tree name + node + "_" + variant.
    OZAnimation* wave = tree.GetNodeAnimation(Id("Walk"), Id("Wave"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(tree.GetNodeAnimation(Id("Walk"), Id("Wave")), wave);
    EXPECT_NE(wave->GetChannel(Id("X")), nullptr) << "read from Anims/T/Walk_Wave.json";
    EXPECT_EQ(tree.GetNodeOfAnimation(wave), Id("Walk"));
    EXPECT_EQ(tree.GetNodeAnimation(Id("Walk"), Id("Run")), nullptr) << "not a variant of Walk";
    EXPECT_EQ(tree.GetNodeAnimation(Id("Swim"), Id("Idle")), nullptr) << "no such node";

    // Transition animations: tree name + from + "_To" + to, their node the target.
    OZAnimation* jump = tree.GetTransitionAnimation(Id("Walk"), Id("Jump"));
    ASSERT_NE(jump, nullptr);
    // Asking twice gives the same object, as it does for node animations, so callers may compare
    // the pointers.
    EXPECT_EQ(tree.GetTransitionAnimation(Id("Walk"), Id("Jump")), jump);
    EXPECT_NE(jump->GetChannel(Id("X")), nullptr);
    EXPECT_EQ(tree.GetNodeOfAnimation(jump), Id("Jump"));
    EXPECT_EQ(tree.GetTransitionAnimation(Id("Jump"), Id("Walk")), nullptr) << "not a transition of Jump";
}

TEST_F(OZAnimTreeTest, TheTreeToldOfNewNodeAnimationsOnly)
{
    // Records what the tree reports, so that both the number of calls and the object passed can be
    // checked.
    struct Listener : OZAnimTree::Delegate {
        void OnAnimationCreated(OZAnimation* animation) override { created.push_back(animation); }
        std::vector<OZAnimation*> created;
    } listener;
    PutTree(R"("A": {"Anims": ["Idle"], "Transitions": ["B"]}, "B": {"Anims": ["Idle"]})",
            {"A_Idle", "B_Idle", "A_ToB"});
    OZAnimTree tree("T/");
    tree.SetDelegate(&listener);
    OZAnimation* idle = tree.GetNodeAnimation(Id("A"), Id("Idle"));
    // Neither the repeated request nor the transition that follows may reach the delegate, which
    // leaves exactly one entry in its list.
    tree.GetNodeAnimation(Id("A"), Id("Idle"));
    tree.GetTransitionAnimation(Id("A"), Id("B"));
    EXPECT_EQ(listener.created, (std::vector<OZAnimation*>{idle}));
}

TEST_F(OZAnimTreeTest, PathsFollowDefaultTransitionsAndAreEmptyWhenTheTargetCannotBeReached)
{
    // The defaults form a loop, P to Q and back, with R as a way out of Q. R and U have a default
    // that leads to a missing node, and Lone has no way out at all. No animation files are
    // written, since paths depend on the nodes only.
    PutTree(R"("P": {"Anims": ["Idle"], "Transitions": ["Q"]},
               "Q": {"Anims": ["Idle"], "Transitions": ["P", "R"]},
               "R": {"Anims": ["Idle"], "Transitions": ["Ghost"]},
               "S": {"Anims": ["Idle"], "Transitions": ["P", "S2"]},
               "S2": {"Anims": ["Idle"], "Transitions": ["S"]},
               "Lone": {"Anims": ["Idle"]},
               "U": {"Anims": ["Idle"], "Transitions": ["Ghost", "Lone"]})",
            {});
    OZAnimTree tree("T/");
    struct Case {
        const char* from;
        const char* to;
        std::vector<const char*> path;
    };
    // A walk takes a direct transition to the target if the node has one, and otherwise goes to
    // the default. From P to R: P lists only Q, so Q is entered; Q lists R, so the path is Q, R.
    // The start is left out of the result.
    const Case cases[] = {
        {"P", "Q", {"Q"}},
        {"P", "R", {"Q", "R"}},
        // The start may be passed through once: S -> P -> Q -> P repeats P.
        {"S", "R", {"P", "Q", "R"}},
        {"Q", "Lone", {}},       // Q -> P -> Q: the repeat ends the walk
        {"Lone", "P", {}},       // no transitions
        {"R", "P", {}},          // through a node the tree does not hold
        {"U", "Lone", {"Lone"}}, // a direct transition wins over the default
        {"U", "P", {}},          // the default is a node the tree does not hold
        {"P", "Ghost", {}},      // a target the tree does not hold
        {"Ghost", "P", {}},      // a start the tree does not hold
    };
    for (const Case& c : cases) {
        // The array starts with a stray entry, so a path that was merely appended, or a failure
        // that left the array untouched, would not match.
        OZArray<uint32_t> path{12345u};
        tree.FindPath(Id(c.from), Id(c.to), path);
        OZArray<uint32_t> expected;
        for (const char* node : c.path) {
            expected.Append(Id(node));
        }
        EXPECT_EQ(path, expected) << c.from << " to " << c.to;
    }
    OZArray<OZAnimation*> transitions;
    // The path is Q, R without its start, so the start has to be paired with the first node: P to
    // Q, then Q to R.
    tree.GetTransitionAnimations(Id("P"), Id("R"), transitions);
    EXPECT_EQ(transitions, (OZArray<OZAnimation*>{tree.GetTransitionAnimation(Id("P"), Id("Q")),
                                                  tree.GetTransitionAnimation(Id("Q"), Id("R"))}));
}

TEST_F(OZAnimTreeTest, AMissingOrBrokenTreeGivesNoNodesAndOneLogLine)
{
    // A null file name stands for a tree without any file; the other two are text that is not JSON
    // and JSON whose nodes are a list.
    const struct {
        const char* file;
        const char* logged;
    } cases[] = {
        {nullptr, "no file"},
        {"{not json", "T/Tree.json"},
        {R"({"Nodes": [1, 2]})", "not an object"},
    };
    for (const auto& c : cases) {
        // Each case has its own directory and file manager, so no tree file from another case can
        // be found. The global has to point to that manager before the tree is constructed.
        oztest::TempDir dir;
        OZFileMgr files;
        files.AddSearchPath(dir.Path());
        oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
        if (c.file != nullptr) {
            ASSERT_TRUE(oztest::WriteFile(dir / "Anims/T/Tree.json", c.file));
        }
        // Emptied just before the tree is made, so a matching line can only come from this case.
        mLog.Clear();
        OZResetLogOnce();
        OZAnimTree tree("T/");
        EXPECT_TRUE(tree.GetNodes().IsEmpty());
        EXPECT_EQ(tree.GetNodeAnimation(Id("P"), Id("Idle")), nullptr);
        EXPECT_TRUE(mLog.Contains(c.logged)) << c.logged;
    }

    // A node that is not an object, lists that are not arrays, names that are
    // not strings: each left out with a line, the rest read.
    PutTree(R"("Bad": 3,
               "P": {"Anims": ["Idle", 7], "Transitions": "Q"},
               "Q": {"Anims": {"a": 1}, "Transitions": [null, "P"]})",
            {"P_Idle"});
    mLog.Clear();
    OZAnimTree tree("T/");
    EXPECT_EQ(tree.GetNode(Id("Bad")), nullptr);
    EXPECT_EQ(tree.GetNode(Id("P"))->mAnimIds, (OZArray<uint32_t>{Id("Idle")}));
    // The string "Q" names an existing node, but it is not in a list and so gives no transition.
    EXPECT_TRUE(tree.GetNode(Id("P"))->mTransitions.IsEmpty());
    EXPECT_TRUE(tree.GetNode(Id("Q"))->mAnimIds.IsEmpty());
    // The null entry is dropped before the default is chosen, which makes "P" the first transition
    // and therefore the default.
    EXPECT_EQ(tree.GetNode(Id("Q"))->mDefaultNext, Id("P"));
    EXPECT_TRUE(mLog.Contains("node \"Bad\" is not an object"));
    EXPECT_TRUE(mLog.Contains("\"Transitions\" of node \"P\" is not an array"));
    EXPECT_TRUE(mLog.Contains("\"Anims\" of node \"P\" holds an entry that is not a name"));
}

TEST_F(OZAnimTreeTest, GoingThroughTwoNodesPlaysEachTransitionThenTheVariant)
{
    PutTree(R"("P": {"Anims": ["Idle"], "Transitions": ["Q"]},
               "Q": {"Anims": ["Idle"], "Transitions": ["R"]},
               "R": {"Anims": ["Idle", "Wave"]})",
            {"P_Idle", "Q_Idle", "R_Idle", "R_Wave", "P_ToQ", "Q_ToR"});
    // The manager starts the idle variant of the given node on construction, without waiting for
    // an update.
    OZAnimMgr mgr("T/", Id("P"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"P_Idle"}));
    EXPECT_EQ(mgr.GetCurrentNode(), Id("P"));

    // The move takes effect at once: P_Idle is cut off, the first transition becomes current and
    // the rest is queued.
    mgr.GoToNode(Id("R"), Id("Wave"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"P_ToQ", "Q_ToR", "R_Wave"}));
    EXPECT_EQ(mgr.GetCurrentNode(), Id("Q")) << "a transition's node is its target";
    EXPECT_EQ(mgr.GetVariant(), Id("Wave"));

    // Each lasts a quarter second.
    mgr.Update(0.25f);
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"Q_ToR", "R_Wave"}));
    // The queue has moved on to Q_ToR, whose node is R, so R is reported while its own variant is
    // still waiting.
    EXPECT_EQ(mgr.GetCurrentNode(), Id("R"));
    mgr.Update(0.25f);
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"R_Wave"}));
    EXPECT_EQ(mgr.GetCurrentNode(), Id("R"));
    // The queue runs dry: without a delegate the node reached idles.
    mgr.Update(0.25f);
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"R_Idle"}));
    EXPECT_EQ(mgr.GetVariant(), Id("Idle"));
    // Idle has run out again with nothing queued, and the same rule starts it once more, so the
    // node keeps idling.
    mgr.Update(0.25f);
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"R_Idle"}));
}

TEST_F(OZAnimTreeTest, ADirectTransitionWinsOverTheDefaultOne)
{
    PutTree(R"("P": {"Anims": ["Idle"], "Transitions": ["Q", "R"]},
               "Q": {"Anims": ["Idle"], "Transitions": ["R"]},
               "R": {"Anims": ["Idle"]})",
            {"P_Idle", "R_Idle", "P_ToQ", "P_ToR", "Q_ToR"});
    OZAnimMgr mgr("T/", Id("P"));
    // Q is the default of P and would also lead to R, but the walk checks P's own list first. One
    // transition plays here, not P_ToQ followed by Q_ToR.
    mgr.GoToNode(Id("R"), Id("Idle"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"P_ToR", "R_Idle"}));
}

TEST_F(OZAnimTreeTest, AnUnreachableNodePlaysItsVariantAtOnce)
{
    PutTree(R"("P": {"Anims": ["Idle"], "Transitions": ["Q"]},
               "Q": {"Anims": ["Idle"], "Transitions": ["P"]},
               "R": {"Anims": ["Idle"]},
               "S": {"Anims": ["Idle"], "Transitions": ["Ghost"]})",
            {"P_Idle", "Q_Idle", "R_Idle", "S_Idle", "P_ToQ", "Q_ToP"});
    OZAnimMgr mgr("T/", Id("P"));
    // From P the defaults only circle between P and Q. With no path there is nothing to play on
    // the way, so the move jumps straight to the variant and R is current immediately.
    mgr.GoToNode(Id("R"), Id("Idle"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"R_Idle"}));
    EXPECT_EQ(mgr.GetCurrentNode(), Id("R"));

    // A path through a node the tree does not hold is unreachable too.
    OZAnimMgr fromS("T/", Id("S"));
    fromS.GoToNode(Id("P"), Id("Idle"));
    EXPECT_EQ(Playing(fromS), (std::vector<std::string>{"P_Idle"}));
}

TEST_F(OZAnimTreeTest, TheCurrentNodeWithNoneDoesNothingAndWithAVariantPlaysIt)
{
    PutTree(R"("P": {"Anims": ["Idle", "Wave"]})", {"P_Idle", "P_Wave"});
    OZAnimMgr mgr("T/", Id("P"));
    // Moves the time off zero, so that a restart by the next call would show as a time of 0
    // instead of 0.125.
    mgr.Update(0.125f);
    OZAnimation* idle = mgr.GetCurrentAnimation();
    mgr.GoToNode(Id("P"), OZAnimMgr::kNone);
    EXPECT_EQ(mgr.GetCurrentAnimation(), idle);
    EXPECT_EQ(idle->GetChannel(Id("X"))->GetTime(), 0.125f) << "not restarted";
    EXPECT_EQ(mgr.GetVariant(), Id("Idle"));

    // Naming a variant makes the move count even though the node stays the same; there is no
    // transition, and Wave replaces Idle at once.
    mgr.GoToNode(Id("P"), Id("Wave"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"P_Wave"}));
    // Queued: after the one playing.
    mgr.QueueVariant(Id("Idle"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"P_Wave", "P_Idle"}));
    mgr.PlayVariant(Id("Wave"));
    EXPECT_EQ(Playing(mgr), (std::vector<std::string>{"P_Wave"})) << "playing now empties the queue";
    EXPECT_EQ(mgr.GetCurrentAnimation()->GetChannel(Id("X"))->GetTime(), 0.0f) << "restarted";
}

TEST_F(OZAnimTreeTest, ADelegateIsToldOfChangesAndChoosesWhatFollows)
{
    // Counts the finishes and collects the reported changes. While next is 0 it chooses nothing,
    // which covers a delegate that leaves the decision to the manager.
    struct Owner : OZAnimMgr::Delegate {
        void OnAnimationChanged(OZAnimation* animation) override { changed.push_back(animation); }
        void OnAnimationFinished(OZAnimMgr* manager) override
        {
            ++finished;
            if (next != 0) {
                // Calls back into the manager from inside its own notification, so the manager has
                // to cope with a new current animation when this returns.
                manager->PlayVariant(next);
            }
        }
        std::vector<OZAnimation*> changed;
        int finished = 0;
        uint32_t next = 0;
    } owner;
    PutTree(R"("P": {"Anims": ["Idle", "Wave"], "Transitions": ["Q"]}, "Q": {"Anims": ["Idle"]})",
            {"P_Idle", "P_Wave", "Q_Idle", "P_ToQ"});
    OZAnimMgr mgr("T/", Id("P"));
    // Set after construction, so the start of the first idle is not reported and the list of
    // changes begins empty.
    mgr.SetDelegate(&owner);
    OZAnimation* idle = mgr.GetCurrentAnimation();

    // With a delegate that adds nothing, the last animation plays again.
    mgr.Update(0.25f);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(mgr.GetCurrentAnimation(), idle);
    EXPECT_TRUE(owner.changed.empty());

    owner.next = Id("Wave");
    // Idle started again at the first finish, so another 0.25 ends it a second time; now the
    // delegate answers with Wave.
    mgr.Update(0.25f);
    OZAnimation* wave = mgr.GetTree()->GetNodeAnimation(Id("P"), Id("Wave"));
    EXPECT_EQ(mgr.GetCurrentAnimation(), wave);
    // Once by the play, once by the layer taking what the delegate chose.
    EXPECT_EQ(owner.changed, (std::vector<OZAnimation*>{wave, wave}));

    mgr.GoToNode(Id("Q"), Id("Idle"));
    EXPECT_EQ(owner.changed.back(), mgr.GetTree()->GetTransitionAnimation(Id("P"), Id("Q")));
}

TEST_F(OZAnimTreeTest, AMissingAnimationIsSkippedWithALogLine)
{
    PutTree(R"("P": {"Anims": ["Wave"], "Transitions": ["Q"]}, "Q": {"Anims": ["Idle"]})",
            {"P_Wave", "Q_Idle", "P_ToQ"});
    // The start node has no "Idle": nothing plays, and nothing breaks.
    OZAnimMgr mgr("T/", Id("P"));
    EXPECT_EQ(mgr.GetCurrentAnimation(), nullptr);
    EXPECT_EQ(mgr.GetCurrentNode(), 0u);
    EXPECT_TRUE(mLog.Contains("node \"P\" has no animation \"Idle\""));
    // There is no current animation to advance, and the update must cope with that.
    mgr.Update(0.25f);

    OZAnimMgr moving("T/", Id("Q"));
    OZAnimation* idle = moving.GetCurrentAnimation();
    ASSERT_NE(idle, nullptr);
    mLog.Clear();
    // Q has no such variant. The request is refused before anything changes, so neither the
    // current animation nor, in the next call, the queue is touched.
    moving.PlayVariant(Id("Jump"));
    EXPECT_EQ(moving.GetCurrentAnimation(), idle) << "what plays goes on";
    moving.QueueVariant(Id("Jump"));
    EXPECT_TRUE(moving.GetLayer()->GetQueue().IsEmpty());
    // The target node itself is unknown here, so there is neither a path nor a variant to fall
    // back on and Idle stays.
    moving.GoToNode(Id("Ghost"), Id("Idle"));
    EXPECT_EQ(moving.GetCurrentAnimation(), idle);
    EXPECT_TRUE(mLog.Contains("node \"Q\" has no animation"));
    // Ids are hashes, so a variant the tree has no name for appears in the log as text starting
    // with "#".
    EXPECT_TRUE(mLog.Contains("has no animation \"#"));
    // The refused requests must not have disturbed the normal course: Idle ends here and is
    // started again.
    moving.Update(0.25f);
    EXPECT_EQ(moving.GetCurrentAnimation(), idle);
}

} // namespace
