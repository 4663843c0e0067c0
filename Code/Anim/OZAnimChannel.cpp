/*
 * Holds the playback state of one animated value and moves it through its keys. Init must run
 * after the key data pointer is set, because it derives the starting value and the duration from
 * those keys. From then on SetTime picks the evaluator for the value type, and Advance wraps it to
 * report when the end is reached. The key data itself is only read during playback, which lets
 * several channels share it while each keeps its own time, key index and value.
 */
#include "Code/Anim/OZAnimChannel.h"

#include "Code/Data/OZJsonUtils.h"

#include <json/value.h>

namespace {

// A 3-vector follows the float curve's factor (start 0, change 1) on each
// component, as the 2-vector tweens do.
template <int Curve, int Type> OZVector3 Vector3Curve(OZVector3 b, OZVector3 c, float t, float d)
{
    // Looked up once per curve and type, as each template instance has its own static. Running the
    // float curve from 0 with change 1 gives the fraction of the change to apply: b.x = 2, c.x = 4
    // and f = 0.5 give 4.
    static const OZEase<float>::Function curve = OZEase<float>::GetFunction(Curve, Type);
    const float f = curve(0.0f, 1.0f, t, d);
    return OZVector3(b.x + c.x * f, b.y + c.y * f, b.z + c.z * f);
}

// The order of the three entries must match the numeric values of OZEaseType, because the type
// indexes this row directly.
template <int Curve>
constexpr OZAnimKeyData::Vector3Function kRow[3] = {Vector3Curve<Curve, OZEaseType::EaseIn>,
                                                    Vector3Curve<Curve, OZEaseType::EaseOut>,
                                                    Vector3Curve<Curve, OZEaseType::EaseInOut>};

// [curve][type], curves in the order of OZEaseCurve.
const OZAnimKeyData::Vector3Function* const kVector3Curves[11] = {kRow<0>, kRow<1>, kRow<2>, kRow<3>, kRow<4>, kRow<5>,
                                                                  kRow<6>, kRow<7>, kRow<8>, kRow<9>, kRow<10>};

// The checks keep both indices inside the 11 by 3 table. A bad type gives null, while a bad curve
// such as 11 falls back to Linear.
OZAnimKeyData::Vector3Function Vector3Function(int curve, int type)
{
    if (type < OZEaseType::EaseIn || type > OZEaseType::EaseInOut) {
        return nullptr;
    }
    if (curve < OZEaseCurve::Sine || curve > OZEaseCurve::Bounce) {
        curve = OZEaseCurve::Linear;
    }
    return kVector3Curves[curve][type];
}

// AddKey calls this overload set for either value type; the number of floats appended must equal
// GetComponentCount for that type, or the flat array loses its key boundaries.
void AppendComponents(OZArray<float>& values, const float& value)
{
    values.Append(value);
}

void AppendComponents(OZArray<float>& values, const OZVector2& value)
{
    values.Append(value.x);
    values.Append(value.y);
}

} // namespace

OZAnimChannel::OZAnimChannel() = default;

OZAnimChannel::OZAnimChannel(int valueType, OZAnimKeyData* keyData, bool ownsKeyData, int easeCurve, int easeType)
    : mOwnsKeyData(ownsKeyData), mpKeyData(keyData)
{
    // Runs in the body because it reads mpKeyData, which the initialiser list has stored by now.
    Init(valueType, easeCurve, easeType);
}

OZAnimChannel::~OZAnimChannel()
{
    // Key data that is not owned belongs to another holder, such as the cached channel, and must
    // outlive this one.
    if (mOwnsKeyData) {
        delete mpKeyData;
    }
    mpKeyData = nullptr;
}

int OZAnimChannel::GetComponentCount(int valueType)
{
    switch (valueType) {
    case Float:
        return 1;
    case Vector2:
        return 2;
    case Vector3:
        return 3;
    case Quaternion:
        return 4;
    default:
        return 0;
    }
}

int OZAnimChannel::ValueTypeFromName(const OZString& name)
{
    if (name == "Float") {
        return Float;
    }
    if (name == "Vector2") {
        return Vector2;
    }
    if (name == "Vector3") {
        return Vector3;
    }
    if (name == "Quaternion") {
        return Quaternion;
    }
    return None;
}

int OZAnimChannel::GetKeyCount() const
{
    return mpKeyData != nullptr ? mpKeyData->GetKeyCount(GetComponentCount(mValueType)) : 0;
}

void OZAnimChannel::Init(int valueType, int easeCurve, int easeType)
{
    // An unknown type becomes None, which has 0 components; the key count is then 0, the duration
    // -1, and no value is evaluated.
    mValueType = GetComponentCount(valueType) > 0 ? valueType : static_cast<int>(None);
    mFloat = 0.0f;
    mVector2 = OZVector2();
    mVector3 = OZVector3();
    mQuaternion = OZQuaternion();
    // Follows the zeroing above, so a channel without keys keeps zero values instead of leftovers
    // from an earlier Init.
    WriteFirstKey();
    mDuration = mpKeyData != nullptr ? mpKeyData->GetLastKeyTime(GetComponentCount(mValueType)) : -1.0f;
    if (mValueType != Quaternion && mValueType != None) {
        SetEase(easeCurve, easeType);
    }
}

void OZAnimChannel::WriteFirstKey()
{
    // Also covers missing key data and type None, so the pointer below can be used without another
    // test.
    if (GetKeyCount() == 0) {
        return;
    }
    const float* key = mpKeyData->GetKey(0, GetComponentCount(mValueType));
    switch (mValueType) {
    case Float:
        mFloat = key[0];
        break;
    case Vector2:
        mVector2 = OZVector2(key[0], key[1]);
        break;
    case Vector3:
        mVector3 = OZVector3(key[0], key[1], key[2]);
        break;
    case Quaternion:
        mQuaternion = OZQuaternion(key[0], key[1], key[2], key[3]);
        break;
    default:
        break;
    }
}

void OZAnimChannel::ReadJson(const Json::Value& json)
{
    const int valueType = ValueTypeFromName(OZJsonUtils::GetString(json, "Type", "Float"));
    // Lets a channel be read again without leaking its former keys. Deleting null is allowed, so a
    // channel without keys needs no special case.
    if (mOwnsKeyData) {
        delete mpKeyData;
    }
    mpKeyData = OZAnimKeyData::CreateFromJson(json, "KeyData");
    mOwnsKeyData = true;
    Init(valueType, OZEaseCurve::Linear, OZEaseType::EaseIn);
}

void OZAnimChannel::SetEase(int easeCurve, int easeType)
{
    // The function chosen earlier stays in place. If none was ever chosen it is still null, and
    // evaluation then shows the end key of each segment.
    if (easeType < OZEaseType::EaseIn || easeType > OZEaseType::EaseInOut) {
        return;
    }
    switch (mValueType) {
    case Float:
        mFloatEase = OZEase<float>::GetFunction(easeCurve, easeType);
        break;
    case Vector2:
        mVector2Ease = OZEase<OZVector2>::GetFunction(easeCurve, easeType);
        break;
    case Vector3:
        mVector3Ease = Vector3Function(easeCurve, easeType);
        break;
    default:
        break;
    }
}

void OZAnimChannel::SetTime(float time)
{
    // Stored before the key check, so time moves on even for a channel that has nothing to
    // evaluate.
    mTime = time;
    if (mpKeyData == nullptr || GetKeyCount() == 0) {
        return;
    }
    switch (mValueType) {
    case Float:
        mFloat = mpKeyData->EvaluateFloat(mFloatEase, mKeyIndex, time);
        break;
    case Vector2:
        mVector2 = mpKeyData->EvaluateVector2(mVector2Ease, mKeyIndex, time);
        break;
    case Vector3:
        mVector3 = mpKeyData->EvaluateVector3(mVector3Ease, mKeyIndex, time);
        break;
    case Quaternion:
        mQuaternion = mpKeyData->EvaluateQuaternion(mKeyIndex, time);
        break;
    default:
        break;
    }
}

float OZAnimChannel::Advance(float step)
{
    // With duration 1.0 and time 0.9, a step of 0.25 stores 1.15 and returns 0.15; later calls
    // return 0.15 again without moving. A channel without keys has duration -1, so at time 0 it
    // returns 1 at once.
    if (mTime >= mDuration) {
        return mTime - mDuration;
    }
    SetTime(mTime + step);
    return mTime >= mDuration ? mTime - mDuration : -1.0f;
}

const void* OZAnimChannel::GetValuePointer() const
{
    switch (mValueType) {
    case Float:
        return &mFloat;
    case Vector2:
        return &mVector2;
    case Vector3:
        return &mVector3;
    case Quaternion:
        return &mQuaternion;
    default:
        return nullptr;
    }
}

template <typename T> void OZAnimChannel::AddKey(OZAnimKeyData* keyData, const T& value, float time)
{
    if (keyData == nullptr) {
        return;
    }
    if (keyData->mpValues == nullptr) {
        keyData->mpValues.reset(new OZArray<float>());
    }
    // Returns before the times array is created, since its presence is what switches key data from
    // frame-based to timed keys.
    if (time < 0.0f) {
        AppendComponents(*keyData->mpValues, value);
        return;
    }
    if (keyData->mpTimes == nullptr) {
        keyData->mpTimes.reset(new OZArray<float>());
    }
    // Holds the first value from time 0 onwards. Adding value 5 at 2 s to empty key data gives
    // times [0, 2] and values [5, 5].
    if (keyData->mpValues->IsEmpty() && time > 0.0f) {
        keyData->mpTimes->Append(0.0f);
        AppendComponents(*keyData->mpValues, value);
    }
    keyData->mpTimes->Append(time);
    AppendComponents(*keyData->mpValues, value);
}

// The template body lives in this file, so both supported types are instantiated here to match the
// extern declarations in the header.
template void OZAnimChannel::AddKey<float>(OZAnimKeyData* keyData, const float& value, float time);
template void OZAnimChannel::AddKey<OZVector2>(OZAnimKeyData* keyData, const OZVector2& value, float time);
