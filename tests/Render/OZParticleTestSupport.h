#pragma once

// Particle effects for the particle tests: a temporary data folder with its own
// file manager, the enumeration registry, the animation and particle-effect
// caches, all set in the global pointers for the life of the fixture, and the
// particle budget put back afterwards. Without a texture cache the emitters'
// textures log a line each; the fixture keeps those lines.

#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZParticleRandom.h"
#include "Code/Anim/OZAnimCache.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace oztest {

/// Puts the particle budget back to the one of tier 2 when it goes.
class ScopedParticleBudget {
public:
    explicit ScopedParticleBudget(int tier) { OZParticleEmitter::ApplyDeviceQuality(tier); }
    ~ScopedParticleBudget() { OZParticleEmitter::ApplyDeviceQuality(2); }
    ScopedParticleBudget(const ScopedParticleBudget&) = delete;
    ScopedParticleBudget& operator=(const ScopedParticleBudget&) = delete;
};

class ParticleFileTest : public ::testing::Test {
protected:
    ParticleFileTest()
    {
        mFileMgr.AddSearchPath(mDir.Path());
        OZParticleRandom::Seed(7);
    }

    /// Writes "ParticleEffects/" + name + ".json".
    void PutEffect(const std::string& name, const std::string& json)
    {
        ASSERT_TRUE(WriteFile(mDir / ("ParticleEffects/" + name + ".json"), json));
    }
    /// Writes "Anims/" + name + ".json".
    void PutAnim(const std::string& name, const std::string& json)
    {
        ASSERT_TRUE(WriteFile(mDir / ("Anims/" + name + ".json"), json));
    }
    /// An effect file of one emitter "E" with the keys given (the inside of its object).
    std::unique_ptr<OZParticleEffect> MakeEffect(const std::string& emitterKeys)
    {
        const std::string name = "Effect" + std::to_string(mCount++);
        PutEffect(name, R"({"Emitters": {"E": {)" + emitterKeys + "}}}");
        return std::unique_ptr<OZParticleEffect>(new OZParticleEffect(name, false, 0.0f));
    }
    static OZParticleEmitter& Emitter(OZParticleEffect& effect)
    {
        OZParticleEmitter* emitter = effect.FindEmitter("E");
        EXPECT_NE(emitter, nullptr);
        return *emitter;
    }

    LogCapture mLog;
    TempDir mDir;
    OZFileMgr mFileMgr;
    ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFileMgr};
    OZEnumRegistry mEnums;
    ScopedGlobal<OZEnumRegistry> mSetEnums{gpEnumRegistry, &mEnums};
    OZAnimCache mAnims;
    ScopedGlobal<OZAnimCache> mSetAnims{gpAnimCache, &mAnims};
    OZParticleEffectCache mEffects;
    ScopedGlobal<OZParticleEffectCache> mSetEffects{gpParticleEffectCache, &mEffects};
    int mCount = 0;
};

} // namespace oztest
