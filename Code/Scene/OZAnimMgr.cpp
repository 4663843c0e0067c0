/*
 * Turns requests for a node and a variant into animations of the tree and hands them to the layer,
 * which decides what plays. The current node is never set from a request: it is read back from the
 * layer's current animation, after a change callback or an update that moved on. Paths therefore
 * start from the node actually playing, not from the one asked for last.
 */
#include "Code/Scene/OZAnimMgr.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Anim/OZAnimation.h"

#include <cinttypes>
#include <cstdio>

namespace {

/// A variant's name for a log line: as some node of the tree lists it, else the hash.
OZString VariantName(const OZAnimTree& tree, uint32_t variant)
{
    if (variant == OZAnimMgr::kIdle) {
        return "Idle";
    }
    // A hash cannot be turned back into text, so the nodes are asked in turn and the first
    // non-empty answer is taken.
    for (const auto& entry : tree.GetNodes()) {
        const OZString name = entry.second->GetAnimName(variant);
        if (!name.empty()) {
            return name;
        }
    }
    char hex[16];
    snprintf(hex, sizeof(hex), "#%08" PRIx32, variant);
    return OZString(hex);
}

OZString NodeName(const OZAnimTree& tree, uint32_t node)
{
    const OZString name = tree.GetNodeName(node);
    if (!name.empty()) {
        return name;
    }
    char hex[16];
    snprintf(hex, sizeof(hex), "#%08" PRIx32, node);
    return OZString(hex);
}

} // namespace

OZAnimMgr::OZAnimMgr(const OZString& treeName, uint32_t startNode)
    : mpLayer(new OZAnimLayer()), mpTree(new OZAnimTree(treeName)), mTreeName(treeName)
{
    // Both delegates are set before the first animation is added, so callbacks it causes reach the
    // manager. Its own delegate is still null then, so no owner hears of the start animation.
    mpLayer->SetDelegate(this);
    mpTree->SetDelegate(this);
    AddToLayer(mpTree->GetNodeAnimation(startNode, kIdle), OZAnimLayer::PlayNow, startNode, kIdle);
    TakeCurrentNode();
}

OZAnimMgr::~OZAnimMgr()
{
    // The tree owns the animations the layer points to, so the layer goes first. Left to member
    // destruction the order would be the reverse, as the tree is declared later.
    mpLayer.reset();
    mpTree.reset();
}

void OZAnimMgr::Update()
{
    Update(gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f);
}

void OZAnimMgr::Update(float seconds)
{
    // A queued repeat of the same animation compares equal, which does no harm because its node is
    // the same.
    OZAnimation* before = mpLayer->GetCurrent();
    mpLayer->Update(seconds);
    // The layer moves on to a queued animation without announcing it: the node
    // follows it here, so that a character that walked through transitions is
    // in the node it reached.
    if (mpLayer->GetCurrent() != before) {
        TakeCurrentNode();
    }
}

OZAnimation* OZAnimMgr::GetCurrentAnimation() const
{
    return mpLayer->GetCurrent();
}

void OZAnimMgr::GoToNode(uint32_t targetNode, uint32_t variant)
{
    MoveToNode(targetNode, OZAnimLayer::PlayNow, variant);
}

void OZAnimMgr::MoveToNode(uint32_t targetNode, int mode, uint32_t variant)
{
    if (mCurrentNode != targetNode) {
        OZArray<uint32_t> path;
        mpTree->FindPath(mCurrentNode, targetNode, path);
        // Walked separately from mCurrentNode, which a change callback can move while transitions
        // are being added.
        uint32_t previous = mCurrentNode;
        for (uint32_t node : path) {
            // Every step of a path is one of the previous node's transitions.
            if (OZAnimation* transition = mpTree->GetTransitionAnimation(previous, node)) {
                mpLayer->Add(transition, mode);
                // Only the first animation added takes the caller's mode. Going from A over B to C
                // with PlayNow plays A-B at once, then queues B-C and C's variant. If no
                // transition is found, the variant itself still gets the caller's mode.
                mode = OZAnimLayer::Queue;
            }
            previous = node;
        }
    }
    // Returns before mVariant is stored, so GetVariant goes on reporting the earlier request.
    if (variant == kNone) {
        return;
    }
    mVariant = variant;
    AddToLayer(mpTree->GetNodeAnimation(targetNode, variant), mode, targetNode, variant);
}

void OZAnimMgr::PlayVariant(uint32_t variant)
{
    mVariant = variant;
    OZAnimation* animation = mpTree->GetNodeAnimation(mCurrentNode, variant);
    if (animation == nullptr) {
        // With a null animation this call only logs the missing variant.
        AddToLayer(nullptr, OZAnimLayer::PlayNow, mCurrentNode, variant);
        return;
    }
    mpLayer->Play(animation);
}

void OZAnimMgr::QueueVariant(uint32_t variant)
{
    mVariant = variant;
    AddToLayer(mpTree->GetNodeAnimation(mCurrentNode, variant), OZAnimLayer::Queue, mCurrentNode, variant);
}

void OZAnimMgr::QueueCurrentNode()
{
    QueueVariant(kIdle);
}

void OZAnimMgr::OnLayerFinished(OZAnimLayer*)
{
    // With a delegate nothing is queued here; playing on is left to it.
    if (mpDelegate != nullptr) {
        mpDelegate->OnAnimationFinished(this);
        return;
    }
    QueueCurrentNode();
}

void OZAnimMgr::OnLayerAnimationChanged(OZAnimation* animation)
{
    // The node is taken first, so a delegate that asks for it in its callback gets the new one.
    TakeCurrentNode();
    if (mpDelegate != nullptr) {
        mpDelegate->OnAnimationChanged(animation);
    }
}

void OZAnimMgr::AddToLayer(OZAnimation* animation, int mode, uint32_t node, uint32_t variant)
{
    if (animation != nullptr) {
        mpLayer->Add(animation, mode);
        return;
    }
    // Playing nothing would leave the layer without an animation: the request
    // is dropped and what plays goes on.
    const OZString nodeName = NodeName(*mpTree, node);
    const OZString variantName = VariantName(*mpTree, variant);
    OZLogOnce(OZLogLevel::Warning, "AnimMgr:" + mTreeName + ":" + nodeName + ":" + variantName,
              "Animation tree %s: node \"%s\" has no animation \"%s\"; nothing is played", mTreeName.c_str(),
              nodeName.c_str(), variantName.c_str());
}

void OZAnimMgr::TakeCurrentNode()
{
    mCurrentNode = mpTree->GetNodeOfAnimation(mpLayer->GetCurrent());
}
