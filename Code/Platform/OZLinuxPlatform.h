#pragma once

#include "Code/Core/OZString.h"

struct OZPlatformSettings;

/// Fills the platform settings on a Linux desktop from the command line and the
/// environment. Not a phone: device class -1, tier 2 (or the tier asked for with
/// "--tier N" or OZ_QUALITY_TIER), vertex buffers on, landscape at scale 1.
/// Command-line options, each as "--name value" or "--name=value":
///   --data DIR     the data folder (else OZ_DATA_DIR, else a "Data/" folder beside
///                  the build, else the installed share folder)
///   --tier N       the quality tier, 0 to 2
///   --size WxH     the screen size in pixels before a window exists (1136x640)
///   --analytics-file PATH  opts in to analytics kept as JSON lines in PATH (else
///                  OZ_ANALYTICS_FILE); the key is OZ_ANALYTICS_KEY, never an option
/// The store identifier of the review prompt's store page is OZ_APP_STORE_ID.
/// Unknown arguments are left for the host. Main thread, before the game object exists.
class OZLinuxPlatform {
public:
    /// The folder name under the user's data and cache folders.
    static const char* GameFolderName() { return "zubble"; }

    /// Fills every field of the record and creates the documents and caches
    /// folders. False when a folder could not be created: the failure is logged,
    /// or, when `fault` is given, written there as one sentence instead (the host
    /// refuses to start with it).
    static bool FillSettings(OZPlatformSettings& settings, int argc, const char* const* argv,
                             OZString* fault = nullptr);

    /// The language of the user's locale: the first of LANGUAGE (its first entry),
    /// LC_ALL, LC_MESSAGES and LANG that is set and not empty, reduced to two
    /// lower-case letters; "en" when none gives a two-letter code.
    static OZString LanguageFromEnvironment();
    /// "de_DE.UTF-8" -> "de", "C" and "POSIX" -> "en"; empty when the name does not
    /// begin with a two-letter language code.
    static OZString LanguageFromLocaleName(const OZString& localeName);

    /// The data folder, ending in "/", by the rules above. A folder named with
    /// --data or OZ_DATA_DIR that does not exist is used all the same; DataFolderFault
    /// says what is wrong with it.
    static OZString FindDataFolder(int argc, const char* const* argv);
    /// Why nothing can load from the folder, as one sentence naming it ("The data
    /// folder /x/ does not exist", "... is a file, not a folder", "... is empty",
    /// "... cannot be read"); empty when it is a readable folder with something in it.
    static OZString DataFolderFault(const OZString& folder);
    /// $XDG_DATA_HOME/zubble/ (default ~/.local/share/zubble/); not created.
    static OZString DocumentsFolder();
    /// $XDG_CACHE_HOME/zubble/ (default ~/.cache/zubble/); not created.
    static OZString CachesFolder();
    /// Creates a folder and its missing parents with mode 0700; an existing
    /// folder is kept as it is. False with one log line when it cannot be made,
    /// or, when `fault` is given, with that line written there instead.
    static bool CreatePrivateFolder(const OZString& folder, OZString* fault = nullptr);

    /// The quality tier asked for by --tier or OZ_QUALITY_TIER (the flag wins),
    /// or -1 when none is asked for; a value outside 0 to 2 is logged and ignored.
    static int RequestedQualityTier(int argc, const char* const* argv);
    /// Parses "WxH" into positive pixel sizes; false leaves both unchanged.
    static bool ParseScreenSize(const OZString& text, float& width, float& height);
    /// The value of "--name value" or "--name=value"; false when absent. The last
    /// occurrence wins.
    static bool FindOption(int argc, const char* const* argv, const char* name, OZString& value);
    /// The folder of the running executable, ending in "/"; empty when unknown.
    static OZString ExecutableFolder();
};
