// The image request view: images decoded on the worker thread reach the view's
// child on the main thread; a detach cancels the request.

#include "Code/UI/OZImageRequestView.h"

#include "Code/Core/OZWorkerThread.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZImageView.h"
#include "tests/UI/OZUITestSupport.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

using oztest::UITest;

class OZImageRequestViewThreadTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        PutPng("Images/Photo.png", 16, 8, oztest::Rgba(10, 20, 30));
        PutPng("Images/Other.png", 4, 4, oztest::Rgba(1, 2, 3));
        mpWorker.reset(new OZWorkerThread());
        mpOldWorker = gpWorkerThread;
        gpWorkerThread = mpWorker.get();
        mpRoot = MakeRoot();
    }
    void TearDown() override
    {
        mViews.clear();
        mpWorker.reset();
        gpWorkerThread = mpOldWorker;
        UITest::TearDown();
    }
    /// Completes the worker's jobs on this thread until the test holds or time runs out.
    template <typename Condition> bool RunUntil(Condition condition)
    {
        for (int i = 0; i < 5000; ++i) {
            mpWorker->ProcessCompletedJobs();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    /// Waits until the worker has nothing left, completing what it finished.
    void Drain()
    {
        RunUntil([this] { return !mpWorker->IsWorking() && mpWorker->GetDoneCount() == 0; });
        mpWorker->ProcessCompletedJobs();
    }

    std::unique_ptr<OZWorkerThread> mpWorker;
    OZWorkerThread* mpOldWorker = nullptr;
    OZView* mpRoot = nullptr;
};

TEST_F(OZImageRequestViewThreadTest, TheDecodedImageReachesTheChild)
{
    OZImageRequestView* view = new OZImageRequestView(OZRect(0, 0, 16, 8), "Photo");
    EXPECT_FALSE(view->IsPending());
    mpRoot->AddChild(view);
    EXPECT_TRUE(view->IsPending());
    ASSERT_TRUE(RunUntil([view] { return !view->IsPending(); }));
    ASSERT_NE(view->GetImageView()->GetTexture(), nullptr);
    EXPECT_EQ(view->GetImageView()->GetTexture()->GetWidth(), 16u);
    // Attached again with its image: no request is pending, so it asks again.
    view->Detach();
    view->Attach();
    EXPECT_TRUE(view->IsPending());
    Drain();
}

TEST_F(OZImageRequestViewThreadTest, ADetachBeforeTheImageArrivesCancelsTheRequest)
{
    OZImageRequestView* view = new OZImageRequestView(OZRect(0, 0, 16, 8), "Photo");
    mpRoot->AddChild(view);
    ASSERT_TRUE(view->IsPending());
    view->Detach();
    EXPECT_FALSE(view->IsPending());
    Drain();
    // The cancelled job never reached the child.
    EXPECT_EQ(view->GetImageView()->GetTexture(), nullptr);
    // Re-attached, it asks again and gets its image.
    view->Attach();
    ASSERT_TRUE(RunUntil([view] { return !view->IsPending(); }));
    EXPECT_NE(view->GetImageView()->GetTexture(), nullptr);
}

TEST_F(OZImageRequestViewThreadTest, ANewNameDropsTheOldRequestAndAsksForTheNewImage)
{
    OZImageRequestView* view = new OZImageRequestView(OZRect(0, 0, 16, 8), "Photo");
    mpRoot->AddChild(view);
    view->SetImageName("Other");
    ASSERT_TRUE(view->IsPending());
    ASSERT_TRUE(RunUntil([view] { return !view->IsPending(); }));
    Drain();
    ASSERT_NE(view->GetImageView()->GetTexture(), nullptr);
    EXPECT_EQ(view->GetImageView()->GetTexture()->GetWidth(), 4u);
}

TEST_F(OZImageRequestViewThreadTest, AViewDeletedWithARequestInFlightIsNeverReached)
{
    for (int i = 0; i < 8; ++i) {
        OZImageRequestView* view = new OZImageRequestView(OZRect(0, 0, 16, 8), "Photo");
        mpRoot->AddChild(view);
        delete view;
    }
    Drain();
    EXPECT_TRUE(mpRoot->GetChildren().IsEmpty());
}

TEST_F(OZImageRequestViewThreadTest, AViewLeftAfterTheWorkerHasGoneTouchesNoDeletedRequest)
{
    // The game's shutdown: the worker goes first and deletes its jobs, the
    // views with requests in flight are detached afterwards.
    OZImageRequestView* view = new OZImageRequestView(OZRect(0, 0, 16, 8), "Photo");
    mpRoot->AddChild(view);
    ASSERT_TRUE(view->IsPending());
    gpWorkerThread = nullptr;
    mpWorker.reset();
    view->Detach();
    EXPECT_FALSE(view->IsPending());
    delete view;
}

} // namespace
