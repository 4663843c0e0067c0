#pragma once

// Animation files for the animation tests: a temporary data folder searched by a
// file manager of its own, and an animation cache over it, both set in the global
// pointers for the life of the fixture.

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Anim/OZAnimCache.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace oztest {

class AnimFileTest : public ::testing::Test {
protected:
    AnimFileTest() { mFileMgr.AddSearchPath(mDir.Path()); }

    /// Writes "Anims/" + name + ".json" with the text.
    void PutAnim(const std::string& name, const std::string& json)
    {
        ASSERT_TRUE(WriteFile(mDir / ("Anims/" + name + ".json"), json));
    }

    static uint32_t Hash(const char* name) { return OZHashName(name); }

    TempDir mDir;
    OZFileMgr mFileMgr;
    ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFileMgr};
    OZAnimCache mCache;
    ScopedGlobal<OZAnimCache> mSetCache{gpAnimCache, &mCache};
};

} // namespace oztest
