#include "Code/Render/OZParticleEffectCacheInfo.h"

#include "Code/Data/OZJsonFile.h"
#include "Code/Render/OZParticleEffect.h"

OZParticleEffectCacheInfo::OZParticleEffectCacheInfo() = default;

OZParticleEffectCacheInfo::~OZParticleEffectCacheInfo() = default;

void OZParticleEffectCacheInfo::Load()
{
    mpPrototype.reset(new OZParticleEffect());
    OZJsonFile file;
    // A file that cannot be read has been named by the file manager's log line.
    if (file.Load(mPath)) {
        mpPrototype->ReadJson(file.GetRoot(), mName);
    }
}

void OZParticleEffectCacheInfo::Unload()
{
    mpPrototype.reset();
}
