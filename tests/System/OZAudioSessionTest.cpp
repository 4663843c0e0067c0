/*
 * Checks the state an audio session keeps and how it passes interruptions on. Category and
 * activation depend on whether sound is available, while an interruption goes to the observers in
 * the order they were added and also ends the active state when it begins. Each test has a session
 * of its own, so no state carries over.
 */
#include "Code/System/OZAudioSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Type = OZAudioSession::InterruptionType;

TEST(AudioSessionTest, ActivatesUnlessSoundIsUnavailable)
{
    OZAudioSession session;
    EXPECT_FALSE(session.IsActive());
    EXPECT_TRUE(session.SetCategory(OZAudioSession::Category::Ambient));
    EXPECT_TRUE(session.SetActive(true));
    EXPECT_TRUE(session.IsActive());

    session.SetAvailable(false);
    // Without sound, deactivating still succeeds, but activating and changing the category fail,
    // and the category stays at the last one accepted.
    EXPECT_TRUE(session.SetActive(false));
    EXPECT_FALSE(session.SetActive(true));
    EXPECT_FALSE(session.IsActive());
    EXPECT_FALSE(session.SetCategory(OZAudioSession::Category::SoloAmbient));
    EXPECT_EQ(session.GetCategory(), OZAudioSession::Category::Ambient);
}

TEST(AudioSessionTest, OtherAudioIsWhatTheHostSet)
{
    OZAudioSession session;
    EXPECT_FALSE(session.IsOtherAudioPlaying());
    session.SetOtherAudioPlaying(true);
    EXPECT_TRUE(session.IsOtherAudioPlaying());
    EXPECT_TRUE(session.GetSecondaryAudioShouldBeSilencedHint());
}

TEST(AudioSessionTest, InterruptionsReachEveryObserverInOrder)
{
    OZAudioSession session;
    session.SetActive(true);
    std::vector<int> calls;
    session.AddInterruptionObserver([&](Type type, unsigned options) {
        // Packs the observer and its arguments into one number. Began is 1 and gives 10 + 1 * 2 +
        // 0 = 12; Ended is 0 and, with the resume option of 1, gives 10 + 0 + 1 = 11. The second
        // observer gives 21 and 20.
        calls.push_back(10 + static_cast<int>(type) * 2 + static_cast<int>(options));
    });
    session.AddInterruptionObserver([&](Type type, unsigned) { calls.push_back(20 + static_cast<int>(type)); });
    session.PostInterruption(Type::Began, 0);
    EXPECT_FALSE(session.IsActive());
    session.PostInterruption(Type::Ended, OZAudioSession::kOptionShouldResume);
    EXPECT_EQ(calls, (std::vector<int>{12, 21, 11, 20}));
}

TEST(AudioSessionTest, ObserversMayRemoveThemselvesAndOthersWhileCalled)
{
    OZAudioSession session;
    std::vector<int> calls;
    // Both ids are declared before the observers because the first callback captures them by
    // reference and reads them only when called, after they have been assigned.
    int second = 0;
    int first = 0;
    first = session.AddInterruptionObserver([&](Type, unsigned) {
        calls.push_back(1);
        session.RemoveInterruptionObserver(first);
        session.RemoveInterruptionObserver(second);
    });
    second = session.AddInterruptionObserver([&](Type, unsigned) { calls.push_back(2); });
    session.AddInterruptionObserver([&](Type, unsigned) { calls.push_back(3); });
    session.PostInterruption(Type::Began, 0);
    session.PostInterruption(Type::Began, 0);
    // In the first round the first observer removes itself and the second before the second's
    // turn, so 1 and 3 are called; the next round reaches only 3. The walk over the observers has
    // to survive such removals.
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
    // An id that was never given out must be tolerated.
    session.RemoveInterruptionObserver(12345);
}

} // namespace
