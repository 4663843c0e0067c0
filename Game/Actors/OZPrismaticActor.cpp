/*
 * Reads a sliding body's joint settings and its table of switch codes from the level data, then
 * joins the body to the ground once a physics world is there. LoadFromInfo has to run before
 * OnAddedToScene, which turns the body, limits and force it left into a Box2D joint. From then on
 * switch messages reach OnSwitchTriggered, which looks up the code and retunes the motor. The
 * joint pointer goes back to null in OnJointDestroyed, so the code tests it before use.
 */
#include "Game/Actors/OZPrismaticActor.h"

#include "Code/Core/OZArray.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"

#include <box2d/box2d.h>

#include <cerrno>
#include <cstdlib>

namespace {

template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

/// The whole text (surrounding blanks allowed) read as a finite decimal float.
bool ParseSpeed(const OZString& text, float& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof sets errno on a range error but does not reset it on success, so a leftover ERANGE
    // would reject a good number.
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    // Anything but blanks after the number fails: "2.5 " gives 2.5, while "2.5x" is refused and
    // out keeps its value.
    if (*end != '\0') {
        return false;
    }
    out = value;
    return true;
}

} // namespace

OZPrismaticActor::OZPrismaticActor()
{
    mClassKey = OZClassKeyOf<OZPrismaticActor>();
}

OZPrismaticActor::OZPrismaticActor(const OZPrismaticActor& source)
    : OZLevelActor(source), mMaxForce(source.mMaxForce), mLower(source.mLower), mUpper(source.mUpper),
      mAxis(source.mAxis), mSequences(source.mSequences), mHasSequences(source.mHasSequences)
{
}

OZPrismaticActor::~OZPrismaticActor()
{
    // The listener was registered with this object's pointer, which must not outlive the object.
    // The flag is already false when OnRemovedFromScene has run.
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
}

void OZPrismaticActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    CreatePhysicsBody();
    ReadIfPresent(*info, "MaxForce", mMaxForce);
    OZInfoValues::ReadVector2(info, "Axis", mAxis);
    ReadIfPresent(*info, "TranslationLower", mLower);
    ReadIfPresent(*info, "TranslationUpper", mUpper);
    ReadSequences(*info);
}

void OZPrismaticActor::ReadSequences(const OZActorInfo& info)
{
    const OZValue* value = info.FindValue("Sequences");
    if (value == nullptr || value->IsNone()) {
        return;
    }
    // Set by the presence of the value alone, so a malformed one still makes the actor listen; its
    // codes then find no speed.
    mHasSequences = true;
    if (value->GetType() != OZValue::TypeArray) {
        OZLogWarning("Prismatic actor %s: \"Sequences\" is not an array of \"code,speed\" strings; no code moves it",
                     info.GetName().c_str());
        return;
    }
    const OZValueArray& entries = *value->GetArray();
    for (size_t i = 0; i < entries.Size(); ++i) {
        // A null entry leaves this text empty and is skipped below like any other bad entry,
        // without ending the loop.
        OZString entry;
        if (entries[i] != nullptr) {
            entries[i]->ReadString(entry);
        }
        OZArray<OZString> pieces;
        entry.Split(',', pieces);
        float speed = 0.0f;
        if (pieces.Size() < 2 || !ParseSpeed(pieces[1], speed)) {
            OZLogWarning("Prismatic actor %s: sequence \"%s\" is not \"code,speed\"; skipped", info.GetName().c_str(),
                         entry.c_str());
            continue;
        }
        mSequences.Set(pieces[0], speed);
    }
}

void OZPrismaticActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Tested apart from the joint, as listening does not depend on a body. The flag keeps a second
    // call from registering twice.
    if (mHasSequences && !mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(),
                                  OZMakeCallback(this, &OZPrismaticActor::OnSwitchTriggered));
        mListening = true;
    }
    OZPhysicsObject* body = GetPhysicsObject();
    OZPhysicsWorld* world = body != nullptr ? body->GetWorld() : nullptr;
    if (mpJoint != nullptr || world == nullptr) {
        return;
    }
    b2PrismaticJointDef def;
    def.collideConnected = false;
    def.referenceAngle = 0.0f;
    if (mLower != 0.0f && mUpper != 0.0f) {
        def.enableLimit = true;
        def.lowerTranslation = mLower;
        def.upperTranslation = mUpper;
    }
    // A motor at speed 0 works as a brake: it resists sliding with up to MaxForce until a code
    // sets another speed.
    if (mMaxForce > 0.0f) {
        def.enableMotor = true;
        def.maxMotorForce = mMaxForce;
        def.motorSpeed = 0.0f;
    }
    // The ground first: translations and motor speeds then count along the
    // axis in the world's frame.
    mpJoint =
        static_cast<b2PrismaticJoint*>(world->CreatePrismaticJoint(nullptr, body, GetWorldPosition(), mAxis, &def));
    // Kept so that OnJointDestroyed can tell this joint from others the body may have.
    mpJointOther = mpJoint != nullptr ? world->GetGroundObject() : nullptr;
}

void OZPrismaticActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
}

void OZPrismaticActor::OnJointDestroyed(OZPhysicsObject* other)
{
    if (mpJoint != nullptr && other == mpJointOther) {
        mpJoint = nullptr;
        mpJointOther = nullptr;
    }
}

void OZPrismaticActor::OnSwitchTriggered(const OZCallbackData* data)
{
    const OZString* code = OZSwitchCode::CodeOf(data);
    if (code == nullptr || mpJoint == nullptr) {
        return;
    }
    const float* speed = mSequences.FindValue(*code);
    if (speed == nullptr) {
        return;
    }
    // The exact comparison works because -999 has an exact float form. With its motor off the body
    // slides freely, whereas a speed of 0 would hold it.
    if (*speed == kStopSpeed) {
        mpJoint->EnableMotor(false);
        return;
    }
    mpJoint->EnableMotor(true);
    mpJoint->SetMotorSpeed(*speed);
}
