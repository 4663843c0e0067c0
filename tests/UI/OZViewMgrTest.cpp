/*
 * Checks how view descriptions in JSON files become infos and then views. A test writes its files
 * under Info/Views, then asks for an entry by name: FindViewInfo reads the file on first use,
 * scales the layout numbers to pixels and keeps the info, and CreateView builds a tree of views
 * from it. Prototypes, named by InstanceOf, may stand in the same file or in their own, which
 * decides how often their copied values are scaled. Missing names, unknown classes and cycles are
 * checked through the returned pointers and the captured log.
 */
#include "Code/UI/OZViewMgr.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewInfo.h"
#include "tests/UI/OZUITestSupport.h"

namespace {

using oztest::UITest;

class OZViewMgrTest : public UITest {
protected:
    OZRect FrameOf(const OZInfo* info)
    {
        // Starts at -1 so that a lookup that wrote nothing could not pass for a stored zero frame.
        OZRect frame(-1, -1, -1, -1);
        info->GetValue(frame, "LayoutFrame");
        return frame;
    }
    OZSize ParentSizeOf(const OZInfo* info)
    {
        OZSize size(-1, -1);
        info->GetValue(size, "LayoutParentSize");
        return size;
    }
};

TEST_F(OZViewMgrTest, LayoutNumbersBecomePixelsOnceAtTwiceTheContentScale)
{
    PutFile("Info/Views/Panel.json", R"({"Panel": {"Class": "OZView", "LayoutFrame": [10, 20, 100, 50],
        "Children": [{"Key": "Inner", "Class": "OZView", "LayoutFrame": [1, 2, 3, 4],
                      "LayoutParentSize": [100, 50]}]}})");
    OZViewInfo* info = mpViewMgr->FindViewInfo("Panel");
    ASSERT_NE(info, nullptr);
    // The factor is twice the content scale, here 2: x goes from 10 to 20 and the width from 100
    // to 200.
    EXPECT_EQ(FrameOf(info), OZRect(20, 40, 200, 100));
    // Without "LayoutParentSize" (and no schema default) the stored size is (0, 0).
    EXPECT_EQ(ParentSizeOf(info), OZSize(0, 0));
    ASSERT_EQ(info->GetChildren().Size(), 1u);
    // Scaling goes down into the children and covers their parent size as well as their frame.
    EXPECT_EQ(FrameOf(info->GetChildren()[0]), OZRect(2, 4, 6, 8));
    EXPECT_EQ(ParentSizeOf(info->GetChildren()[0]), OZSize(200, 100));
    // Asked again: the same info, not scaled again.
    EXPECT_EQ(mpViewMgr->FindViewInfo("Panel"), info);
    EXPECT_EQ(FrameOf(info), OZRect(20, 40, 200, 100));
}

TEST_F(OZViewMgrTest, AContentScaleOfTwoQuadruplesTheNumbers)
{
    // Set before the lookup, since the numbers are scaled while the file is loaded. The factor is
    // then 2 * 2 = 4.
    gPlatformSettings.mContentScale = 2.0f;
    PutFile("Info/Views/Panel.json", R"({"Panel": {"Class": "OZView", "LayoutFrame": [10, 20, 100, 50]}})");
    OZViewInfo* info = mpViewMgr->FindViewInfo("Panel");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(FrameOf(info), OZRect(40, 80, 400, 200));
}

TEST_F(OZViewMgrTest, PrototypesFromTheirOwnFileAreScaledWithBothFiles)
{
    PutFile("Info/Views/Base.json", R"({"Base": {"Class": "OZView", "LayoutFrame": [1, 1, 10, 10],
        "Children": [{"Key": "FromBase", "Class": "OZView", "LayoutFrame": [0, 0, 5, 5]}]}})");
    // Derived gives no Class and no LayoutFrame, so both have to come from Base.
    PutFile("Info/Views/Derived.json", R"({"Derived": {"InstanceOf": "Base",
        "Children": [{"Key": "Own", "Class": "OZView", "LayoutFrame": [0, 0, 2, 2]}]}})");
    OZViewInfo* derived = mpViewMgr->FindViewInfo("Derived");
    ASSERT_NE(derived, nullptr);
    OZViewInfo* base = mpViewMgr->FindViewInfo("Base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(derived->GetPrototype(), base);
    // The prototype was scaled when its file was read; its value copied into the
    // entry was scaled again with the entry.
    EXPECT_EQ(FrameOf(base), OZRect(2, 2, 20, 20));
    // The width goes from 10 to 20 when Base is read, and from 20 to 40 when the copy in Derived
    // is scaled.
    EXPECT_EQ(FrameOf(derived), OZRect(4, 4, 40, 40));

    // The prototype's children come first, marked, then the entry's own.
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Derived"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetChildren().Size(), 2u);
    EXPECT_EQ(view->GetChildren()[0]->GetName(), "FromBase");
    EXPECT_TRUE(view->GetChildren()[0]->IsFromPrototype());
    EXPECT_EQ(view->GetChildren()[1]->GetName(), "Own");
    EXPECT_FALSE(view->GetChildren()[1]->IsFromPrototype());
}

TEST_F(OZViewMgrTest, ANeighbourOfTheSameFileIsScaledWhenItIsAskedForByName)
{
    PutFile("Info/Views/Screen.json", R"({"Screen": {"InstanceOf": "Shared"},
        "Shared": {"Class": "OZView", "LayoutFrame": [1, 1, 10, 10]}})");
    OZViewInfo* screen = mpViewMgr->FindViewInfo("Screen");
    ASSERT_NE(screen, nullptr);
    // Copied unscaled, scaled once with the entry.
    EXPECT_EQ(FrameOf(screen), OZRect(2, 2, 20, 20));
    OZViewInfo* shared = mpViewMgr->FindViewInfo("Shared");
    ASSERT_NE(shared, nullptr);
    // Loading Screen left this entry in its unscaled form; asking for it by name scales it, and
    // the repeated lookup below shows that this happens once.
    EXPECT_EQ(FrameOf(shared), OZRect(2, 2, 20, 20));
    EXPECT_EQ(FrameOf(mpViewMgr->FindViewInfo("Shared")), OZRect(2, 2, 20, 20));
}

TEST_F(OZViewMgrTest, CreateViewMakesARootThatFillsItsParent)
{
    PutFile("Info/Views/Screen.json", R"({"Screen": {"Class": "OZView", "LayoutFrame": [10, 10, 100, 100],
        "AutoResize": 2, "Children": [{"Key": "Title", "Class": "OZLabel", "Text": "Hello",
                                       "LayoutFrame": [0, 0, 50, 20], "LayoutParentSize": [100, 100]}]}})");
    OZView* parent = Keep(new OZView(OZRect(0, 0, 1024, 768)));
    OZView* view = mpViewMgr->CreateView("Screen");
    ASSERT_NE(view, nullptr);
    // The file says 2, but a view created by name as a root gives up its mask.
    EXPECT_EQ(view->GetAutoResizeMask(), OZView::NoAutoResize);
    // It comes back unattached, so the caller can place it first; attaching the parent then lays
    // out both.
    EXPECT_FALSE(view->IsAttached());
    parent->AddChild(view);
    parent->Attach();
    // The file's own frame would be (20, 20, 200, 200) in pixels; the root ignores it and takes
    // the parent's size.
    EXPECT_EQ(view->GetFrame(), OZRect(0, 0, 1024, 768));
    OZLabel* title = dynamic_cast<OZLabel*>(view->FindChildByName("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Hello");
    // The view points at the very info the manager holds, not at a copy.
    EXPECT_EQ(title->GetInfo(), mpViewMgr->FindViewInfo("Screen")->GetChildren()[0]);
}

TEST_F(OZViewMgrTest, MissingNamesAndUnknownClassesBuildNothing)
{
    oztest::LogCapture log;
    EXPECT_EQ(mpViewMgr->FindViewInfo("Nowhere"), nullptr);
    EXPECT_EQ(mpViewMgr->CreateView("Nowhere"), nullptr);
    // Ghost names an unknown class and Bare names none at all, two separate reasons for a child
    // not to be built.
    PutFile("Info/Views/Odd.json", R"({"Odd": {"Class": "OZView", "Children": [
        {"Key": "Ghost", "Class": "OZNoSuchView"}, {"Key": "Bare"}, {"Key": "Real", "Class": "OZView"}]},
        "Other": {"Class": "OZNoSuchView"}})");
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Odd"));
    ASSERT_NE(view, nullptr);
    // A child that cannot be built is left out while its parent and siblings stay. In Other the
    // failing entry is the root itself, so the result there is null.
    ASSERT_EQ(view->GetChildren().Size(), 1u);
    EXPECT_EQ(view->GetChildren()[0]->GetName(), "Real");
    EXPECT_TRUE(log.Contains("OZNoSuchView"));
    EXPECT_EQ(mpViewMgr->CreateView("Other"), nullptr);
}

// A view info that is nowhere, by its file or by its entry, is said once per
// name however often a view is asked of it; a name missing both as a prototype
// and as a view is said once too.
TEST_F(OZViewMgrTest, AMissingViewInfoIsLoggedOncePerName)
{
    // This file exists but has no entry of its own name, which is a different failure from the
    // missing file of NoSuchScreen.
    PutFile("Info/Views/Empty.json", "{}");
    PutFile("Info/Views/Host.json", R"({"Host": {"Class": "OZView", "Children": [
        {"Key": "A", "Class": "OZView", "InstanceOf": "Gone"}]}})");
    oztest::LogCapture log;
    // Two rounds, so that a message repeated for each request would be counted twice.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mpViewMgr->CreateView("NoSuchScreen"), nullptr);
        EXPECT_EQ(mpViewMgr->CreateView("Empty"), nullptr);
        // Host is built although the prototype of its child is missing.
        std::unique_ptr<OZView> host(mpViewMgr->CreateView("Host"));
        EXPECT_NE(host, nullptr);
        // Reported as a missing prototype while Host was built, so asking for it as a view adds no
        // line.
        EXPECT_EQ(mpViewMgr->CreateView("Gone"), nullptr);
    }
    // The quotes tell the bare name from the same name inside the path. Four texts are looked for
    // in three lines, because the name and the path of NoSuchScreen share one.
    const struct {
        const char* text;
    } cases[] = {{"\"NoSuchScreen\""}, {"Info/Views/NoSuchScreen.json"}, {"\"Empty\""}, {"\"Gone\""}};
    for (const auto& c : cases) {
        int lines = 0;
        for (const std::string& line : log.Lines()) {
            lines += line.find(c.text) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1) << c.text;
    }
    // Also rules out lines that contain none of the texts above.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(OZViewMgrTest, APrototypeCycleGivesNullInsteadOfLoadingWithoutEnd)
{
    oztest::LogCapture log;
    PutFile("Info/Views/A.json", R"({"A": {"Class": "OZView", "InstanceOf": "B", "LayoutFrame": [1, 1, 1, 1]}})");
    PutFile("Info/Views/B.json", R"({"B": {"Class": "OZView", "InstanceOf": "A", "LayoutFrame": [2, 2, 2, 2]}})");
    PutFile("Info/Views/Self.json", R"({"Self": {"Class": "OZView", "InstanceOf": "Self"}})");
    // Starting from A matters: the link that closes the loop is the one dropped, here B's, while A
    // keeps its own.
    OZViewInfo* a = mpViewMgr->FindViewInfo("A");
    ASSERT_NE(a, nullptr);
    OZViewInfo* b = mpViewMgr->FindViewInfo("B");
    ASSERT_NE(b, nullptr);
    // B's lookup of A, while A's file was being read, closed the cycle: none.
    EXPECT_EQ(b->GetPrototype(), nullptr);
    EXPECT_EQ(a->GetPrototype(), b);
    EXPECT_TRUE(log.Contains("leads back to itself"));
    // The shortest cycle, one entry naming itself: the info is still returned and loses only its
    // prototype.
    OZViewInfo* self = mpViewMgr->FindViewInfo("Self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetPrototype(), nullptr);
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("A"));
    EXPECT_NE(view, nullptr);
}

TEST_F(OZViewMgrTest, AChildThatNamesItsOwnPrototypeDoesNotNestWithoutEnd)
{
    oztest::LogCapture log;
    // If Branch took over the children of Tree, it would get a Branch of its own, and so on at
    // each level.
    PutFile("Info/Views/Tree.json", R"({"Tree": {"Class": "OZView",
        "Children": [{"Key": "Branch", "Class": "OZView", "InstanceOf": "Tree"}]}})");
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Tree"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetChildren().Size(), 1u);
    EXPECT_TRUE(log.Contains("prototype"));
}

// A prototype named below the top level, two children deep, resolves wherever it
// stands: in its own file, as a plain neighbour, as a neighbour that has children
// or a prototype of its own (filed after the entry that names it), and the
// prototype's children are built first.
TEST_F(OZViewMgrTest, APrototypeDeepInsideAnInfoResolvesWhereverItStands)
{
    PutFile("Info/Views/Button.json", R"({"Button": {"Class": "OZLabel", "Text": "Own file",
        "Children": [{"Key": "Glow", "Class": "OZView"}]}})");
    // A to D give no Class, so the OZLabel checked below has to come from the prototype. Plain,
    // WithChildren and Derived stand after Screen, so they are needed before their turn in the
    // file.
    PutFile("Info/Views/Screen.json", R"({"Screen": {"Class": "OZView",
        "Children": [{"Key": "Panel", "Class": "OZView", "Children": [
            {"Key": "A", "InstanceOf": "Button"},
            {"Key": "B", "InstanceOf": "Plain"},
            {"Key": "C", "InstanceOf": "WithChildren"},
            {"Key": "D", "InstanceOf": "Derived"}]}]},
        "Plain": {"Class": "OZLabel", "Text": "Plain"},
        "WithChildren": {"Class": "OZLabel", "Text": "With children",
                         "Children": [{"Key": "Inner", "Class": "OZView"}]},
        "Derived": {"InstanceOf": "Plain", "Text": "Derived"}})");
    oztest::LogCapture log;
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Screen"));
    ASSERT_NE(view, nullptr);
    OZView* panel = view->FindChildByName("Panel");
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* key;
        const char* text;
        const char* inherited; // the prototype's child, or null
    } cases[] = {
        {"A", "Own file", "Glow"},
        {"B", "Plain", nullptr},
        {"C", "With children", "Inner"},
        {"D", "Derived", nullptr},
    };
    ASSERT_EQ(panel->GetChildren().Size(), 4u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        OZLabel* label = dynamic_cast<OZLabel*>(panel->FindChildByName(c.key));
        ASSERT_NE(label, nullptr);
        // D shows the text of Derived and not of Plain: an entry's own value wins over the one
        // from its prototype.
        EXPECT_EQ(label->GetText(), c.text);
        ASSERT_NE(label->GetInfo(), nullptr);
        EXPECT_NE(label->GetInfo()->GetPrototype(), nullptr);
        if (c.inherited != nullptr) {
            // A to D list no children themselves, so the inherited one is the only one.
            ASSERT_EQ(label->GetChildren().Size(), 1u);
            EXPECT_EQ(label->GetChildren()[0]->GetName(), c.inherited);
            EXPECT_TRUE(label->GetChildren()[0]->IsFromPrototype());
        } else {
            EXPECT_TRUE(label->GetChildren().IsEmpty());
        }
    }
    // A neighbour that stands later in the file must not be reported as missing on the way. The
    // streamed text is evaluated only when the check fails, so index 0 is not read from an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

// A prototype that is nowhere, named twice deep inside an info: one log line
// naming it, and each view is built from its own values alone.
TEST_F(OZViewMgrTest, AMissingDeepPrototypeIsLoggedOnceAndItsViewsBuildWithoutIt)
{
    PutFile("Info/Views/Lost.json", R"({"Lost": {"Class": "OZView",
        "Children": [{"Key": "Panel", "Class": "OZView", "Children": [
            {"Key": "Label", "Class": "OZLabel", "Text": "Own", "InstanceOf": "NoSuchPrototype"},
            {"Key": "Plain", "Class": "OZView", "InstanceOf": "NoSuchPrototype"}]}]}})");
    oztest::LogCapture log;
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Lost"));
    ASSERT_NE(view, nullptr);
    OZView* panel = view->FindChildByName("Panel");
    ASSERT_NE(panel, nullptr);
    // Neither view is dropped, since each names its own Class and does not depend on the prototype
    // for it.
    ASSERT_EQ(panel->GetChildren().Size(), 2u);
    OZLabel* label = dynamic_cast<OZLabel*>(panel->FindChildByName("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Own");
    EXPECT_EQ(label->GetInfo()->GetPrototype(), nullptr);
    // Counts only the lines with the prototype's name, so other messages would not fail this test.
    int lines = 0;
    for (const std::string& line : log.Lines()) {
        lines += line.find("NoSuchPrototype") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

// A neighbour filed ahead of its turn whose own child names it again is a cycle:
// logged, and it is built without nesting itself.
TEST_F(OZViewMgrTest, ANeighbourNamingItselfFromInsideIsACycle)
{
    // Use needs Loop before its turn in the file, and Inner then asks for Loop while Loop is still
    // being worked on.
    PutFile("Info/Views/Host.json", R"({"Host": {"Class": "OZView",
        "Children": [{"Key": "Use", "InstanceOf": "Loop"}]},
        "Loop": {"Class": "OZView", "Children": [{"Key": "Inner", "Class": "OZView", "InstanceOf": "Loop"}]}})");
    oztest::LogCapture log;
    std::unique_ptr<OZView> view(mpViewMgr->CreateView("Host"));
    ASSERT_NE(view, nullptr);
    OZView* use = view->FindChildByName("Use");
    ASSERT_NE(use, nullptr);
    // Use takes Inner over from Loop, while Inner gets nothing from Loop, so the nesting ends
    // after one level.
    ASSERT_EQ(use->GetChildren().Size(), 1u);
    EXPECT_EQ(use->GetChildren()[0]->GetName(), "Inner");
    EXPECT_TRUE(use->GetChildren()[0]->GetChildren().IsEmpty());
    EXPECT_TRUE(log.Contains("leads back to itself"));
}

TEST_F(OZViewMgrTest, NamesThatLeaveTheViewsFolderAreRefused)
{
    oztest::LogCapture log;
    // The file and both keys exist, and from Info/Views the name ../Secret would lead to them, so
    // a null result comes from the refusal of the name and not from a missing entry.
    PutFile("Info/Secret.json", R"({"../Secret": {"Class": "OZView"}, "Secret": {"Class": "OZView"}})");
    EXPECT_EQ(mpViewMgr->FindViewInfo("../Secret"), nullptr);
    EXPECT_EQ(mpViewMgr->FindViewInfo("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains("names no file"));
}

TEST_F(OZViewMgrTest, NewInfosStartAsTheEditingToolsExpect)
{
    std::unique_ptr<OZViewInfo> info(OZViewInfo::Create());
    // With null in place of values, the info fills in the defaults checked below.
    info->SetValues(nullptr);
    OZString className;
    ASSERT_TRUE(info->GetValue(className, OZInfoKey::Class()));
    EXPECT_EQ(className, "OZView");
    EXPECT_EQ(FrameOf(info.get()), OZRect(250, 200, 480, 320));
    // The caller owns the new dictionary; the info does not list it as a child by itself.
    std::unique_ptr<OZValueDictionary> child(info->NewChildValues());
    ASSERT_NE(child->Get("LayoutParentSize", nullptr), nullptr);
    const OZValue* size = child->Get("LayoutParentSize", nullptr);
    // Equal to the width and height of the new info's own frame above, so a new child is drawn for
    // the parent it is made in. The cast is not checked at run time and must match the stored
    // type.
    EXPECT_EQ(*static_cast<const OZSize*>(size->GetObject()), OZSize(480, 320));
    EXPECT_EQ(*child->Get("Key", nullptr)->GetString(), "View");
}

} // namespace
