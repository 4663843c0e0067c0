/*
 * Writes short JSON animation files, loads them by name as OZAnimation objects and checks the
 * channels, key data, extra information and log lines that come out. Load gives each text a name
 * of its own, and the animation's channels are copies whose keys belong to a cache entry shared by
 * every animation of that name. Tests that expect messages create their LogCapture before loading,
 * since the messages come from the load itself. The last test reads sample files from the test
 * data folder instead of files it wrote.
 */
#include "Code/Core/OZLog.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZValue.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimation.h"
#include "tests/Anim/OZAnimTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Animation files: channels and their keys, the "Frame" channel of the extra
// information, the cache sharing key data, and files that are damaged.

namespace {

using oztest::AnimFileTest;

// Relies on the base fixture for PutAnim and mCache, and adds loading from a text and flattening a
// channel's keys into vectors that compare in one step.
class OZAnimFileTest : public AnimFileTest {
protected:
    /// The animation of a file holding `json` under a fresh name.
    std::unique_ptr<OZAnimation> Load(const std::string& json)
    {
        // Animations are cached by name, so a reused name could answer with the keys of an earlier
        // text that is still loaded.
        const std::string name = "Test" + std::to_string(mCount++);
        PutAnim(name, json);
        return std::unique_ptr<OZAnimation>(new OZAnimation(name));
    }

    /// The key times of a channel, from its key data.
    static std::vector<float> KeyTimes(const OZAnimChannel& channel)
    {
        std::vector<float> times;
        // With a count of 0 the loop never asks for the key data, so a channel without any gives
        // an empty vector.
        for (int i = 0; i < channel.GetKeyCount(); ++i) {
            times.push_back(channel.GetKeyData()->GetKeyTime(i));
        }
        return times;
    }

    /// The float key values of a channel.
    static std::vector<float> KeyValues(const OZAnimChannel& channel)
    {
        std::vector<float> values;
        for (int i = 0; i < channel.GetKeyCount(); ++i) {
            // The stride of 1 treats each value as a key, so this suits float channels but not
            // vectors.
            values.push_back(channel.GetKeyData()->GetKey(i, 1)[0]);
        }
        return values;
    }

    // The test framework makes a new fixture object for each test, so the numbering starts at 0
    // again every time.
    int mCount = 0;
};

TEST_F(OZAnimFileTest, FrameBasedKeysLieOneFrameRateApartAndTheDurationIsTheLastKeyTime)
{
    // Inside "KeyData" the "FrameRate" is the time between keys in seconds, so 0.1 puts three keys
    // at 0, 0.1 and 0.2. In "ExtraInfo" the same word means frames per second.
    auto anim = Load(R"({"Channels": {"Alpha": {"KeyData": {"FrameRate": 0.1, "Values": [0, 10, 20]}}}})");
    OZAnimChannel* alpha = anim->GetChannel(Hash("Alpha"));
    ASSERT_NE(alpha, nullptr);
    // Without "Type" a channel is a float channel, starting at its first key.
    EXPECT_EQ(alpha->GetValueType(), OZAnimChannel::Float);
    // Null times mark the keys as frame-based; their times are computed from the index.
    EXPECT_EQ(alpha->GetKeyData()->mpTimes, nullptr);
    EXPECT_EQ(KeyTimes(*alpha), (std::vector<float>{0.0f, 0.1f, 0.2f}));
    EXPECT_FLOAT_EQ(alpha->GetDuration(), 0.2f);
    EXPECT_EQ(alpha->GetFloat(), 0.0f);
    // A copy of a cached channel does not own the shared keys.
    EXPECT_FALSE(alpha->OwnsKeyData());
}

TEST_F(OZAnimFileTest, DurationsOfOneKeyEmptyTimesAndTimedKeys)
{
    struct Case {
        const char* keyData;
        int keys;
        float duration;
    };
    // An empty "Times" array still makes the keys timed and leaves none of them usable, which
    // gives a duration of -1, whereas a null one counts as absent and falls back to the default
    // step. A single key has a duration of 0, which differs from having no keys.
    const Case cases[] = {
        {R"({"Values": [7]})", 1, 0.0f},
        {R"({"Times": [], "Values": [1, 2]})", 0, -1.0f},
        {R"({"Times": [0.5, 1.5], "Values": [1, 2]})", 2, 1.5f},
        {R"({"Times": null, "Values": [1, 2, 3]})", 3, 2 * OZAnimKeyData::kDefaultTimeStep},
        {R"({})", 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyData);
        auto anim = Load(std::string(R"({"Channels": {"X": {"KeyData": )") + c.keyData + "}}}");
        OZAnimChannel* x = anim->GetChannel(Hash("X"));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->GetKeyCount(), c.keys);
        EXPECT_FLOAT_EQ(x->GetDuration(), c.duration);
    }
}

TEST_F(OZAnimFileTest, ShortTimesArraysAndLeftoverValuesAreNeverReadPastTheirEnd)
{
    oztest::LogCapture log;
    // Three keys of values but two times: two keys; a stray fourth float of a
    // 2-vector channel is left out.
    auto anim = Load(R"({"Channels": {
        "A": {"KeyData": {"Times": [0, 1], "Values": [5, 6, 7]}},
        "B": {"Type": "Vector2", "KeyData": {"FrameRate": 0.5, "Values": [1, 2, 3, 4, 9]}}}})");
    OZAnimChannel* a = anim->GetChannel(Hash("A"));
    OZAnimChannel* b = anim->GetChannel(Hash("B"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(a->GetDuration(), 1.0f);
    // Past the end the channel holds 6, the last value that has a time; the 7 is never reached.
    a->SetTime(5.0f);
    EXPECT_EQ(a->GetFloat(), 6.0f);
    EXPECT_EQ(a->GetKeyIndex(), 1);
    // Going back in time evaluates again: halfway from 5 to 6.
    a->SetTime(0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat(), 5.5f);

    // Five floats make two whole pairs, so the keys lie at 0 and 0.5.
    EXPECT_EQ(b->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(b->GetDuration(), 0.5f);
    b->SetTime(1.0f);
    EXPECT_EQ(b->GetVector2(), OZVector2(3, 4));
    EXPECT_TRUE(log.Contains("2 times for 3 keys"));
    EXPECT_TRUE(log.Contains("5 values"));
}

TEST_F(OZAnimFileTest, ChannelsWithoutKeysAreAcceptedAndDoNothing)
{
    oztest::LogCapture log;
    auto anim = Load(R"({"Channels": {
        "NoKeyData": {"Type": "Vector3"},
        "NoValues": {"KeyData": {"Times": [0, 1]}},
        "Empty": {"KeyData": {"Values": []}},
        "Strange": {"Type": "Colour", "KeyData": {"Values": [1, 2]}},
        "Number": {"KeyData": 5}}})");
    // All five stay in the animation, so looking up a channel by name still works when its keys
    // are unusable.
    EXPECT_EQ(anim->GetChannels().Size(), 5u);
    for (const char* name : {"NoKeyData", "NoValues", "Empty", "Strange", "Number"}) {
        SCOPED_TRACE(name);
        OZAnimChannel* channel = anim->GetChannel(Hash(name));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetKeyCount(), 0);
        channel->SetTime(0.5f);
        EXPECT_EQ(channel->GetKeyIndex(), 0);
        EXPECT_EQ(channel->GetTime(), 0.5f);
    }
    // With an unknown type there is no value to point at, while "NoKeyData" has a known type and
    // so keeps a zero vector.
    EXPECT_EQ(anim->GetChannel(Hash("Strange"))->GetValuePointer(), nullptr);
    EXPECT_EQ(anim->GetChannel(Hash("NoKeyData"))->GetVector3(), OZVector3());
    // With every channel at its end already, the first update finishes it.
    EXPECT_EQ(anim->Update(0.25f), 0.0f);
    EXPECT_TRUE(log.Contains("no \"KeyData\""));
    EXPECT_TRUE(log.Contains("unknown type"));
    EXPECT_TRUE(log.Contains("\"KeyData\" that is not an object"));
}

TEST_F(OZAnimFileTest, FrameRangesAndUVFramesMakeTheFrameChannel)
{
    struct Case {
        const char* extraInfo;
        std::vector<float> times;
        std::vector<float> values;
        float duration;
    };
    const float step = OZAnimKeyData::kDefaultTimeStep;
    // A frame range gives one key per frame with both ends included: 2 to 5 at 12 frames per
    // second is four keys lasting 3/12 = 0.25 s. A range of one frame repeats its key so that it
    // lasts one step, and a reversed range leaves a channel without keys. UV frames give only a
    // first and a last key, and their duration counts every frame: two frames at rate 4 last 2/4 =
    // 0.5 s.
    const Case cases[] = {
        {R"({"FrameRange": [2, 5], "FrameRate": 12})", {0, 1 / 12.0f, 2 / 12.0f, 3 / 12.0f}, {2, 3, 4, 5}, 0.25f},
        {R"({"FrameRange": [3, 3]})", {0, step}, {3, 3}, step},
        {R"({"FrameRange": [5, 2]})", {}, {}, -1.0f},
        {R"({"UVFrames": [[0, 0, 1, 1], [0, 0, 1, 1], [0, 0, 1, 1], [0, 0, 1, 1]]})", {0, 0.2f}, {0, 3}, 0.2f},
        {R"({"UVFrames": [[0, 0, 1, 1], [0, 0, 1, 1]], "FrameRate": 4})", {0, 0.5f}, {0, 1}, 0.5f},
        // Only "FrameRange" makes the channel when both are there.
        {R"({"FrameRange": [0, 1], "UVFrames": [[0, 0, 1, 1], [0, 0, 1, 1], [0, 0, 1, 1]]})", {0, step}, {0, 1}, step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraInfo);
        auto anim = Load(std::string(R"({"ExtraInfo": )") + c.extraInfo + "}");
        OZAnimChannel* frame = anim->GetChannel(Hash("Frame"));
        ASSERT_NE(frame, nullptr);
        const std::vector<float> times = KeyTimes(*frame);
        // Stops the test on a mismatch, as the loop below indexes both vectors with one counter.
        ASSERT_EQ(times.size(), c.times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_FLOAT_EQ(times[i], c.times[i]);
        }
        EXPECT_EQ(KeyValues(*frame), c.values);
        EXPECT_FLOAT_EQ(frame->GetDuration(), c.duration);
        ASSERT_NE(anim->GetExtraInfo(), nullptr);
    }
}

TEST_F(OZAnimFileTest, TheFrameChannelReplacesAFileChannelOfThatName)
{
    // The file's own "Frame" channel is deleted (the sanitizer build checks the leak).
    auto anim = Load(R"({"Channels": {"Frame": {"KeyData": {"Values": [9, 9, 9, 9, 9]}}, "Other": {}},
                         "ExtraInfo": {"FrameRange": [0, 1], "Texture": "Sparks"}})");
    OZAnimChannel* frame = anim->GetChannel(Hash("Frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(KeyValues(*frame), (std::vector<float>{0, 1}));
    // The count stays at two because the made channel takes the place of the old one instead of
    // joining it.
    EXPECT_EQ(anim->GetChannels().Size(), 2u);
    OZString texture;
    EXPECT_TRUE(anim->GetExtraInfo()->GetValue(texture, "Texture"));
    EXPECT_EQ(texture, "Sparks");
}

TEST_F(OZAnimFileTest, BadFrameRangesAndRatesAreRefusedWithALogLine)
{
    struct Case {
        const char* extraInfo;
        bool frameChannel;
        float duration;
        const char* logged;
    };
    const float step = OZAnimKeyData::kDefaultTimeStep;
    // A bad range leaves no channel, but a bad rate only falls back to the default step. The range
    // over all 32-bit integers spans 2^32 frames, a count that does not fit in 32 bits and must
    // still be found too large. 1e-300 is positive as a double but becomes 0 as a float, so it is
    // refused like 0.
    const Case cases[] = {
        {R"({"FrameRange": [0, 2000000000]})", false, 0.0f, "more than 65536 frames"},
        {R"({"FrameRange": [-2147483648, 2147483647]})", false, 0.0f, "more than 65536 frames"},
        {R"({"FrameRange": [4]})", false, 0.0f, "not a pair"},
        {R"({"FrameRange": "all"})", false, 0.0f, "not a pair"},
        {R"({"FrameRange": [0, 1], "FrameRate": 0})", true, step, "not a positive rate"},
        {R"({"FrameRange": [0, 1], "FrameRate": -5})", true, step, "not a positive rate"},
        {R"({"FrameRange": [0, 1], "FrameRate": 1e-300})", true, step, "not a positive rate"},
        {R"({"UVFrames": []})", false, 0.0f, "no frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraInfo);
        // A new capture for each case keeps a line logged by an earlier one from satisfying the
        // check.
        oztest::LogCapture log;
        auto anim = Load(std::string(R"({"ExtraInfo": )") + c.extraInfo + "}");
        OZAnimChannel* frame = anim->GetChannel(Hash("Frame"));
        EXPECT_EQ(frame != nullptr, c.frameChannel);
        if (frame != nullptr) {
            EXPECT_FLOAT_EQ(frame->GetDuration(), c.duration);
        }
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

TEST_F(OZAnimFileTest, DamagedFilesGiveAnAnimationWithoutChannelsAndOneLogLine)
{
    // Damage in one part discards the whole file: in the last text the channels are well formed,
    // yet nothing is kept.
    const char* const files[] = {
        "{\"Channels\": {\"A\": ",               // truncated
        "[1, 2, 3]",                             // not an object
        R"({"Channels": [1, 2]})",               // channels not an object
        R"({"Channels": {"A": 5}})",             // a channel not an object
        R"({"ExtraInfo": [1], "Channels": {}})", // extra information not an object
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        oztest::LogCapture log;
        auto anim = Load(text);
        EXPECT_TRUE(anim->GetChannels().IsEmpty());
        EXPECT_EQ(anim->GetExtraInfo(), nullptr);
        EXPECT_FALSE(log.Lines().empty());
        // Zero rather than a negative result, so an animation with nothing to play counts as
        // finished at its first update.
        EXPECT_EQ(anim->Update(0.125f), 0.0f);
    }
}

TEST_F(OZAnimFileTest, ANameWithoutAFileHasNoChannelsAndNoEntry)
{
    oztest::LogCapture log;
    OZAnimation anim("Nowhere");
    EXPECT_TRUE(anim.GetChannels().IsEmpty());
    EXPECT_EQ(anim.GetCacheInfo(), nullptr);
    // A failed load leaves nothing behind in the cache.
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(OZAnimFileTest, AnimationsOfOneNameShareTheCachedKeysUntilTheLastIsDeleted)
{
    PutAnim("Shared", R"({"Channels": {"Alpha": {"KeyData": {"Values": [0, 1]}}}, "ExtraInfo": {"Texture": "T"}})");
    auto first = std::make_unique<OZAnimation>("Shared");
    auto second = std::make_unique<OZAnimation>("Shared");
    ASSERT_NE(first->GetCacheInfo(), nullptr);
    EXPECT_EQ(first->GetCacheInfo(), second->GetCacheInfo());
    // One reference for each living animation; the cache adds none of its own.
    EXPECT_EQ(first->GetCacheInfo()->GetRefCount(), 2);
    OZAnimChannel* a = first->GetChannel(Hash("Alpha"));
    OZAnimChannel* b = second->GetChannel(Hash("Alpha"));
    // The channels are separate objects over the same key data, which is what lets each animation
    // run at its own time.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetKeyData(), b->GetKeyData());
    EXPECT_EQ(first->GetExtraInfo(), second->GetExtraInfo());
    // Each copy has a value of its own.
    a->SetTime(a->GetDuration());
    EXPECT_EQ(a->GetFloat(), 1.0f);
    EXPECT_EQ(b->GetFloat(), 0.0f);

    // The second animation still holds a reference, so the entry must survive; reading b and the
    // extra information afterwards uses that shared data.
    first.reset();
    ASSERT_EQ(mCache.GetEntryCount(), 1u);
    b->SetTime(b->GetDuration());
    EXPECT_EQ(b->GetFloat(), 1.0f);
    OZString texture;
    EXPECT_TRUE(second->GetExtraInfo()->GetValue(texture, "Texture"));
    second.reset();
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

TEST_F(OZAnimFileTest, AddKeyStoresAKeyAtTimeZeroFirstAndFrameBasedKeysForNegativeTimes)
{
    OZAnimKeyData timed;
    // The first timed key on empty data brings a copy of itself at time 0, so a key at 0.5 gives
    // the times 0 and 0.5, both with the value 4. Later keys are added singly, making three in
    // all.
    OZAnimChannel::AddKey<float>(&timed, 4.0f, 0.5f);
    ASSERT_NE(timed.mpTimes, nullptr);
    EXPECT_EQ(*timed.mpTimes, (OZArray<float>{0.0f, 0.5f}));
    EXPECT_EQ(*timed.mpValues, (OZArray<float>{4.0f, 4.0f}));
    OZAnimChannel::AddKey<float>(&timed, 6.0f, 1.0f);
    EXPECT_EQ(timed.GetKeyCount(1), 3);

    OZAnimKeyData frames;
    // A negative time leaves mpTimes null, so only the order of the calls places these keys. The
    // four floats count as two keys of two components.
    OZAnimChannel::AddKey<OZVector2>(&frames, OZVector2(1, 2), -1.0f);
    OZAnimChannel::AddKey<OZVector2>(&frames, OZVector2(3, 4), -1.0f);
    EXPECT_EQ(frames.mpTimes, nullptr);
    EXPECT_EQ(*frames.mpValues, (OZArray<float>{1, 2, 3, 4}));
    EXPECT_EQ(frames.GetKeyCount(2), 2);
}

TEST_F(OZAnimFileTest, TheSampleAnimationsOfTheBundleLoad)
{
    OZFileMgr bundle;
    bundle.AddSearchPath(OZ_TEST_DATA);
    // Declared after the bundle so that it is destroyed first, while the file manager it refers to
    // still exists.
    oztest::ScopedGlobal<OZFileMgr> setBundle(gpFileMgr, &bundle);
    oztest::LogCapture log;

    OZAnimation sparkle("Sparkle");
    OZAnimChannel* frame = sparkle.GetChannel(Hash("Frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetKeyCount(), 4);
    ASSERT_NE(sparkle.GetExtraInfo(), nullptr);
    OZString texture;
    EXPECT_TRUE(sparkle.GetExtraInfo()->GetValue(texture, "Texture"));
    EXPECT_EQ(texture, "Sparkle");

    OZAnimation pulse("Pulse");
    EXPECT_NE(pulse.GetChannel(Hash("Alpha")), nullptr);
    EXPECT_NE(pulse.GetChannel(Hash("Scale")), nullptr);
    float overshoot = -1.0f;
    // Update gives a negative result while the animation runs. The limit of 100 steps, 12.5 s in
    // all, makes an animation that never ends fail the test instead of hanging it.
    for (int i = 0; i < 100 && overshoot < 0.0f; ++i) {
        overshoot = pulse.Update(0.125f);
    }
    EXPECT_GE(overshoot, 0.0f);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

} // namespace
