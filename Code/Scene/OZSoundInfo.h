#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"

#include <cstdint>

/// One sound of the "Sounds" info file: the files of its variations (one is
/// picked at random each time it plays) with their volumes, how many copies may
/// play at once, and its priority for taking a busy source. After reading its
/// values the info keeps only these fields: its value dictionary is deleted.
///
/// Keys: "File" (an array of file names, one variation each; or a base name,
/// default the entry's name, numbered base + "01" .. by "VariationCount",
/// default 1), "Volume" (a number for every variation, or an array by index;
/// default 1), "MaxPlaybackCount" (default 5), "Priority" (default 0). File
/// names carry neither folder nor extension (the sound cache adds them).
class OZSoundInfo : public OZInfo {
public:
    /// More variations than this are not made (a hostile count is not allocated).
    static constexpr int kMaxVariations = 100;

    /// One file of the sound.
    struct VariationData {
        OZString mFile;
        float mVolume = 1.0f;
    };

    OZSoundInfo() = default;
    ~OZSoundInfo() override;

    /// The base's values, then the fields above; the dictionary is deleted.
    void SetValues(OZValueDictionary* values) override;

    /// The variations in order, owned by the info; empty means the sound plays nothing.
    const OZArray<VariationData*>& GetVariations() const { return mVariations; }
    int32_t GetMaxPlaybackCount() const { return mMaxPlaybackCount; }
    int32_t GetPriority() const { return mPriority; }

private:
    void ClearVariations();

    OZArray<VariationData*> mVariations;
    int32_t mMaxPlaybackCount = 5;
    int32_t mPriority = 0;
};

/// The sound-info manager: no class key, and entry names are filed whole (no
/// "<id>_<name>" parsing), so sound names keep their underscores.
class OZSoundInfoMgr : public OZTypedInfoMgr<OZSoundInfo> {
public:
    OZSoundInfoMgr();
};
