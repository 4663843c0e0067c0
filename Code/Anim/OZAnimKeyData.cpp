/*
 * Stores the keys of a channel and computes the value at a given time. Each evaluator counts the
 * whole keys, asks FindSegment which two keys surround the time, then eases or slerps between
 * them. GetKeyCount is the guard for the rest: key times and values are indexed without further
 * checks, so callers must stay below its result. Evaluation changes nothing in the key data; the
 * key index goes back through a reference, so each channel can keep its own.
 */
#include "Code/Anim/OZAnimKeyData.h"

#include "Code/Data/OZJsonUtils.h"

#include <json/value.h>

#include <algorithm>
#include <limits>

OZAnimKeyData::~OZAnimKeyData() = default;

OZAnimKeyData* OZAnimKeyData::CreateFromJson(const Json::Value& json, const OZString& member)
{
    const Json::Value* object = OZJsonUtils::FindMember(json, member);
    // An empty object still gives key data, with both arrays null, which counts as zero keys.
    if (object == nullptr || object->isNull()) {
        return nullptr;
    }
    OZAnimKeyData* keys = new OZAnimKeyData();
    keys->ReadJson(*object);
    return keys;
}

void OZAnimKeyData::ReadJson(const Json::Value& json)
{
    // Used directly as seconds between keys, unlike the "FrameRate" of the extra information,
    // which is a rate and gets inverted.
    mTimeStep = OZJsonUtils::GetFloat(json, "FrameRate", kDefaultTimeStep);
    mpTimes.reset(ReadFloatArray(json, "Times"));
    mpValues.reset(ReadFloatArray(json, "Values"));
}

OZArray<float>* OZAnimKeyData::ReadFloatArray(const Json::Value& json, const OZString& member)
{
    const Json::Value* array = OZJsonUtils::FindMember(json, member);
    if (array == nullptr || !array->isArray()) {
        return nullptr;
    }
    OZArray<float>* numbers = new OZArray<float>(array->size());
    for (const Json::Value& element : *array) {
        // Set afresh for each element, and one number is appended per element whatever it holds,
        // so later keys keep their positions.
        double number = 0.0;
        OZJsonUtils::ToDouble(element, number);
        numbers->Append(OZJsonUtils::NarrowToFloat(number));
    }
    return numbers;
}

int OZAnimKeyData::GetKeyCount(int components) const
{
    if (mpValues == nullptr || components < 1) {
        return 0;
    }
    // Integer division drops an incomplete last key: 7 floats at 3 per key give 2 keys. With a
    // single key time the count then falls to 1.
    size_t count = mpValues->Size() / static_cast<size_t>(components);
    if (mpTimes != nullptr) {
        count = std::min(count, mpTimes->Size());
    }
    return static_cast<int>(std::min(count, static_cast<size_t>(std::numeric_limits<int>::max())));
}

float OZAnimKeyData::GetKeyTime(int index) const
{
    // The index is not checked, so it must come from GetKeyCount. For frame-based keys with a step
    // of 0.05, key 4 lies at 0.2 s.
    if (mpTimes != nullptr) {
        return (*mpTimes)[static_cast<size_t>(index)];
    }
    return static_cast<float>(index) * mTimeStep;
}

float OZAnimKeyData::GetLastKeyTime(int components) const
{
    const int count = GetKeyCount(components);
    return count > 0 ? GetKeyTime(count - 1) : -1.0f;
}

const float* OZAnimKeyData::GetKey(int index, int components) const
{
    return mpValues->Data() + static_cast<size_t>(index) * static_cast<size_t>(components);
}

OZAnimKeyData::Segment OZAnimKeyData::FindSegment(int count, float time) const
{
    Segment segment;
    // The default segment already means key 0 shown alone, and the code below needs a previous key
    // to exist.
    if (count == 1) {
        return segment;
    }
    // Past the end the last key is held, with no easing beyond it.
    if (time > GetKeyTime(count - 1)) {
        segment.index = count - 1;
        return segment;
    }
    // The first key at or after the time; the last one when none is (a NaN time,
    // or key times that are not ascending).
    int index = count - 1;
    // Starts at 1 so that index - 1 is valid. With key times 0, 1 and 3, a time of 2 gives index
    // 2, elapsed 1 and length 2. A time exactly on a key belongs to the segment that ends there.
    for (int i = 1; i < count; ++i) {
        if (time <= GetKeyTime(i)) {
            index = i;
            break;
        }
    }
    segment.index = index;
    segment.elapsed = time - GetKeyTime(index - 1);
    segment.length = GetKeyTime(index) - GetKeyTime(index - 1);
    // A segment of no length (equal key times, a zero time step) shows its end
    // key instead of dividing by zero.
    segment.single = !(segment.length > 0.0f);
    return segment;
}

float OZAnimKeyData::EvaluateFloat(OZEase<float>::Function ease, int& keyIndex, float time) const
{
    const int count = GetKeyCount(1);
    // Set before the early return, so the caller's index does not keep a value from an earlier
    // evaluation.
    keyIndex = 0;
    if (count == 0) {
        return 0.0f;
    }
    const Segment s = FindSegment(count, time);
    keyIndex = s.index;
    const float end = GetKey(s.index, 1)[0];
    // This must come before the start key is read: a single key may be at index 0, where index - 1
    // would point before the array.
    if (s.single || ease == nullptr) {
        return end;
    }
    const float start = GetKey(s.index - 1, 1)[0];
    // Easing functions take the change, not the end value: keys 2 and 6 are passed as start 2 and
    // change 4.
    return ease(start, end - start, s.elapsed, s.length);
}

OZVector2 OZAnimKeyData::EvaluateVector2(OZEase<OZVector2>::Function ease, int& keyIndex, float time) const
{
    const int count = GetKeyCount(2);
    keyIndex = 0;
    if (count == 0) {
        return OZVector2();
    }
    const Segment s = FindSegment(count, time);
    keyIndex = s.index;
    // The component count passed to GetKey is the stride in the flat array, so it must match the
    // one given to GetKeyCount; key 3 starts at float 6.
    const float* e = GetKey(s.index, 2);
    const OZVector2 end(e[0], e[1]);
    if (s.single || ease == nullptr) {
        return end;
    }
    const float* b = GetKey(s.index - 1, 2);
    const OZVector2 start(b[0], b[1]);
    return ease(start, end - start, s.elapsed, s.length);
}

OZVector3 OZAnimKeyData::EvaluateVector3(Vector3Function ease, int& keyIndex, float time) const
{
    const int count = GetKeyCount(3);
    keyIndex = 0;
    if (count == 0) {
        return OZVector3();
    }
    const Segment s = FindSegment(count, time);
    keyIndex = s.index;
    const float* e = GetKey(s.index, 3);
    const OZVector3 end(e[0], e[1], e[2]);
    if (s.single || ease == nullptr) {
        return end;
    }
    // Reached only for a real segment, so s.index is at least 1 and the previous key exists.
    const float* b = GetKey(s.index - 1, 3);
    const OZVector3 start(b[0], b[1], b[2]);
    return ease(start, end - start, s.elapsed, s.length);
}

OZQuaternion OZAnimKeyData::EvaluateQuaternion(int& keyIndex, float time) const
{
    const int count = GetKeyCount(4);
    keyIndex = 0;
    if (count == 0) {
        return OZQuaternion();
    }
    const Segment s = FindSegment(count, time);
    keyIndex = s.index;
    const float* e = GetKey(s.index, 4);
    const OZQuaternion end(e[0], e[1], e[2], e[3]);
    if (s.single) {
        return end;
    }
    const float* b = GetKey(s.index - 1, 4);
    const OZQuaternion start(b[0], b[1], b[2], b[3]);
    // Slerp takes a fraction of the way, not seconds. The length is above 0 here because a segment
    // without length was returned as single.
    return OZQuaternion::Slerp(start, end, s.elapsed / s.length);
}
