#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Anim/OZAnimKeyData.h"

namespace Json {
class Value;
}

/// One animated value of an animation: a float, a 2-vector, a 3-vector or a
/// quaternion, its keys (owned, or shared with the cached channel it was copied
/// from), the current time and the value there. Float and vector channels ease
/// between keys along one of Penner's curves; quaternion channels interpolate
/// spherically. A channel of no known type (value type -1) keeps only its time.
/// Main thread only.
class OZAnimChannel {
public:
    /// Value types, as "Type" names them in a file: "Float", "Vector2",
    /// "Vector3", "Quaternion"; any other name gives None.
    enum ValueType : int { None = -1, Float = 0, Vector2 = 1, Vector3 = 2, Quaternion = 3 };

    /// A channel of no type, without keys (ReadJson fills it).
    OZAnimChannel();
    /// A channel over key data (null: no keys), owned when the flag is set: time 0,
    /// key index 0, then Init with the value type, curve and type.
    OZAnimChannel(int valueType, OZAnimKeyData* keyData, bool ownsKeyData, int easeCurve, int easeType);
    /// Deletes the key data when owned.
    virtual ~OZAnimChannel();
    OZAnimChannel(const OZAnimChannel&) = delete;
    OZAnimChannel& operator=(const OZAnimChannel&) = delete;

    /// Floats per key of a value type (1, 2, 3, 4; 0 for None or any other number).
    static int GetComponentCount(int valueType);
    /// The value type a "Type" name gives.
    static int ValueTypeFromName(const OZString& name);

    /// Stores the value type, sets the current value to the first key (zero without
    /// keys), the duration to the last key time, and for float and vector channels
    /// the easing function of the curve and type.
    void Init(int valueType, int easeCurve, int easeType);
    /// Reads one member of a file's "Channels": "Type" (default "Float") and
    /// "KeyData" (owned; absent: no keys), then Init with Linear and EaseIn.
    void ReadJson(const Json::Value& json);

    /// Chooses the easing function of the curve (outside 1..10: Linear) and the
    /// type for the channel's value type; a type outside 0..2 changes nothing.
    /// Quaternion channels have none.
    void SetEase(int easeCurve, int easeType);
    /// Stores the time (seconds) and evaluates the channel there, writing the
    /// current value and the key index. A channel without keys or of no type only
    /// stores the time.
    void SetTime(float time);
    /// Moves the time on by `step` seconds: at or past the duration already, the
    /// overshoot (time - duration) without evaluating; else SetTime(time + step)
    /// and the overshoot once the duration is reached, -1 before.
    float Advance(float step);

    /// Appends a key to key data: a negative time stores a frame-based key (the
    /// values only); otherwise the time too, and when the key data holds no value
    /// yet and the time is above 0, first the same value at time 0. Creates the
    /// arrays when missing. Leaves every channel's duration alone. For float and
    /// OZVector2.
    template <typename T> static void AddKey(OZAnimKeyData* keyData, const T& value, float time);

    int GetValueType() const { return mValueType; }
    /// Whole keys of the channel's value type; 0 without key data or type.
    int GetKeyCount() const;
    float GetTime() const { return mTime; }
    /// Seconds; the last key time (-1 without keys).
    float GetDuration() const { return mDuration; }
    void SetDuration(float duration) { mDuration = duration; }
    /// The upper key of the segment evaluated last; 0 at creation.
    int GetKeyIndex() const { return mKeyIndex; }
    /// Not owned by the caller; may be null (no keys).
    OZAnimKeyData* GetKeyData() const { return mpKeyData; }
    bool OwnsKeyData() const { return mOwnsKeyData; }

    /// The current value by type; the read of another type gives its zero.
    float GetFloat() const { return mValueType == Float ? mFloat : 0.0f; }
    OZVector2 GetVector2() const { return mValueType == Vector2 ? mVector2 : OZVector2(); }
    OZVector3 GetVector3() const { return mValueType == Vector3 ? mVector3 : OZVector3(); }
    OZQuaternion GetQuaternion() const { return mValueType == Quaternion ? mQuaternion : OZQuaternion(); }
    /// The current value (a float, OZVector2, OZVector3 or OZQuaternion by the value
    /// type) that appliers read; null for value type None. Valid while the channel lives.
    const void* GetValuePointer() const;

private:
    void WriteFirstKey();

    bool mOwnsKeyData = false;
    float mTime = 0.0f;
    float mDuration = -1.0f;
    int mKeyIndex = 0;
    int mValueType = None;
    OZAnimKeyData* mpKeyData = nullptr;
    OZEase<float>::Function mFloatEase = nullptr;
    OZEase<OZVector2>::Function mVector2Ease = nullptr;
    OZAnimKeyData::Vector3Function mVector3Ease = nullptr;
    float mFloat = 0.0f;
    OZVector2 mVector2;
    OZVector3 mVector3;
    OZQuaternion mQuaternion;
};

extern template void OZAnimChannel::AddKey<float>(OZAnimKeyData* keyData, const float& value, float time);
extern template void OZAnimChannel::AddKey<OZVector2>(OZAnimKeyData* keyData, const OZVector2& value, float time);
