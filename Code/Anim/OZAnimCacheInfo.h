#pragma once

#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZString.h"

#include <memory>

namespace Json {
class Value;
}
class OZAnimation;

/// The cache entry of one animation file: the animation read from it, which owns
/// its channels, their key data and its extra information, and which every
/// animation built from the name shares. Main thread only.
class OZAnimCacheInfo : public OZCacheInfo {
public:
    /// The most frames a "FrameRange" may give; a wider range makes no "Frame" channel (logged).
    static constexpr int kMaxFrameKeys = 65536;

    OZAnimCacheInfo();
    ~OZAnimCacheInfo() override;

    /// Reads the file at the entry's path (its ".ozbin" sibling first). A file that
    /// cannot be read gives an animation without channels or extra information; the
    /// entry counts as loaded either way, so a broken file is read once.
    void Load() override;
    /// Deletes the animation.
    void Unload() override;

    /// A new animation (owned by the caller) from a file's JSON root: "Channels",
    /// then "ExtraInfo" (owned by the animation) and the "Frame" channel its
    /// "FrameRange" or "UVFrames" makes. `name` names the file in log lines.
    static OZAnimation* ReadAnimation(const Json::Value& root, const OZString& name);

    /// The cached animation; null before Load and after Unload. Owned by the entry.
    OZAnimation* GetAnimation() const { return mpAnimation.get(); }

private:
    std::unique_ptr<OZAnimation> mpAnimation;
};
