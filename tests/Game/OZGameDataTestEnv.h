#pragma once

// What the game's data tests run against: a data folder and a documents folder
// of their own, a file manager searching the data folder, a message manager,
// the engine's and the game's enumerations and value types. Everything is put
// back afterwards. Info files are written into the data folder by the tests.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Game/Registration/OZRegisterGameClasses.h"
#include "Game/Registration/OZRegisterGameEnums.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace oztest {

class GameDataTestEnv : public ::testing::Test {
protected:
    GameDataTestEnv() : mOldSettings(gPlatformSettings)
    {
        gPlatformSettings.mDataFolder = mDir / "Data/";
        gPlatformSettings.mDocumentsFolder = mDir / "Documents/";
        gPlatformSettings.mContentScale = 1.0f;
        gPlatformSettings.mResolutionScale = 1.0f;
        mFiles.CreateDirectory(gPlatformSettings.mDocumentsFolder);
        mFiles.AddSearchPath(gPlatformSettings.mDataFolder);
        OZRegisterEngineValueTypesAndGame(mValueTypes);
        OZRegisterEngineEnums(mEnums);
        OZRegisterGameEnums(mEnums);
    }
    ~GameDataTestEnv() override { gPlatformSettings = mOldSettings; }

    static void OZRegisterEngineValueTypesAndGame(OZTypedFactory<void>& factory)
    {
        OZRegisterValueTypes(factory);
        OZRegisterGameValueTypes(factory);
    }

    /// Writes "Info/<name>.json" of the data folder.
    void WriteInfo(const std::string& name, const std::string& json)
    {
        ASSERT_TRUE(WriteFile(mDir / ("Data/Info/" + name + ".json"), json));
    }
    /// The documents folder (ends in "/").
    std::string Documents() const { return gPlatformSettings.mDocumentsFolder; }

    TempDir mDir;
    OZPlatformSettings mOldSettings;
    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    OZEnumRegistry mEnums;
    OZTypedFactory<void> mValueTypes{OZHashKey::Null};
    ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFiles};
    ScopedGlobal<OZMessageMgr> mSetMessages{gpMessageMgr, &mMessages};
    ScopedGlobal<OZEnumRegistry> mSetEnums{gpEnumRegistry, &mEnums};
    ScopedGlobal<OZTypedFactory<void>> mSetValueTypes{gpValueTypeFactory, &mValueTypes};
};

} // namespace oztest
