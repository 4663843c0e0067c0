/*
 * Drives an OZPlatformCloudMgr against an OZFakeCloudStorage, whose pending requests complete
 * through Poll, so a test can look at the manager before, between and after the steps of a load or
 * save. The usual path is to put documents or failure flags into the storage, start a request, and
 * call Settle. Record appends every outcome to mResults, which lets a test check the result and
 * also that it was reported once. Two tests build their own manager, one to get a fresh storage
 * per case and one to end the manager's life early.
 */
#include "Code/System/OZPlatformCloudMgr.h"

#include "Code/System/OZCloudDoc.h"
#include "Code/System/OZFakeCloudStorage.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

OZArray<unsigned char> Bytes(const std::string& text)
{
    OZArray<unsigned char> bytes;
    bytes.Items().assign(text.begin(), text.end());
    return bytes;
}

// mStorage is declared before mMgr because the manager's initializer takes its address.
// Destruction runs in reverse, so the manager goes while the storage still exists.
class PlatformCloudMgrTest : public ::testing::Test {
protected:
    /// Runs completions until the storage has none left.
    void Settle()
    {
        // One completion can start the next request, as when a query is followed by a create, so a
        // single pass may not be enough. The limit of 20 ends a chain that keeps making requests,
        // and the assertion then fails instead of the test hanging.
        for (int i = 0; i < 20 && mStorage.PendingCount() > 0; ++i) {
            mStorage.Poll();
        }
        ASSERT_EQ(mStorage.PendingCount(), 0u);
    }

    OZPlatformCloudMgr::Finished Record()
    {
        return [this](bool success) { mResults.push_back(success); };
    }

    OZFakeCloudStorage mStorage;
    OZPlatformCloudMgr mMgr{&mStorage};
    std::vector<bool> mResults;
    oztest::LogCapture mLog;
};

} // namespace

TEST_F(PlatformCloudMgrTest, NoAccountFailsOnceWithoutAQuery)
{
    mStorage.mSignedIn = false;
    mMgr.LoadDocumentNamed("Player", Record());
    // Checked before any Poll: the failure is reported inside the call itself. The same check
    // after Settle shows that no second report follows.
    EXPECT_EQ(mResults, std::vector<bool>({false}));
    Settle();
    EXPECT_EQ(mResults, std::vector<bool>({false}));
    EXPECT_EQ(mStorage.mQueries, 0);
    EXPECT_EQ(mStorage.mContainerRequests, 0);
    EXPECT_EQ(mMgr.GetDoc(), nullptr);
}

TEST_F(PlatformCloudMgrTest, MissingDocumentIsCreatedEmptyAndOpened)
{
    mMgr.LoadDocumentNamed("Player", Record());
    EXPECT_TRUE(mResults.empty());
    Settle();
    EXPECT_EQ(mResults, std::vector<bool>({true}));
    ASSERT_NE(mMgr.GetDoc(), nullptr);
    EXPECT_EQ(mMgr.GetDoc()->GetPath(), mStorage.DocumentPath("Player"));
    // A created document holds zero bytes, so HasData is false although the document is open.
    EXPECT_FALSE(mMgr.GetDoc()->HasData());
    EXPECT_EQ(mStorage.mQueries, 1);
    EXPECT_EQ(mStorage.mCreates, 1);
    ASSERT_TRUE(mStorage.mDocuments.Contains(mStorage.DocumentPath("Player")));
    EXPECT_TRUE(mStorage.mDocuments.Get(mStorage.DocumentPath("Player")).IsEmpty());
}

TEST_F(PlatformCloudMgrTest, ExistingDocumentIsOpenedWithItsBytes)
{
    mStorage.mDocuments.Set(mStorage.DocumentPath("Player"), Bytes("saved"));
    mMgr.LoadDocumentNamed("Player", Record());
    Settle();
    EXPECT_EQ(mResults, std::vector<bool>({true}));
    ASSERT_NE(mMgr.GetDoc(), nullptr);
    EXPECT_TRUE(mMgr.GetDoc()->HasData());
    EXPECT_EQ(mMgr.GetDoc()->GetData(), Bytes("saved"));
    EXPECT_EQ(mStorage.mCreates, 0);
    EXPECT_EQ(mMgr.GetDocName(), "Player");
}

TEST_F(PlatformCloudMgrTest, EveryFailingStepFailsOnceAndLeavesNoDocument)
{
    struct Case {
        const char* what;
        bool existing;
        // A pointer to member names the flag to raise, so one loop body serves both the stored and
        // the missing document.
        bool OZFakeCloudStorage::*fail;
    };
    const Case cases[] = {
        {"query", true, &OZFakeCloudStorage::mFailQuery},
        {"query of a missing document", false, &OZFakeCloudStorage::mFailQuery},
        {"open of an existing document", true, &OZFakeCloudStorage::mFailOpen},
        {"create", false, &OZFakeCloudStorage::mFailCreate},
        {"open after the create", false, &OZFakeCloudStorage::mFailOpen},
    };
    for (const Case& item : cases) {
        // A new storage per case keeps a raised flag or stored bytes from reaching the next case.
        OZFakeCloudStorage storage;
        OZArray<unsigned char> stored = Bytes("backup");
        if (item.existing) {
            storage.mDocuments.Set(storage.DocumentPath("Player"), stored);
        }
        storage.*(item.fail) = true;
        OZPlatformCloudMgr mgr(&storage);
        std::vector<bool> results;
        mgr.LoadDocumentNamed("Player", [&results](bool ok) { results.push_back(ok); });
        for (int i = 0; i < 20; ++i) {
            storage.Poll();
        }
        EXPECT_EQ(results, std::vector<bool>({false})) << item.what;
        EXPECT_EQ(mgr.GetDoc(), nullptr) << item.what;
        // A failed query must not pass for a missing document, because creating an empty one would
        // then replace the stored backup.
        if (item.existing) {
            EXPECT_EQ(storage.mDocuments.Get(storage.DocumentPath("Player")), stored) << item.what;
            EXPECT_EQ(storage.mCreates, 0) << item.what;
        }
    }
}

TEST_F(PlatformCloudMgrTest, SeveralCopiesNeverGetReplacedByAnEmptyOne)
{
    mStorage.mDocuments.Set(mStorage.DocumentPath("Player"), Bytes("backup"));
    // The extra path gives the query a second match. The load then fails rather than creating a
    // document over the existing bytes.
    mStorage.mExtraResults.Append(mStorage.DocumentPath("Player 2"));
    mMgr.LoadDocumentNamed("Player", Record());
    Settle();
    EXPECT_EQ(mResults, std::vector<bool>({false}));
    EXPECT_EQ(mStorage.mDocuments.Get(mStorage.DocumentPath("Player")), Bytes("backup"));
}

TEST_F(PlatformCloudMgrTest, OpenDocumentStaysUntilTheNextIsReady)
{
    mStorage.mDocuments.Set(mStorage.DocumentPath("A"), Bytes("a"));
    mStorage.mDocuments.Set(mStorage.DocumentPath("B"), Bytes("b"));
    mMgr.LoadDocumentNamed("A", Record());
    Settle();
    OZCloudDoc* first = mMgr.GetDoc();
    ASSERT_NE(first, nullptr);
    mMgr.LoadDocumentNamed("B", Record());
    mStorage.Poll();
    // One Poll moves the load of B forward without finishing it, so A's document is still the one
    // given out.
    EXPECT_EQ(mMgr.GetDoc(), first);
    Settle();
    ASSERT_NE(mMgr.GetDoc(), nullptr);
    EXPECT_EQ(mMgr.GetDoc()->GetData(), Bytes("b"));
    EXPECT_EQ(mResults, std::vector<bool>({true, true}));
    mMgr.CloseDocument();
    EXPECT_EQ(mMgr.GetDoc(), nullptr);
}

TEST_F(PlatformCloudMgrTest, SaveKeepsTheOldBytesWhenTheStoreFails)
{
    mStorage.mDocuments.Set(mStorage.DocumentPath("Player"), Bytes("old"));
    mMgr.LoadDocumentNamed("Player", Record());
    Settle();
    mStorage.mFailOverwrite = true;
    mMgr.SaveDocument(Bytes("new"), Record());
    Settle();
    // The open document takes the new bytes once the store succeeds; until then it agrees with
    // what is stored.
    EXPECT_EQ(mMgr.GetDoc()->GetData(), Bytes("old"));
    EXPECT_EQ(mStorage.mDocuments.Get(mStorage.DocumentPath("Player")), Bytes("old"));
    mStorage.mFailOverwrite = false;
    mMgr.SaveDocument(Bytes("new"), Record());
    Settle();
    EXPECT_EQ(mMgr.GetDoc()->GetData(), Bytes("new"));
    EXPECT_EQ(mStorage.mDocuments.Get(mStorage.DocumentPath("Player")), Bytes("new"));
    EXPECT_EQ(mResults, std::vector<bool>({true, false, true}));

    mMgr.CloseDocument();
    mMgr.SaveDocument(Bytes("x"), Record());
    // The entry before this one was true, so a false at the back must come from this call,
    // reported without a Poll.
    EXPECT_EQ(mResults.back(), false);
}

TEST_F(PlatformCloudMgrTest, CompletionsAfterTheManagerIsGoneDoNothing)
{
    std::vector<bool> results;
    {
        OZPlatformCloudMgr mgr(&mStorage);
        mgr.LoadDocumentNamed("Player", [&results](bool ok) { results.push_back(ok); });
    }
    // The query is still pending when the manager is destroyed, so its completion arrives here and
    // must neither use the manager nor call the callback.
    Settle();
    EXPECT_TRUE(results.empty());
}
