#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"

#include <memory>

namespace Json {
class Value;
}

/// The keys of one animation channel: flat key values (1, 2, 3 or 4 floats per
/// key by the channel's value type) and either one time per key or a fixed time
/// step between keys (frame-based keys: key i at i x time step).
///
/// The key count is the number of whole keys in the values, and with key times
/// never more than the times there are: a short "Times" array is never read past
/// its end. Key data without keys is valid and evaluates to nothing. Shared,
/// read-only, by every channel copied from a cached animation. Main thread only.
class OZAnimKeyData {
public:
    /// The time step of keys that give none: 1/24 s.
    static constexpr float kDefaultTimeStep = 0.041666668f;

    /// A 3-vector easing function: (start, change, elapsed seconds, segment seconds) -> value.
    using Vector3Function = OZVector3 (*)(OZVector3 start, OZVector3 change, float elapsed, float duration);

    OZAnimKeyData() = default;
    /// Deletes both arrays.
    ~OZAnimKeyData();
    OZAnimKeyData(const OZAnimKeyData&) = delete;
    OZAnimKeyData& operator=(const OZAnimKeyData&) = delete;

    /// New key data (owned by the caller) read from the object member of that
    /// name; null when the member is absent or null.
    static OZAnimKeyData* CreateFromJson(const Json::Value& json, const OZString& member);
    /// Reads "FrameRate" (the time step in seconds, default 1/24), "Times" (absent
    /// or null: frame-based keys) and "Values".
    void ReadJson(const Json::Value& json);
    /// A new array (owned by the caller) of the member's numbers as floats, a
    /// non-number element reading as 0; null when the member is absent, null or
    /// not an array.
    static OZArray<float>* ReadFloatArray(const Json::Value& json, const OZString& member);

    /// Whole keys of `components` floats each, at most one per key time.
    int GetKeyCount(int components) const;
    /// The time of key i (i within the key count).
    float GetKeyTime(int index) const;
    /// The time of the last key; -1 without keys (also for "Times": []).
    float GetLastKeyTime(int components) const;
    /// The first `components` floats of key i.
    const float* GetKey(int index, int components) const;

    /// The value at `time` through the easing function (null: the segment's end
    /// key), and in keyIndex the upper key of the segment evaluated. Without keys
    /// the value is zero and keyIndex 0.
    float EvaluateFloat(OZEase<float>::Function ease, int& keyIndex, float time) const;
    OZVector2 EvaluateVector2(OZEase<OZVector2>::Function ease, int& keyIndex, float time) const;
    OZVector3 EvaluateVector3(Vector3Function ease, int& keyIndex, float time) const;
    /// Spherical interpolation between the keys (x, y, z, w) of the segment.
    OZQuaternion EvaluateQuaternion(int& keyIndex, float time) const;

    /// Seconds between frame-based keys.
    float mTimeStep = kDefaultTimeStep;
    /// One time per key in seconds, ascending; null for frame-based keys.
    std::unique_ptr<OZArray<float>> mpTimes;
    /// The flat key values; null before any is stored.
    std::unique_ptr<OZArray<float>> mpValues;

private:
    /// What evaluation found: the segment [index - 1, index], or a single key
    /// (`single`) at index.
    struct Segment {
        int index = 0;
        bool single = true;
        float elapsed = 0.0f;
        float length = 0.0f;
    };
    /// The segment holding `time` among `count` keys (count above 0).
    Segment FindSegment(int count, float time) const;
};
