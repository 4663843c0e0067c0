#pragma once

#include "Code/Core/OZString.h"

/// The process-wide values the platform layer gathers once at launch, before the
/// game object exists, and that the whole system reads afterwards. Written once
/// on the main thread (tests set the fields directly), read from any thread.
struct OZPlatformSettings {
    /// The application version ("1.0" until the platform layer sets it).
    OZString mAppVersion = "1.0";
    /// Device class from the machine name; -1 for anything that is not a known phone.
    int mDeviceClass = -1;
    /// Device quality tier: 0, 1 or 2 (the particle budget and effects follow it).
    int mQualityTier = 2;
    /// Meshes keep their vertices in GL buffers only when set.
    bool mMeshVertexBuffers = true;
    /// The device language, two lower-case letters ("en" by default).
    OZString mLanguage = "en";
    /// Points-to-pixels factor of the screen.
    float mScreenScale = 1.0f;
    bool mLandscape = true;
    /// Screen size in pixels.
    float mScreenWidth = 1136.0f;
    float mScreenHeight = 640.0f;
    /// 0.5, 1 or 2, and the scale of the content drawn (see OZContentScale).
    float mResolutionScale = 1.0f;
    float mContentScale = 1.0f;
    /// The bundle's data folder, ending in "/"; empty until set.
    OZString mDataFolder;
    /// "50", "100" or "200": the resolution scale times 100.
    OZString mResolutionFolder = "100";
    /// The documents and caches folders, ending in "/"; empty until set.
    OZString mDocumentsFolder;
    OZString mCachesFolder;
};

/// The one settings record of the process.
extern OZPlatformSettings gPlatformSettings;
