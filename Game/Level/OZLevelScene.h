#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZScene.h"

class OZZubbleActor;

/// The scene of a level, the class of every scene made from a scene info. It
/// keeps the player zubbles by player index; the level's camera, settings,
/// coins, debris, checkpoints, slow motion, light and line of sight join it
/// with level play.
class OZLevelScene : public OZScene {
public:
    OZLevelScene() = default;
    /// A copy for the class creator's Clone: the engine scene's copy, no zubbles.
    OZLevelScene(const OZLevelScene& source);

    /// Makes the zubble of the next player index (the number of zubbles so far),
    /// adds it to the scene and appends it to the zubbles; null, with nothing
    /// added, when no zubble can be made.
    OZZubbleActor* AddPlayerZubble();
    /// The zubble of a player index, or null.
    OZZubbleActor* GetZubble(size_t playerIndex) const;
    size_t GetZubbleCount() const { return mZubbles.Size(); }

private:
    /// The player zubbles (owned through the tree), index = player index.
    OZArray<OZZubbleActor*> mZubbles;
};

template <> struct OZParentClassOf<OZLevelScene> {
    using Type = OZScene;
};
