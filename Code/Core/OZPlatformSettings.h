#pragma once

#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"

/// The device class, quality tier and vertex-buffer choice derived from a machine name.
struct OZDeviceProfile {
    int mDeviceClass = -1;
    int mQualityTier = 2;
    bool mMeshVertexBuffers = true;
};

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
    /// 0.5, 1 or 2, and the scale of the content drawn (see ComputeContentScale).
    float mResolutionScale = 1.0f;
    float mContentScale = 1.0f;
    /// The bundle's data folder, ending in "/"; empty until set.
    OZString mDataFolder;
    /// "50", "100" or "200": the resolution scale times 100.
    OZString mResolutionFolder = "100";
    /// The documents and caches folders, ending in "/"; empty until set.
    OZString mDocumentsFolder;
    OZString mCachesFolder;
    /// The local folder standing for the cloud container, ending in "/"; empty
    /// means the documents folder + "Cloud/".
    OZString mCloudFolder;
    /// Whether a cloud account counts as signed in (the local cloud's switch).
    bool mCloudSignedIn = true;
    /// The analytics application key; empty starts no analytics session. A
    /// secret of the installation: never logged, shown or written anywhere.
    OZString mAnalyticsKey;
    /// The file the opt-in analytics client appends its JSON lines to; empty
    /// keeps nothing.
    OZString mAnalyticsFile;
    /// The application's identifier in the store, digits only (it goes into the
    /// store page's URL); empty: none configured.
    OZString mAppStoreID;
    /// The store's web host of the store page.
    OZString mStoreHost = "apps.apple.com";

    /// Device class, tier and vertex-buffer flag of a machine name ("iPad2,1"); the
    /// first matching row of the table wins, and an unknown name gives class -1, tier 2.
    static OZDeviceProfile ProfileForMachineName(const OZString& machineName);
    /// Whether meshes of a device class keep their vertices in GL buffers.
    static bool UsesMeshVertexBuffers(int deviceClass);

    /// The resolution scale (0.5, 1 or 2) and the content scale of a screen of
    /// `width` x `height` pixels: the candidate whose 1024-pixel multiple is nearest
    /// the longer side (the smaller one on a tie); a screen nearer 2048 than 1024
    /// and not exactly 2048 draws at resolution 2 with content scale
    /// min(width / 960, height / 640).
    static void ComputeContentScale(float width, float height, float& resolutionScale, float& contentScale);
    /// "50", "100" or "200": the resolution scale times 100, rounded.
    static OZString ResolutionFolderName(float resolutionScale);

    /// (0, 0, screen width, screen height) in pixels.
    OZRect GetScreenRect() const { return OZRect(0.0f, 0.0f, mScreenWidth, mScreenHeight); }

    /// Sets the screen from the screen's bounds in points and its scale: the size in
    /// pixels (longer side first when landscape), then the resolution and content
    /// scales and the resolution folder that follow from it.
    void SetScreen(float boundsWidth, float boundsHeight, float scale, bool landscape);
    /// Sets the device class, tier and vertex-buffer flag from a profile.
    void SetDeviceProfile(const OZDeviceProfile& profile);
};

/// The one settings record of the process.
extern OZPlatformSettings gPlatformSettings;
