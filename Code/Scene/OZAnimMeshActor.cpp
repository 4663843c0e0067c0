/*
 * Poses the nodes of a skinned mesh from the channels of one or more animations. Each layer looks
 * up its channels by node index once and keeps them until unbound; ApplyAnimation merges the
 * layers node by node and writes the result to the mesh. One node may be tracked: its translation
 * is reported to the delegate as a displacement instead of being written. UpdateAnimation notes
 * the root channel's state before the step, because the test for a wrapped animation compares the
 * two.
 */
#include "Code/Scene/OZAnimMeshActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/Render/OZMeshCacheInfo.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"

#include <set>

namespace {

/// The channel of the key when it carries values of the type; a channel of
/// another type is left out with one log line.
const OZAnimChannel* ChannelOfType(const OZAnimation& animation, const OZHashKey& key, int valueType)
{
    const OZAnimChannel* channel = animation.GetChannel(key.GetHash());
    if (channel == nullptr || channel->GetValueType() == valueType) {
        return channel;
    }
    OZLogOnce(OZLogLevel::Warning, "AnimMesh:" + key.GetName() + ":type",
              "Animated mesh: channel \"%s\" has the wrong type of value for its node; it is left out",
              key.GetName().c_str());
    return nullptr;
}

/// The first key of a 3-vector channel, or its last.
OZVector3 KeyOf(const OZAnimChannel& channel, bool last)
{
    const OZAnimKeyData* keys = channel.GetKeyData();
    // A key here is three floats. Without keys the channel's current value serves as both first
    // and last; with 5 keys the last is index 4.
    const int count = keys != nullptr ? keys->GetKeyCount(3) : 0;
    if (count == 0) {
        return channel.GetVector3();
    }
    const float* key = keys->GetKey(last ? count - 1 : 0, 3);
    return OZVector3(key[0], key[1], key[2]);
}

} // namespace

void OZMeshAnimLayer::Bind(OZMesh& mesh)
{
    // Lets ApplyAnimation call this on every pass at the cost of one test. A layer whose animation
    // or mesh changes must be unbound first, or it keeps the old channels.
    if (mBound) {
        return;
    }
    mBound = true;
    mTranslationChannels.Clear();
    mRotationChannels.Clear();
    mScaleChannels.Clear();
    // The pivots are copies made with new below, so the map has to delete them; the other three
    // maps only point at the animation's channels.
    mPivots.DeleteAll();
    if (mpAnimation == nullptr) {
        return;
    }
    const OZArray<OZMeshCacheInfo::ChannelKeys>& keys = mesh.GetAnimChannelKeys();
    for (size_t i = 0; i < keys.Size(); ++i) {
        // The position in the mesh's key array is the node index, which ApplyAnimation relies on
        // as well.
        const unsigned int node = static_cast<unsigned int>(i);
        if (const OZAnimChannel* t = ChannelOfType(*mpAnimation, keys[i].mTranslation, OZAnimChannel::Vector3)) {
            mTranslationChannels.Set(node, t);
        }
        if (const OZAnimChannel* r = ChannelOfType(*mpAnimation, keys[i].mRotation, OZAnimChannel::Quaternion)) {
            mRotationChannels.Set(node, r);
        }
        if (const OZAnimChannel* s = ChannelOfType(*mpAnimation, keys[i].mScale, OZAnimChannel::Vector3)) {
            mScaleChannels.Set(node, s);
        }
        if (const OZAnimChannel* p = ChannelOfType(*mpAnimation, keys[i].mPivot, OZAnimChannel::Vector3)) {
            // The pivot's value is read once, at binding, and stays fixed while the animation
            // runs; the other channels are read anew on each pass.
            mPivots.Set(node, new OZVector3(p->GetVector3()));
        }
    }
}

OZAnimMeshActor::OZAnimMeshActor(OZAnimation* animation, const OZString& meshName) : OZAnimActor(animation)
{
    Init(meshName);
}

OZAnimMeshActor::OZAnimMeshActor(const OZString& treeName, const OZString& meshName, uint32_t startNode)
    : OZAnimActor(treeName, startNode)
{
    Init(meshName);
}

OZAnimMeshActor::OZAnimMeshActor(const OZAnimMeshActor& source)
    : OZAnimActor(source), mpDelegate(source.mpDelegate), mTrackedNode(source.mTrackedNode),
      mAnimateWhenHidden(source.mAnimateWhenHidden)
{
    mClassKey = source.mClassKey;
    mpMeshActor = new OZMeshActor(*source.mpMeshActor);
    AddChild(mpMeshActor);
    mLayers.Append(&mBaseLayer);
    // Index 0 is each actor's own mBaseLayer, so copying starts at 1. The order is kept because it
    // decides which layer wins.
    for (size_t i = 1; i < source.mLayers.Size(); ++i) {
        mLayers.Append(new OZMeshAnimLayer(source.mLayers[i]->mpAnimation));
    }
    // The base class gave the copy an animation of its own, which needs a callback bound to this
    // object. With a manager the end arrives through OnAnimMgrFinished instead.
    if (mpDelegate != nullptr && !mpAnimMgr && mpAnimation != nullptr) {
        mpAnimation->SetFinishedCallback(
            new OZTypedCallback<OZAnimMeshActor>(this, &OZAnimMeshActor::OnPlainAnimationFinished));
    }
}

void OZAnimMeshActor::Init(const OZString& meshName)
{
    mClassKey = OZClassKeyOf<OZAnimMeshActor>();
    mpMeshActor = new OZMeshActor(meshName);
    AddChild(mpMeshActor);
    mLayers.Append(&mBaseLayer);
}

OZAnimMeshActor::~OZAnimMeshActor()
{
    for (OZMeshAnimLayer* layer : mLayers) {
        // The base layer is a member of this object, not allocated with new, so it must not be
        // deleted.
        if (layer != &mBaseLayer) {
            delete layer;
        }
    }
    mLayers.Clear();
    mpRootMotionChannel = nullptr;
}

void OZAnimMeshActor::OnAddedToScene(OZScene* scene)
{
    // The mesh actor, a child, entered first and made the mesh.
    mpMeshActor->SetDepth(mDepth);
    // OZActor's version is called rather than OZAnimActor's, since the latter runs ApplyAnimation
    // at once, before the override mode below is set.
    OZActor::OnAddedToScene(scene);
    // The channels give whole node values. Switched before the first values
    // are set: a node's values made in the other mode would stand in for the
    // model's in every kind no channel drives.
    if (OZSkinnedMesh* mesh = mpMeshActor->GetMesh()) {
        mesh->SetOverrideMode(OZMesh::Absolute);
    }
    ApplyAnimation();
}

void OZAnimMeshActor::OnRemovedFromScene(OZScene* scene)
{
    OZAnimActor::OnRemovedFromScene(scene);
    // The next mesh is a new one: every layer binds again.
    for (OZMeshAnimLayer* layer : mLayers) {
        layer->Unbind();
    }
}

void OZAnimMeshActor::UpdateAnimation()
{
    // Noted before the base class advances the animation: RootDisplacement recognises a wrap by a
    // key index or time lower than these.
    if (mpRootMotionChannel != nullptr) {
        mLastRootKeyIndex = mpRootMotionChannel->GetKeyIndex();
        mLastRootTime = mpRootMotionChannel->GetTime();
        mLastRootTranslation = mpRootMotionChannel->GetVector3();
    }
    OZAnimActor::UpdateAnimation();
}

void OZAnimMeshActor::ApplyAnimation()
{
    OZSkinnedMesh* mesh = mpMeshActor != nullptr ? mpMeshActor->GetMesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    const bool meshVisible = mesh->IsVisible();
    // A hidden mesh is normally skipped. With mAnimateWhenHidden set and a node tracked, the pass
    // still runs so that root motion keeps reaching the delegate.
    if (!meshVisible && !(mAnimateWhenHidden && mTrackedNode >= 0)) {
        return;
    }
    // The manager and SetAnimation change mpAnimation without touching the layer, so the change is
    // caught here, and unbinding makes the Bind below look up the new channels.
    if (mBaseLayer.mpAnimation != mpAnimation) {
        mBaseLayer.mpAnimation = mpAnimation;
        mBaseLayer.Unbind();
    }
    for (OZMeshAnimLayer* layer : mLayers) {
        layer->Bind(*mesh);
    }
    // The root channel follows the animation shown; a new one reports motion
    // from its first key.
    const OZAnimChannel* rootChannel = FindRootChannel();
    if (rootChannel != mpRootMotionChannel) {
        mpRootMotionChannel = rootChannel;
        if (rootChannel != nullptr) {
            // The first key, not the current value, because a new animation may already have been
            // advanced by an overshoot: with the first key at x 0 and the channel now at 0.3, this
            // pass reports 0.3 instead of losing it.
            mLastRootTranslation = KeyOf(*rootChannel, false);
            mLastRootKeyIndex = 0;
            mLastRootTime = 0.0f;
        }
    }

    mesh->SetDeferDirty(true);
    // A set, so that a node whose rotation, scale and translation all changed is marked dirty
    // once.
    std::set<int> changed;
    const int nodes = static_cast<int>(mesh->GetAnimChannelKeys().Size());
    for (int i = 0; i < nodes; ++i) {
        // With mVisible off, only the tracked node is worked out, which is all that root motion
        // needs.
        if (!mVisible && i != mTrackedNode) {
            continue;
        }
        const unsigned int node = static_cast<unsigned int>(i);
        const OZVector3* pivot = nullptr;
        const OZAnimChannel* translation = nullptr;
        const OZAnimChannel* rotation = nullptr;
        const OZAnimChannel* scale = nullptr;
        // Layers merge by kind of value: the first layer with a pivot keeps it, while for
        // translation, rotation and scale the last layer with a channel wins. If the base layer
        // moves and rotates a node and an added one only rotates it, the node gets the base's
        // translation and the added layer's rotation.
        for (const OZMeshAnimLayer* layer : mLayers) {
            if (pivot == nullptr) {
                pivot = layer->mPivots.Get(node, nullptr);
            }
            if (const OZAnimChannel* t = layer->mTranslationChannels.Get(node, nullptr)) {
                translation = t;
            }
            if (const OZAnimChannel* r = layer->mRotationChannels.Get(node, nullptr)) {
                rotation = r;
            }
            if (const OZAnimChannel* s = layer->mScaleChannels.Get(node, nullptr)) {
                scale = s;
            }
        }
        // Identity and unit scale stand in for absent channels in the pivot formula only; the
        // setters below run just for channels that exist.
        const OZQuaternion q = rotation != nullptr ? rotation->GetQuaternion() : OZQuaternion();
        const OZVector3 k = scale != nullptr ? scale->GetVector3() : OZVector3(1.0f, 1.0f, 1.0f);
        if (rotation != nullptr && mesh->SetNodeRotation(i, q)) {
            changed.insert(i);
        }
        if (scale != nullptr && mesh->SetNodeScale(i, k)) {
            changed.insert(i);
        }
        if (translation == nullptr) {
            continue;
        }
        OZVector3 t = translation->GetVector3();
        if (i == mTrackedNode) {
            const OZVector3 displacement = RootDisplacement(t);
            // Noted again so that another pass without a step in between does not report the same
            // motion twice.
            mLastRootTranslation = t;
            if (mpRootMotionChannel != nullptr) {
                mLastRootKeyIndex = mpRootMotionChannel->GetKeyIndex();
                mLastRootTime = mpRootMotionChannel->GetTime();
            }
            if (mpDelegate != nullptr) {
                mpDelegate->OnRootMotion(displacement);
            }
            // The mesh does not get this translation: a delegate that moves the actor by the
            // displacement would otherwise see the motion applied twice.
            continue;
        }
        if (pivot != nullptr && k.x > 0.0f && k.y > 0.0f && k.z > 0.0f) {
            // About the pivot: t + p - R S p, R the node's rotation as the mesh
            // builds it (the matrix of the conjugate).
            OZMatrix4 rotating;
            OZQuaternion(-q.x, -q.y, -q.z, q.w).GetMatrix(rotating);
            OZMatrix4 scaling;
            scaling.SetScale(k.x, k.y, k.z);
            // Starting from -p, the transform yields -R S p. With no rotation, scale 2, pivot (1,
            // 0, 0) and t zero, moved is (-2, 0, 0) and t becomes (-1, 0, 0); the pivot point then
            // lands at 2 * 1 - 1 = 1, where it was.
            OZVector3 moved = -*pivot;
            moved.TransformNormal(OZMatrix4::Multiply(rotating, scaling));
            t = t + *pivot + moved;
        }
        if (mesh->SetNodeTranslation(i, t)) {
            changed.insert(i);
        }
    }
    for (int node : changed) {
        mesh->MarkNodeDirty(node);
    }
    mesh->SetDeferDirty(false);
    // Attachments come after the new node values are in place; a hidden mesh, worked through only
    // for its root motion, skips them.
    if (meshVisible) {
        mpMeshActor->UpdateAttachments();
    }
}

OZVector3 OZAnimMeshActor::RootDisplacement(const OZVector3& translation) const
{
    // The animation wrapped: the rest of the last pass, then the start of this
    // one. A channel of two keys stays in its one segment across the wrap, so
    // its time going back tells as well as its key index.
    if (mpRootMotionChannel != nullptr &&
        (mpRootMotionChannel->GetKeyIndex() < mLastRootKeyIndex || mpRootMotionChannel->GetTime() < mLastRootTime)) {
        // With keys running from x 0 to 10, a last value of 9 and a new one of 0.5, this gives (10
        // - 9) + (0.5 - 0) = 1.5, where the plain difference would jump back by 8.5.
        return (KeyOf(*mpRootMotionChannel, true) - mLastRootTranslation) +
               (translation - KeyOf(*mpRootMotionChannel, false));
    }
    return translation - mLastRootTranslation;
}

void OZAnimMeshActor::OnAnimMgrFinished(OZAnimMgr*)
{
    // Replaces the base class's answer, which queues the manager's current node; here what follows
    // is left to the delegate.
    OnAnimationFinished();
}

void OZAnimMeshActor::OnAnimationFinished()
{
    if (mpDelegate != nullptr) {
        mpDelegate->OnAnimationFinished(this);
    }
}

void OZAnimMeshActor::AddAnimLayer(OZAnimation* animation)
{
    // Goes last, so its translation, rotation and scale channels win over those of earlier layers.
    // The actor owns the layer object, which is bound at the next pass of ApplyAnimation that
    // reaches the mesh.
    mLayers.Append(new OZMeshAnimLayer(animation));
}

void OZAnimMeshActor::RemoveAnimLayer(OZAnimation* animation)
{
    // The base layer at index 0 is never removed. After an erase the next layer has moved into
    // slot i, so i advances only when nothing was erased; this way two neighbouring layers of the
    // same animation both go.
    for (size_t i = 1; i < mLayers.Size();) {
        if (mLayers[i]->mpAnimation == animation) {
            delete mLayers[i];
            mLayers.Erase(i);
        } else {
            ++i;
        }
    }
}

void OZAnimMeshActor::SetDelegate(Delegate* delegate)
{
    mpDelegate = delegate;
    // Set for a null delegate too, as OnAnimationFinished tests the pointer when it runs.
    if (!mpAnimMgr && mpAnimation != nullptr) {
        mpAnimation->SetFinishedCallback(
            new OZTypedCallback<OZAnimMeshActor>(this, &OZAnimMeshActor::OnPlainAnimationFinished));
    }
}

void OZAnimMeshActor::OnPlainAnimationFinished(const OZCallbackData*)
{
    OnAnimationFinished();
}

void OZAnimMeshActor::SetTrackedNode(int node)
{
    mTrackedNode = node;
    // The base layer has to be current and bound before FindRootChannel, which reads its map.
    // Without a mesh the layer may stay unbound; the channel is then null until ApplyAnimation
    // finds it.
    if (mBaseLayer.mpAnimation != mpAnimation) {
        mBaseLayer.mpAnimation = mpAnimation;
        mBaseLayer.Unbind();
    }
    if (OZSkinnedMesh* mesh = mpMeshActor != nullptr ? mpMeshActor->GetMesh() : nullptr) {
        mBaseLayer.Bind(*mesh);
    }
    mpRootMotionChannel = FindRootChannel();
    if (mpRootMotionChannel != nullptr) {
        // Motion counts from where the channel stands now, not from its first key: tracking a node
        // that is already at x 4 does not report those 4 as a displacement.
        mLastRootKeyIndex = mpRootMotionChannel->GetKeyIndex();
        mLastRootTime = mpRootMotionChannel->GetTime();
        mLastRootTranslation = mpRootMotionChannel->GetVector3();
    }
}

const OZAnimChannel* OZAnimMeshActor::FindRootChannel() const
{
    // A negative index means that no node is tracked. Only the base layer is consulted, so an
    // added layer does not supply the channel for the wrap test.
    if (mTrackedNode < 0 || !mBaseLayer.mBound) {
        return nullptr;
    }
    return mBaseLayer.mTranslationChannels.Get(static_cast<unsigned int>(mTrackedNode), nullptr);
}
