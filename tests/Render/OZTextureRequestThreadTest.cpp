/*
 * Loads images through worker-thread jobs and checks what reaches the listener on the thread that
 * polls for finished work. A test writes PNG files into a temporary search path, queues jobs that
 * carry a listener, and calls ProcessCompletedJobs itself, so completion happens at a known point
 * of the test. The listener files what it saw in the fixture's vectors, and the test compares
 * those afterwards. A texture outlives its job only if the listener retains it, and the test then
 * has to release it.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZWorkerThread.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Render/OZTextureCacheInfo.h"
#include "Code/Render/OZTextureRequest.h"

#include "tests/Render/OZImageTestSupport.h"

#include <chrono>
#include <thread>

namespace {

// Pixel jobs decode on the worker and finish on this (the main) thread. No GL
// here: the textures they make have an entry with a size but no GL name.
class OZTextureRequestThreadTest : public oztest::ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        mOldRenderer = gpRenderer;
        // Null for the length of a test, so that a renderer left in the global by other tests is
        // not used here; TearDown puts it back.
        gpRenderer = nullptr;
        mFileMgr.AddSearchPath(mTemp / "Data/");
        mOldCache = gpTextureCache;
        mpCache.reset(new OZTextureCache());
        gpTextureCache = mpCache.get();
    }
    void TearDown() override
    {
        // The worker goes first, while the cache and gpTextureCache are still valid for whatever
        // it holds. The old globals return only after both are gone.
        mpWorker.reset();
        mpCache.reset();
        gpTextureCache = mOldCache;
        gpRenderer = mOldRenderer;
        ImageTest::TearDown();
    }

    // Runs the worker until `count` jobs have completed on this thread.
    void RunJobs(unsigned count)
    {
        // The bound of 30000 rounds with a 2 ms sleep makes a job that never completes fail the
        // test after a minute or more instead of hanging it.
        for (int i = 0; i < 30000 && mCompleted < count; ++i) {
            mpWorker->ProcessCompletedJobs();
            if (mCompleted < count) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // A failed ASSERT leaves only this helper and the test body goes on, so a test must check
        // the vectors' sizes before it indexes them.
        ASSERT_EQ(mCompleted, count);
    }

    OZCallback* Listen()
    {
        return new OZTypedCallback<OZTextureRequestThreadTest>(this, &OZTextureRequestThreadTest::OnLoaded);
    }

public:
    void OnLoaded(const OZCallbackData* data)
    {
        // Counted before anything else, so a job without a texture counts as well. mNames and
        // mSeen get an entry for each job, null textures included, but mSizes and mUVs only for
        // jobs with a texture; their indices agree only while no job fails.
        ++mCompleted;
        // The cast holds because Listen's callbacks are given to pixel data jobs and to no other
        // sender.
        const OZTexturePixelDataLoadRequest* job = static_cast<const OZTexturePixelDataLoadRequest*>(data->mpSender);
        EXPECT_EQ(std::this_thread::get_id(), mMainThread);
        mNames.push_back(job->GetName());
        OZTexture* texture = job->GetTexture();
        mSeen.push_back(texture);
        if (texture != nullptr) {
            mSizes.push_back(OZSize(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())));
            mUVs.push_back(texture->GetUVRect());
            if (mRetain) {
                // Without this count the pointer in mSeen would be good for nothing but comparison
                // once the job is gone.
                texture->Retain();
                mKept.push_back(texture);
            }
        }
    }

protected:
    OZRenderer* mOldRenderer = nullptr;
    OZTextureCache* mOldCache = nullptr;
    std::unique_ptr<OZTextureCache> mpCache;
    std::unique_ptr<OZWorkerThread> mpWorker{new OZWorkerThread()};
    // Taken when the fixture is constructed, which gtest does on the thread that runs the test
    // body.
    std::thread::id mMainThread = std::this_thread::get_id();
    unsigned mCompleted = 0;
    bool mRetain = true;
    std::vector<OZString> mNames;
    std::vector<OZTexture*> mSeen;
    std::vector<OZTexture*> mKept;
    std::vector<OZSize> mSizes;
    std::vector<OZRect> mUVs;
};

TEST_F(OZTextureRequestThreadTest, AJobDecodesOnTheWorkerAndMakesItsTextureOnCompletion)
{
    std::vector<unsigned char> raw(100 * 50 * 4, 200);
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Images/Banner.png", EncodePNG(raw, 100, 50, LCT_RGBA)));
    oztest::LogCapture log;
    auto* job = new OZTexturePixelDataLoadRequest("Banner", Listen());
    EXPECT_TRUE(job->GetCompleteAlone());
    EXPECT_TRUE(job->GetPath().EndsWith("Images/Banner.png"));
    mpWorker->AddJob(job);
    RunJobs(1);
    ASSERT_EQ(mKept.size(), 1u);
    // Sides are padded up to powers of two: 100 x 50 becomes 128 x 64. The UV rectangle covers the
    // image alone, and 100 / 128 and 50 / 64 are both 0.78125.
    EXPECT_EQ(mSizes[0], OZSize(128.0f, 64.0f));
    EXPECT_EQ(mUVs[0], OZRect(0.0f, 0.0f, 0.78125f, 0.78125f));
    EXPECT_EQ(mKept[0]->GetName(), "Banner");
    EXPECT_FALSE(mKept[0]->mFromCache);
    // The job is gone; the listener's count keeps the texture.
    EXPECT_EQ(mKept[0]->GetRefCount(), 1);
    mKept[0]->Release();
    // The worker never wrote the decoded-pixel cache.
    OZArray<OZString> cached;
    mFileMgr.ListFiles(cached, mpCache->FindImageDecoder("png")->GetCacheFolder(), false);
    EXPECT_TRUE(cached.IsEmpty());
}

TEST_F(OZTextureRequestThreadTest, MissingAndUnreadableImagesCompleteWithoutTexture)
{
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Images/Broken.png", "not a png"));
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Textures/Tiles.pvr",
                                  oztest::ReadFile(oztest::ImageFixture("rgba8888_18.pvr"))));
    oztest::LogCapture log;
    // Three ways to fail: no file at all, a PNG that does not decode, and a name that exists only
    // as a PVR file, from which a pixel job makes no texture.
    for (const char* name : {"Nowhere", "Broken", "Tiles"}) {
        mpWorker->AddJob(new OZTexturePixelDataLoadRequest(name, Listen()));
    }
    RunJobs(3);
    EXPECT_EQ(mSeen, (std::vector<OZTexture*>{nullptr, nullptr, nullptr}));
    EXPECT_EQ(mNames, (std::vector<OZString>{"Nowhere", "Broken", "Tiles"}));
}

TEST_F(OZTextureRequestThreadTest, JobsCompleteInFramesOfTheirOwn)
{
    oztest::LogCapture log;
    std::vector<unsigned char> raw(8 * 8 * 4, 90);
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(
            oztest::WriteFile(mTemp / ("Data/Images/" + std::string(name) + ".png"), EncodePNG(raw, 8, 8, LCT_RGBA)));
        mpWorker->AddJob(new OZTexturePixelDataLoadRequest(name, Listen()));
    }
    // Waits without processing, so that all three jobs are done before the first call below.
    // Otherwise one completion a frame could simply mean that the jobs finished decoding one at a
    // time.
    for (int i = 0; i < 30000 && mpWorker->GetDoneCount() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(mpWorker->GetDoneCount(), 3u);
    for (unsigned frame = 1; frame <= 3; ++frame) {
        mpWorker->ProcessCompletedJobs();
        EXPECT_EQ(mCompleted, frame);
    }
    for (OZTexture* texture : mKept) {
        texture->Release();
    }
}

TEST_F(OZTextureRequestThreadTest, ACancelledJobNeverCompletes)
{
    std::vector<unsigned char> raw(8 * 8 * 4, 90);
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Images/A.png", EncodePNG(raw, 8, 8, LCT_RGBA)));
    auto* job = new OZTexturePixelDataLoadRequest("A", Listen());
    mpWorker->AddJob(job);
    // The job has to be decoded before it is cancelled, so that the test covers the late case:
    // work done, completion still to come. The pointer is good until the job is processed.
    for (int i = 0; i < 30000 && mpWorker->GetDoneCount() < 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    job->Cancel();
    mpWorker->ProcessCompletedJobs();
    EXPECT_EQ(mCompleted, 0u);
    // The cancelled job has left the done list although its listener was not called.
    EXPECT_EQ(mpWorker->GetDoneCount(), 0u);
}

} // namespace
