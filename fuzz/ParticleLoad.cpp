// Feeds arbitrary bytes to the particle-effect cache as the effect file "Fuzz".
// A first byte of 1 makes the rest the binary form of the file. The animation
// "FuzzFrames" that emitters may name is the part after a line "----" in the
// input, when there is one. An effect is made from the file twice (sharing the
// prototype), started ahead in time, stepped, moved, stopped from spawning and
// stopped; the particle budget is that of the tier given by the input's length.

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Anim/OZAnimCache.h"
#include "fuzz/OZFuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;
    OZEnumRegistry mEnums;

    Environment()
    {
        mFolder = ozfuzz::MakeFolder("particles", {"ParticleEffects", "Anims"});
        mFileMgr.AddSearchPath(mFolder);
        gpFileMgr = &mFileMgr;
        gpEnumRegistry = &mEnums;
        // There is no texture cache, so every emitter's texture would log a line too.
        ozfuzz::SilenceLog();
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

void Exercise(OZParticleEffect& effect)
{
    effect.StartAtTime(0.35f);
    effect.SetSpawnPosition(OZVector2(3, -4));
    effect.SetSpawnAngle(OZAngle::FromRadians(1.0f));
    for (int i = 0; i < 6; ++i) {
        effect.UpdateEmitters(i % 2 == 0 ? 1.0f / 64 : 0.25f);
    }
    effect.SetUseDepthAsZ(true);
    effect.SetDepth(2.5f);
    effect.StopSpawning();
    effect.UpdateEmitters(0.5f);
    effect.Start();
    effect.UpdateEmitters(0.125f);
    for (const auto& entry : effect.GetEmitters()) {
        OZParticleEmitter* emitter = entry.second;
        emitter->GetFrameUVRect(5);
        if (!emitter->GetParticles().IsEmpty()) {
            emitter->UpdateParticle(*emitter->GetParticles()[0]);
        }
    }
    effect.Stop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n----\n");
    const std::string effectBytes = split == std::string::npos ? input : input.substr(0, split);
    const std::string animBytes = split == std::string::npos ? std::string("{}") : input.substr(split + 6);

    const size_t skip = !effectBytes.empty() && effectBytes[0] == 1 ? 1 : 0;
    ozfuzz::WriteJsonOrBinary(env.mFolder + "ParticleEffects/Fuzz", effectBytes.data() + skip,
                              effectBytes.size() - skip, skip == 1);
    ozfuzz::WriteBytes(env.mFolder + "Anims/FuzzFrames.json", animBytes.data(), animBytes.size());

    OZParticleEmitter::ApplyDeviceQuality(static_cast<int>(size % 3));
    {
        OZAnimCache anims;
        gpAnimCache = &anims;
        {
            OZParticleEffectCache effects;
            gpParticleEffectCache = &effects;
            {
                OZParticleEffect first("Fuzz", false, 1.0f);
                std::unique_ptr<OZParticleEffect> second(new OZParticleEffect("Fuzz", true, 0.0f));
                Exercise(*second);
                second.reset();
                Exercise(first);
            }
            gpParticleEffectCache = nullptr;
        }
        gpAnimCache = nullptr;
    }
    return 0;
}
