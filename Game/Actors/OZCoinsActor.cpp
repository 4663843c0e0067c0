/*
 * Registers one scene coin for each child of a group and remembers the scene's index for it. Entry
 * i of mCoinIndices belongs to child i, and both the respawn reset and the editor's removal depend
 * on that pairing. In a running game the coins are placed when the group enters the scene; respawn
 * moves them back until a checkpoint finds one collected. In the editor the group is its own
 * delegate and updates the list as children come and go.
 */
#include "Game/Actors/OZCoinsActor.h"

#include "Code/App/OZGame.h"
#include "Game/Level/OZLevelScene.h"

namespace {

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

} // namespace

OZCoinsActor::OZCoinsActor()
{
    mClassKey = OZClassKeyOf<OZCoinsActor>();
    if (IsEditor()) {
        SetDelegate(this);
    }
}

OZCoinsActor::OZCoinsActor(const OZCoinsActor& source) : OZLevelActor(source), OZActorDelegate(source)
{
    // The engine copy takes the source's delegate; a group's own delegate is itself.
    if (source.GetDelegate() == &source) {
        SetDelegate(this);
    }
}

OZCoinsActor::~OZCoinsActor()
{
    // Children deleted with the group are not coins being removed.
    if (GetDelegate() == this) {
        SetDelegate(nullptr);
    }
}

void OZCoinsActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
}

// Null outside a scene or in one that is not a level scene; callers then leave the coins alone.
OZLevelScene* OZCoinsActor::CoinScene() const
{
    return dynamic_cast<OZLevelScene*>(mpScene);
}

void OZCoinsActor::AddCoinFor(OZActor* child)
{
    OZLevelScene* scene = CoinScene();
    if (scene == nullptr || child == nullptr) {
        return;
    }
    const int index = scene->AddCoin(child->GetWorldPosition(), -1, mDepth);
    mCoinIndices.Append(static_cast<unsigned>(index));
}

void OZCoinsActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        AddCoinFor(mChildren[i]);
    }
}

void OZCoinsActor::OnRemovedFromScene(OZScene* scene)
{
    if (IsEditor()) {
        // CoinScene reads mpScene, so the sprites are taken back before the base class handles the
        // removal.
        if (OZLevelScene* levelScene = CoinScene()) {
            for (unsigned index : mCoinIndices) {
                levelScene->TakeCoinSprite(static_cast<int>(index));
            }
        }
        mCoinIndices.Clear();
    }
    OZLevelActor::OnRemovedFromScene(scene);
}

void OZCoinsActor::OnZubbleRespawn(const OZCallbackData* /*data*/)
{
    OZLevelScene* scene = CoinScene();
    if (scene == nullptr || mCoinIndices.IsEmpty() || !mResetOnRespawn || mExemptFromReset) {
        return;
    }
    // Bounded by both arrays, because outside the editor the index list does not follow later
    // changes to the children.
    for (size_t i = 0; i < mCoinIndices.Size() && i < mChildren.Size(); ++i) {
        scene->MoveCoin(static_cast<int>(mCoinIndices[i]), mChildren[i]->GetWorldPosition());
    }
}

void OZCoinsActor::OnCheckpointActivated(const OZCallbackData* /*data*/)
{
    OZLevelScene* scene = CoinScene();
    if (scene == nullptr || !mResetOnRespawn) {
        return;
    }
    for (unsigned index : mCoinIndices) {
        // One collected coin is enough to exempt the whole group, so the search stops at the
        // first.
        if (scene->GetCoinState(static_cast<int>(index))) {
            mExemptFromReset = true;
            return;
        }
    }
}

void OZCoinsActor::WillAddChild(OZActor* /*parent*/, OZActor* /*child*/) {}

void OZCoinsActor::DidAddChild(OZActor* /*parent*/, OZActor* child)
{
    // Children added before the group is in a scene are skipped here, since OnAddedToScene places
    // their coins; handling both would give them two. Appending keeps the pairing for a child that
    // joins at the end.
    if (mpScene != nullptr && IsEditor()) {
        AddCoinFor(child);
    }
}

void OZCoinsActor::WillRemoveChild(OZActor* /*parent*/, OZActor* child)
{
    if (!IsEditor()) {
        return;
    }
    // Has to run while the child is still in mChildren, as its position there selects the coin.
    // With indices 7, 8, 9, removing the second child takes back sprite 8 and leaves 7, 9 for the
    // remaining two.
    const int position = mChildren.IndexOf(child);
    if (position < 0 || static_cast<size_t>(position) >= mCoinIndices.Size()) {
        return;
    }
    if (OZLevelScene* scene = CoinScene()) {
        scene->TakeCoinSprite(static_cast<int>(mCoinIndices[static_cast<size_t>(position)]));
    }
    mCoinIndices.Erase(static_cast<size_t>(position));
}

void OZCoinsActor::DidRemoveChild(OZActor* /*parent*/, OZActor* /*child*/) {}

void OZCoinsActor::DidUpdateTransform(OZActor* /*actor*/) {}
