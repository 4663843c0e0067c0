/*
 * Tests a flat box around the group against the camera and passes only changes of the result on to
 * the members. The last result is kept in mVisible, which entry into a scene resets.
 */
#include "Code/Scene/OZGroupActor.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZVolume.h"
#include "Code/Scene/OZActorInfo.h"

OZGroupActor::OZGroupActor() : mpAnimationRegistry(new OZScene::ActorAnimationRegistry())
{
    mClassKey = OZClassKeyOf<OZGroupActor>();
}

OZGroupActor::OZGroupActor(const OZGroupActor& source)
    : OZActor(source), mBounds(source.mBounds), mpAnimationRegistry(new OZScene::ActorAnimationRegistry())
{
}

OZGroupActor::~OZGroupActor()
{
    // Runs while the registry still exists; the smart pointer frees it after this body.
    OZScene::DeleteActorAnimations(mpAnimationRegistry.get());
}

void OZGroupActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mBounds, "Bounds");
    }
}

void OZGroupActor::OnAddedToScene(OZScene* scene)
{
    // Starting from false makes the first test that finds the box in view count as a change.
    mVisible = false;
    OZActor::OnAddedToScene(scene);
}

void OZGroupActor::UpdateVisibility()
{
    if (mpParent == nullptr || mpScene == nullptr) {
        return;
    }
    const OZMatrix4& world = mpTransform->GetWorldMatrix();
    OZBoxVolume box(mBounds.width, mBounds.height, 0.0f);
    // Bounds x -50 and width 100 at world x 200 give a centre of 200. Only the translation is
    // used, not rotation or scale.
    box.SetPosition(
        OZVector3(mBounds.x + mBounds.width / 2.0f + world[12], mBounds.y + mBounds.height / 2.0f + world[13], 0.0f));
    const bool visible = mpScene->IsBoundsVisible(&box);
    if (visible == mVisible) {
        return;
    }
    mVisible = visible;
    OZWalkList<OZActor>::Walk walk(mMemberUpdateActors);
    const size_t count = mMemberUpdateActors.Size();
    for (size_t i = 0; i < count; ++i) {
        OZActor* member = mMemberUpdateActors[i];
        if (member == nullptr) {
            continue;
        }
        if (visible) {
            member->OnGroupEnteredView();
        } else {
            member->OnGroupLeftView();
        }
    }
}
