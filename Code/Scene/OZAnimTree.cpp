/*
 * Loads a state machine from JSON, finds routes between its nodes and makes their animations on
 * demand. The tree's constructor reads the file, ReadJson builds one node per member, and AddNode
 * files each node and makes the tree its delegate. A node that later makes a variant's animation
 * reports it through that delegate, so the tree can map the animation back to its node and tell
 * its own delegate. Transition animations are made and recorded by the tree itself. Lookups use
 * name hashes, while the names are kept because animation names are built from them.
 */
#include "Code/Scene/OZAnimTree.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Anim/OZAnimation.h"

#include <json/value.h>

namespace {

uint32_t HashOf(const OZString& name)
{
    return OZHashBytes(name.data(), name.size());
}

/// The strings of the member's array, in order; anything else is logged once.
void ReadNames(const Json::Value& json, const char* member, const OZString& treeName, const OZString& nodeName,
               OZArray<OZString>& out)
{
    const Json::Value& list = json[member];
    if (list.isNull()) {
        return;
    }
    // One key covers the whole array of one node, so several bad entries in it share a single log
    // line.
    const std::string key = "AnimTree:" + treeName + ":" + nodeName + ":" + member;
    if (!list.isArray()) {
        OZLogOnce(OZLogLevel::Error, key, "Animation tree %s: \"%s\" of node \"%s\" is not an array; it is left out",
                  treeName.c_str(), member, nodeName.c_str());
        return;
    }
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        if (list[i].isString()) {
            out.Append(OZString(list[i].asString()));
        } else {
            OZLogOnce(OZLogLevel::Error, key,
                      "Animation tree %s: \"%s\" of node \"%s\" holds an entry that is not a name; it is left out",
                      treeName.c_str(), member, nodeName.c_str());
        }
    }
}

} // namespace

OZAnimTreeNode::OZAnimTreeNode(const OZString& name) : mId(HashOf(name)), mName(name) {}

OZAnimTreeNode::~OZAnimTreeNode()
{
    mAnimations.DeleteAll();
}

void OZAnimTreeNode::ReadJson(const Json::Value& json, const OZString& treeName)
{
    if (!json.isObject()) {
        return;
    }
    ReadNames(json, "Anims", treeName, mName, mAnimNames);
    // mAnimIds runs parallel to mAnimNames: an index found in one is used in the other. Read a
    // node once only, since this loop walks all of mAnimNames and a second call would append the
    // earlier ids again and shift the pairs apart.
    for (const OZString& name : mAnimNames) {
        mAnimIds.Append(HashOf(name));
    }
    OZArray<OZString> transitions;
    ReadNames(json, "Transitions", treeName, mName, transitions);
    for (const OZString& name : transitions) {
        mTransitions.Append(HashOf(name));
    }
    // Transitions ["Idle", "Jump"] make Idle the default. The 0 of an empty list is what stops
    // FindPath.
    mDefaultNext = mTransitions.IsEmpty() ? 0 : mTransitions.Front();
}

OZAnimation* OZAnimTreeNode::GetAnimation(const OZString& treeName, uint32_t variantId)
{
    if (OZAnimation* made = mAnimations.Get(variantId, nullptr)) {
        return made;
    }
    const int index = mAnimIds.IndexOf(variantId);
    if (index < 0) {
        return nullptr;
    }
    OZAnimation* animation = new OZAnimation(treeName + mName + "_" + mAnimNames[static_cast<size_t>(index)]);
    // Filed before the delegate hears of it, so a delegate that asks for the same variant again
    // gets this animation instead of causing a second one to be made.
    mAnimations.Set(variantId, animation);
    if (mpDelegate != nullptr) {
        mpDelegate->OnNodeAnimationCreated(this, animation);
    }
    return animation;
}

bool OZAnimTreeNode::HasTransition(uint32_t nodeId) const
{
    return mTransitions.Contains(nodeId);
}

OZString OZAnimTreeNode::GetAnimName(uint32_t variantId) const
{
    const int index = mAnimIds.IndexOf(variantId);
    return index < 0 ? OZString() : mAnimNames[static_cast<size_t>(index)];
}

// Both early returns leave an empty but usable tree: lookups answer null or empty, and nodes can
// still be added with AddNode.
OZAnimTree::OZAnimTree(const OZString& name) : mName(name)
{
    const OZString relative = "Anims/" + name + "Tree.json";
    OZString path;
    if (gpFileMgr == nullptr || !gpFileMgr->FindFile(relative, path)) {
        OZLogOnce(OZLogLevel::Warning, "AnimTree:" + name + ":missing",
                  "Animation tree %s: no file \"%s\"; the tree has no nodes", name.c_str(), relative.c_str());
        return;
    }
    OZJsonFile file;
    if (!file.Load(path)) {
        // The file manager has said why.
        return;
    }
    ReadJson(file.GetRoot());
}

OZAnimTree::~OZAnimTree()
{
    // The two tables share no animation, so each is deleted once: variants go with their nodes,
    // transitions with the second call. mNodeOfAnimation only borrows its pointers.
    mNodes.DeleteAll();
    mTransitionAnimations.DeleteAll();
}

void OZAnimTree::ReadJson(const Json::Value& root)
{
    // Indexing a JSON value that is neither an object nor null by member name is an error in
    // JsonCpp, so such a root is swapped for the null value and ends in the same log line as a
    // missing "Nodes".
    const Json::Value& nodes = root.isObject() ? root["Nodes"] : Json::Value::nullSingleton();
    if (!nodes.isObject()) {
        OZLogOnce(OZLogLevel::Error, "AnimTree:" + mName + ":nodes",
                  "Animation tree %s: \"Nodes\" is missing or not an object; the tree has no nodes", mName.c_str());
        return;
    }
    // The members come in byte order of their names.
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        const OZString name(it.name());
        if (!it->isObject()) {
            OZLogOnce(OZLogLevel::Error, "AnimTree:" + mName + ":" + name + ":object",
                      "Animation tree %s: node \"%s\" is not an object; it is left out", mName.c_str(), name.c_str());
            continue;
        }
        OZAnimTreeNode* node = new OZAnimTreeNode(name);
        node->ReadJson(*it, mName);
        AddNode(node);
    }
}

void OZAnimTree::AddNode(OZAnimTreeNode* node)
{
    if (node == nullptr) {
        return;
    }
    // The earlier node is fetched before Set overwrites its entry, because afterwards nothing
    // would lead to it. Adding the node that is already filed must stop here, or it would be
    // deleted below while still in the table.
    OZAnimTreeNode* old = mNodes.Get(node->mId, nullptr);
    if (old == node) {
        return;
    }
    node->mpDelegate = this;
    mNodes.Set(node->mId, node);
    mNodeNames.Set(node->mId, node->mName);
    if (old != nullptr) {
        // The old node's animations are about to be deleted. Their entries must go first, or a
        // later animation allocated at the same address could be reported under a stale node.
        // Transition animations stay, as they are filed by name and not owned by the node.
        for (const auto& entry : old->mAnimations) {
            mNodeOfAnimation.Remove(entry.second);
        }
        delete old;
    }
}

OZAnimTreeNode* OZAnimTree::GetNode(uint32_t nodeId) const
{
    return mNodes.Get(nodeId, nullptr);
}

OZAnimation* OZAnimTree::GetNodeAnimation(uint32_t nodeId, uint32_t variantId)
{
    OZAnimTreeNode* node = GetNode(nodeId);
    return node != nullptr ? node->GetAnimation(mName, variantId) : nullptr;
}

void OZAnimTree::OnNodeAnimationCreated(OZAnimTreeNode* node, OZAnimation* animation)
{
    // Recorded before the delegate is called, so GetNodeOfAnimation already answers for this
    // animation inside OnAnimationCreated.
    mNodeOfAnimation.Set(animation, node->mId);
    if (mpDelegate != nullptr) {
        mpDelegate->OnAnimationCreated(animation);
    }
}

// A walk along default transitions, not a search for the shortest route: other branches are not
// tried. If Walk lists only Idle, and Idle lists Stand and Jump, then Walk to Jump first appends
// Idle, finds Jump among Idle's transitions and gives {Idle, Jump}.
void OZAnimTree::FindPath(uint32_t from, uint32_t to, OZArray<uint32_t>& path) const
{
    path.Clear();
    if (GetNode(to) == nullptr) {
        return;
    }
    uint32_t current = from;
    for (;;) {
        const OZAnimTreeNode* node = GetNode(current);
        if (node == nullptr) {
            // A transition to a node the tree does not hold leads nowhere.
            path.Clear();
            return;
        }
        if (node->HasTransition(to)) {
            path.Append(to);
            return;
        }
        current = node->mDefaultNext;
        // Each pass either ends the walk or appends an id not yet in the path, so a cycle of
        // defaults cannot run forever. The start is not in the path at first, so a cycle through
        // it is noticed one step later: A to B to A stops when B comes up again.
        if (current == 0 || path.Contains(current)) {
            path.Clear();
            return;
        }
        path.Append(current);
    }
}

OZAnimation* OZAnimTree::GetTransitionAnimation(uint32_t from, uint32_t to)
{
    const OZAnimTreeNode* source = GetNode(from);
    if (source == nullptr || !source->HasTransition(to)) {
        return nullptr;
    }
    // A file may name a node it does not have: that node has no name either.
    const OZString* targetName = mNodeNames.FindValue(to);
    if (targetName == nullptr) {
        return nullptr;
    }
    // The name without the tree's prefix is enough as a key, since the table belongs to one tree.
    // Walk to Jump is filed as "Walk_ToJump", and the prefix is added only for the animation
    // itself.
    const OZString name = source->mName + "_To" + *targetName;
    if (OZAnimation* made = mTransitionAnimations.Get(name, nullptr)) {
        return made;
    }
    OZAnimation* animation = new OZAnimation(mName + name);
    mTransitionAnimations.Set(name, animation);
    // Filed under the target, so a playing transition already counts as the node it leads to.
    mNodeOfAnimation.Set(animation, to);
    return animation;
}

void OZAnimTree::GetTransitionAnimations(uint32_t from, uint32_t to, OZArray<OZAnimation*>& out)
{
    OZArray<uint32_t> path;
    FindPath(from, to, path);
    // Pairs each node with the one before it, beginning with the start that the path leaves out:
    // from Walk, {Idle, Jump} yields Walk_ToIdle and then Idle_ToJump. An unreachable target gives
    // an empty path and leaves `out` as it was.
    uint32_t previous = from;
    for (uint32_t node : path) {
        if (OZAnimation* animation = GetTransitionAnimation(previous, node)) {
            out.Append(animation);
        }
        previous = node;
    }
}

uint32_t OZAnimTree::GetNodeOfAnimation(const OZAnimation* animation) const
{
    // Also 0 for the variant animations of a node that AddNode has replaced.
    return mNodeOfAnimation.Get(animation, 0u);
}

OZString OZAnimTree::GetNodeName(uint32_t nodeId) const
{
    return mNodeNames.Get(nodeId, OZString());
}
