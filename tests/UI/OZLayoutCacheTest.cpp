/*
 * Checks how layout files become records of frames, parent sizes and resize flags, and how those
 * records place a tree of views. Each test writes its JSON with PutFile before a cache acquires it
 * by name. Acquire and Release count the users of an entry, but an entry stays loaded at a count
 * of zero until Purge. The last test goes the whole way: a view takes a layout name, and the views
 * below it get their frames by matching their own names.
 */
#include "Code/UI/OZLayoutCache.h"

#include "Code/UI/OZView.h"
#include "tests/UI/OZUITestSupport.h"

namespace {

using oztest::UITest;

class OZLayoutCacheTest : public UITest {
protected:
    // The style manager's cache, the same one that ApplyLayoutName uses, so counts read here
    // include those held by views.
    OZLayoutCache& Cache() { return *mpStyleMgr->GetLayoutCache(); }
};

const char* kScreenLayout = R"({
    "Title": {"frame": {"x": 10, "y": 20, "w": 300, "h": 40}, "parentSize": {"w": 480, "h": 320}, "resizeFlags": 2},
    "Odd": {"frame": {"x": 10.7, "y": -3.9, "w": 1, "h": 2}, "resizeFlags": 0}
})";

TEST_F(OZLayoutCacheTest, RecordsAreScaledByTwiceTheContentScale)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        gPlatformSettings.mContentScale = scale;
        // A cache of its own for each scale: entries outlive their release, so a shared one would
        // hand back the records made for the previous scale.
        OZLayoutCache cache;
        PutFile("UI/Layout/Screen.json", kScreenLayout);
        OZLayoutCacheInfo* entry = cache.Acquire("Screen");
        ASSERT_NE(entry, nullptr);
        const OZViewLayoutData* title = entry->GetRecords()->Get("Title", nullptr);
        ASSERT_NE(title, nullptr);
        // At scale 1 the title's x of 10 becomes 20 and its width of 300 becomes 600; at scale 2
        // they become 40 and 1200.
        const float f = 2.0f * scale;
        EXPECT_EQ(title->mFrame, OZRect(10 * f, 20 * f, 300 * f, 40 * f));
        EXPECT_EQ(title->mParentSize, OZSize(480 * f, 320 * f));
        EXPECT_EQ(title->mResizeFlags, 2u);
        // Fractions are cut toward zero before scaling; no "parentSize" is (0, 0).
        const OZViewLayoutData* odd = entry->GetRecords()->Get("Odd", nullptr);
        ASSERT_NE(odd, nullptr);
        // 10.7 is cut to 10 and then doubled to 20 at scale 1; scaling first would give 21.4.
        // Likewise -3.9 becomes -3, not -4.
        EXPECT_EQ(odd->mFrame, OZRect(10 * f, -3 * f, 1 * f, 2 * f));
        EXPECT_EQ(odd->mParentSize, OZSize(0, 0));
        cache.Release(entry);
    }
}

TEST_F(OZLayoutCacheTest, EntriesStayLoadedWhenTheirCountFallsToZero)
{
    PutFile("UI/Layout/Screen.json", kScreenLayout);
    OZLayoutCacheInfo* first = Cache().Acquire("Screen");
    // The name with its extension leads to the same entry, so this is its second user.
    OZLayoutCacheInfo* second = Cache().Acquire("Screen.json");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2);
    Cache().Release("Screen");
    Cache().Release("Screen");
    EXPECT_EQ(first->GetRefCount(), 0);
    EXPECT_EQ(Cache().Find("Screen"), first);
    Cache().Purge();
    // The purge ends the life of the entry, so first must not be read from here on.
    EXPECT_EQ(Cache().Find("Screen"), nullptr);
    // A file that does not exist gives null, unlike a malformed one, which still gives an entry.
    EXPECT_EQ(Cache().Acquire("NoSuchLayout"), nullptr);
}

TEST_F(OZLayoutCacheTest, MalformedFilesReadAsZerosWithALogLine)
{
    struct Case {
        const char* name;
        const char* text;
        size_t records;
    };
    // The number is the records expected. A member that is no object still makes a record of
    // zeros, while a file that is an array or does not parse makes none.
    const Case cases[] = {
        {"Words", R"({"A": {"frame": {"x": "ten", "y": [1], "w": true, "h": 2}, "resizeFlags": -4}})", 1},
        {"Huge", R"({"A": {"frame": {"x": 1e40, "y": 5000000000, "w": 4, "h": 2}}})", 1},
        {"NotObjects", R"({"A": 5, "B": {"frame": 7, "parentSize": "big"}})", 2},
        {"Array", R"([1, 2, 3])", 0},
        {"Broken", R"({"A": {"frame": )", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so the line counts below belong to one file.
        oztest::LogCapture log;
        PutFile(std::string("UI/Layout/") + c.name + ".json", c.text);
        OZLayoutCacheInfo* entry = Cache().Acquire(c.name);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->GetRecords(), nullptr);
        EXPECT_EQ(entry->GetRecords()->Size(), c.records);
        for (const auto& record : *entry->GetRecords()) {
            EXPECT_EQ(record.second->mFrame.x, 0.0f);
            EXPECT_EQ(record.second->mResizeFlags, 0u);
        }
        // One line of ours (the file manager may add its own for text that does not parse).
        EXPECT_GE(log.Lines().size(), 1u);
        EXPECT_LE(log.Lines().size(), 2u);
        EXPECT_TRUE(log.Contains(std::string("layout file ") + c.name));
        Cache().Release(entry);
    }
    // A well-formed value next to bad ones is kept.
    PutFile("UI/Layout/Mixed.json", R"({"A": {"frame": {"x": "ten", "y": 3, "w": 4, "h": 5}}})");
    oztest::LogCapture log;
    OZLayoutCacheInfo* mixed = Cache().Acquire("Mixed");
    ASSERT_NE(mixed, nullptr);
    // Only x is bad and reads as 0; the others are doubled as usual: 3, 4 and 5 become 6, 8 and
    // 10.
    EXPECT_EQ(mixed->GetRecords()->Get("A", nullptr)->mFrame, OZRect(0, 6, 8, 10));
}

TEST_F(OZLayoutCacheTest, ALayoutNameLaysOutTheWholeTreeByViewNames)
{
    PutFile("UI/Layout/Screen.json", R"({
        "Title": {"frame": {"x": 10, "y": 20, "w": 300, "h": 40}, "parentSize": {"w": 480, "h": 320},
                  "resizeFlags": 2},
        "Flat": {"frame": {"x": 5, "y": 5, "w": 10, "h": 10}, "parentSize": {"w": 20, "h": 20}, "resizeFlags": 0}
    })");
    OZView* root = Keep(new OZView(OZRect(0, 0, 1920, 1280)));
    OZView* panel = new OZView(OZRect::Unit);
    OZView* title = new OZView(OZRect(1, 1, 1, 1));
    title->SetName("Title");
    OZView* flat = new OZView(OZRect(0.5f, 0.5f, 0.5f, 0.5f));
    flat->SetName("Flat");
    OZView* stranger = new OZView(OZRect(3, 4, 5, 6));
    stranger->SetName("Stranger");
    panel->AddChild(title);
    panel->AddChild(flat);
    panel->AddChild(stranger);
    root->AddChild(panel);
    // Given before the tree is attached; the frames are checked only after Attach.
    panel->ApplyLayoutName("Screen");
    root->Attach();
    // Drawn as (20, 40, 600, 80) for 960 x 640: the width follows a 1920-wide parent.
    EXPECT_EQ(title->GetFrame(), OZRect(20, 40, 1560, 80));
    EXPECT_EQ(title->GetAutoResizeMask(), 2);
    // Mask 0 keeps the layout frame (rounded), whatever the fractions of the frame.
    EXPECT_EQ(flat->GetFrame(), OZRect(10, 10, 20, 20));
    // A view the file does not name keeps its frame.
    EXPECT_EQ(stranger->GetFrame(), OZRect(3, 4, 5, 6));
    // Only the panel holds the entry; Find itself adds nothing to the count.
    EXPECT_EQ(Cache().Find("Screen")->GetRefCount(), 1);

    // A name without a file leaves the layout as it was.
    panel->ApplyLayoutName("NoSuchLayout");
    // The old entry is released even though the new name finds no file.
    EXPECT_EQ(Cache().Find("Screen")->GetRefCount(), 0);
    root->Detach();
    // Attaching again must not fall back to the frame the title was created with.
    root->Attach();
    EXPECT_EQ(title->GetFrame(), OZRect(20, 40, 1560, 80));
}

} // namespace
