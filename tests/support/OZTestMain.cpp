#include <gtest/gtest.h>

#include "OZTestUtils.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // The same environment as CI, unless the caller chose otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // No GL driver threads left running at exit, where LeakSanitizer stops the world.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

    // No test touches the user's real folders: HOME and the XDG folders point at
    // a throw-away folder that is removed when the run ends.
    oztest::TempDir home;
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
