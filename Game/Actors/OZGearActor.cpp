/*
 * Turns the actor in step with the distance it travels between updates. Loading derives the
 * circumference, and joining a scene resets the last position. Each update then compares
 * positions, turns the actor and stores the new position for the next update.
 */
#include "Game/Actors/OZGearActor.h"

#include "Code/Scene/OZActorInfo.h"
#include "Game/Core/OZInfoValues.h"

namespace {

constexpr float kPi = 3.1415927f;
/// Degrees of one revolution, clockwise (rotations read positive clockwise).
constexpr float kDegreesPerTurn = -360.0f;

template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

} // namespace

OZGearActor::OZGearActor()
{
    mClassKey = OZClassKeyOf<OZGearActor>();
}

OZGearActor::~OZGearActor() = default;

void OZGearActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        ReadIfPresent(*info, "Scalar", mScalar);
        ReadIfPresent(*info, "XDirectional", mXDirectional);
        ReadIfPresent(*info, "YDirectional", mYDirectional);
    }
    mLastPosition = GetWorldPosition();
    mCircumference = mSize.x * kPi;
}

void OZGearActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    mLastPosition = GetWorldPosition();
}

void OZGearActor::Update()
{
    OZLevelActor::Update();
    const OZVector2 position = GetWorldPosition();
    const OZVector2 d = position - mLastPosition;
    const float length = d.Length();
    // A gear without a width has no circumference to roll on.
    if (length > 0.0f && mCircumference > 0.0f) {
        // A width of 1 gives a circumference of about 3.14, so a move of 1.57 is half a turn, -180
        // degrees at scalar 1.
        float turns = length / mCircumference;
        // XDirectional wins when both flags are set; with neither, every move turns the gear the
        // same way.
        if (mXDirectional) {
            if (d.x < 0.0f) {
                turns = -turns;
            }
        } else if (mYDirectional && d.y < 0.0f) {
            turns = -turns;
        }
        SetRotationDegrees(GetRotation().GetDegrees() + turns * kDegreesPerTurn * mScalar);
    }
    mLastPosition = position;
}
