/*
 * Turns one JSON animation file into an OZAnimation held by the cache entry. Load opens the file
 * and hands its root to ReadAnimation, which reads the channels first, then attaches the extra
 * information, and last may build a "Frame" channel from it. That order matters, because the
 * generated channel takes the place of one the file supplied under the same name. Faults in the
 * data are logged once per file and kind, and the result is an animation with less in it, not a
 * null pointer.
 */
#include "Code/Anim/OZAnimCacheInfo.h"

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZValue.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimation.h"

#include <json/value.h>

#include <cmath>
#include <cstdint>

namespace {

// Replacing a file's own "Frame" channel relies on this hash being equal to the one ReadChannels
// computes from the member name.
constexpr uint32_t kFrameChannel = OZHashName("Frame");

/// A value of the extra information that counts as given: present and not null.
const OZValue* FindGiven(const OZInfo& info, const char* name)
{
    const OZValue* value = info.FindValue(name);
    // An explicit null is treated like a missing member, so "FrameRange": null still lets
    // "UVFrames" be used.
    return value != nullptr && !value->IsNone() ? value : nullptr;
}

/// The time step of the "Frame" keys: `fallback`, or 1 / "FrameRate" when the
/// extra information gives a positive rate whose step is a usable number.
float FrameStep(const OZInfo& info, float fallback, const OZString& name)
{
    const OZValue* rate = FindGiven(info, "FrameRate");
    if (rate == nullptr) {
        return fallback;
    }
    // Dividing before the check is harmless for floats: a rate of 0 gives infinity, which the test
    // below rejects. The negated comparisons also reject NaN. A rate of 20 gives a step of 0.05 s.
    const float step = 1.0f / rate->AsFloat();
    if (!(rate->AsFloat() > 0.0f) || !std::isfinite(step) || !(step > 0.0f)) {
        OZLogOnce(OZLogLevel::Warning, "Anims/" + name + ":framerate",
                  "Animation %s: \"FrameRate\" %g is not a positive rate; %g s between frames is kept", name.c_str(),
                  static_cast<double>(rate->AsFloat()), static_cast<double>(fallback));
        return fallback;
    }
    return step;
}

/// The "Frame" channel of a "FrameRange" [first, last]; null when the range
/// cannot be read or is too wide (logged).
OZAnimChannel* FrameRangeChannel(const OZInfo& info, const OZValue& range, const OZString& name)
{
    const OZValueArray* bounds = range.GetType() == OZValue::TypeArray ? range.GetArray() : nullptr;
    if (bounds == nullptr || bounds->Size() < 2 || (*bounds)[0] == nullptr || (*bounds)[1] == nullptr) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":framerange",
                  "Animation %s: \"FrameRange\" is not a pair [first, last]; it makes no \"Frame\" channel",
                  name.c_str());
        return nullptr;
    }
    const int first = (*bounds)[0]->AsInt();
    const int last = (*bounds)[1]->AsInt();
    // Computed in 64 bits, since last - first can overflow an int. [0, 9] counts 10, [3, 3] counts
    // 2, and [9, 0] counts -8, which passes the limit and ends up with no keys.
    const int64_t count = first == last ? 2 : static_cast<int64_t>(last) - first + 1;
    if (count > OZAnimCacheInfo::kMaxFrameKeys) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":framerange",
                  "Animation %s: \"FrameRange\" [%d, %d] holds more than %d frames; it makes no \"Frame\" channel",
                  name.c_str(), first, last, OZAnimCacheInfo::kMaxFrameKeys);
        return nullptr;
    }
    OZAnimKeyData* keys = new OZAnimKeyData();
    keys->mTimeStep = FrameStep(info, OZAnimKeyData::kDefaultTimeStep, name);
    keys->mpValues.reset(new OZArray<float>());
    // A single frame is stored twice so that the channel lasts one time step; with one key its
    // last key time, and so its duration, would be 0.
    if (first == last) {
        keys->mpValues->Append(static_cast<float>(first));
        keys->mpValues->Append(static_cast<float>(first));
    } else {
        // A range running backwards gives no keys: a channel that does nothing.
        for (int64_t frame = first; frame <= last; ++frame) {
            keys->mpValues->Append(static_cast<float>(frame));
        }
    }
    // The channel takes ownership of the keys here, so nothing in this function deletes them.
    return new OZAnimChannel(OZAnimChannel::Float, keys, true, OZEaseCurve::Linear, OZEaseType::EaseIn);
}

/// The "Frame" channel of N "UVFrames": from 0 at time 0 to N - 1 at N steps.
OZAnimChannel* UVFramesChannel(const OZInfo& info, const OZValue& frames, const OZString& name)
{
    const OZValueArray* rectangles = frames.GetType() == OZValue::TypeArray ? frames.GetArray() : nullptr;
    if (rectangles == nullptr || rectangles->IsEmpty()) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":uvframes",
                  "Animation %s: \"UVFrames\" holds no frames; it makes no \"Frame\" channel", name.c_str());
        return nullptr;
    }
    const float step = FrameStep(info, 0.05f, name);
    const float count = static_cast<float>(rectangles->Size());
    OZAnimKeyData* keys = new OZAnimKeyData();
    keys->mTimeStep = step;
    // A time of 0 makes AddKey create the times array, so both keys carry explicit times and
    // mTimeStep does not place them. Four frames at 0.05 s give value 0 at 0 s and value 3 at 0.2
    // s.
    OZAnimChannel::AddKey<float>(keys, 0.0f, 0.0f);
    OZAnimChannel::AddKey<float>(keys, count - 1.0f, count * step);
    return new OZAnimChannel(OZAnimChannel::Float, keys, true, OZEaseCurve::Linear, OZEaseType::EaseIn);
}

} // namespace

OZAnimCacheInfo::OZAnimCacheInfo() = default;

// Defined here, where OZAnimation is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
OZAnimCacheInfo::~OZAnimCacheInfo() = default;

void OZAnimCacheInfo::Load()
{
    OZJsonFile file;
    if (!file.Load(mPath)) {
        // The file manager has said why; the animation has no channels.
        mpAnimation.reset(new OZAnimation());
        return;
    }
    mpAnimation.reset(ReadAnimation(file.GetRoot(), mName));
}

void OZAnimCacheInfo::Unload()
{
    mpAnimation.reset();
}

OZAnimation* OZAnimCacheInfo::ReadAnimation(const Json::Value& root, const OZString& name)
{
    OZAnimation* animation = new OZAnimation();
    // Looking up a member by name is only valid on a JSON object or null, so any other root has to
    // leave here.
    if (!root.isObject()) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":root",
                  "Animation %s: the file is not a JSON object; it has no channels", name.c_str());
        return animation;
    }
    animation->ReadChannels(root, name);

    // On a const value the lookup adds nothing and yields a null value for a missing member, so
    // absent and null "ExtraInfo" take the same path.
    const Json::Value& extra = root["ExtraInfo"];
    if (extra.isNull()) {
        return animation;
    }
    if (!extra.isObject()) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":extrainfo",
                  "Animation %s: \"ExtraInfo\" is not an object; it is left out", name.c_str());
        return animation;
    }
    OZInfo* info = OZInfo::CreateFromJson(extra);
    animation->SetExtraInfo(info, true);

    OZAnimChannel* frame = nullptr;
    // "FrameRange" wins when both are given, and a range that turns out unusable does not fall
    // back to "UVFrames".
    if (const OZValue* range = FindGiven(*info, "FrameRange")) {
        frame = FrameRangeChannel(*info, *range, name);
    } else if (const OZValue* frames = FindGiven(*info, "UVFrames")) {
        frame = UVFramesChannel(*info, *frames, name);
    }
    // The null test is needed: AddChannel with null removes the entry, which would drop the file's
    // own "Frame" channel after a failed range.
    if (frame != nullptr) {
        // Replaces (and deletes) a "Frame" channel of the file.
        animation->AddChannel(kFrameChannel, frame);
    }
    return animation;
}
