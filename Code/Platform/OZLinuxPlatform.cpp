/*
 * Gathers the settings of a run from the command line, the environment and the file system.
 * FillSettings drives the lookups, and where a value has both an option and an environment
 * variable, the option is looked up first. An unknown folder travels as an empty string: with no
 * home folder known and no XDG variable to replace it, the documents and caches paths stay empty
 * and CreatePrivateFolder refuses them. Folder strings end in a slash because names are appended
 * to them directly. The data folder is chosen here but judged only by DataFolderFault, which
 * FillSettings does not call.
 */
#include "Code/Platform/OZLinuxPlatform.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OZString EnvValue(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? OZString(value) : OZString();
}

// An empty folder stays empty: a slash added to it would name the root folder.
OZString WithSlash(OZString folder)
{
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool IsFolder(const OZString& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

OZString HomeFolder()
{
    OZString home = EnvValue("HOME");
    if (!home.empty()) {
        return WithSlash(home);
    }
    // Without HOME the user database answers. Its entry lives in storage the C library reuses, so
    // the folder is copied out before returning.
    const struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') {
        return WithSlash(entry->pw_dir);
    }
    return OZString();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones
// are invalid and ignored), else the fallback under the home folder.
OZString XdgFolder(const char* variable, const char* homeRelative)
{
    OZString value = EnvValue(variable);
    if (!value.empty() && value[0] == '/') {
        return WithSlash(value);
    }
    OZString home = HomeFolder();
    if (home.empty()) {
        return OZString();
    }
    // The fallback must bring its own final slash, as nothing adds one here: "/home/u/" and
    // ".cache/" give "/home/u/.cache/".
    return home + homeRelative;
}

} // namespace

bool OZLinuxPlatform::FindOption(int argc, const char* const* argv, const char* name, OZString& value)
{
    const size_t nameLength = strlen(name);
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr || strncmp(arg, name, nameLength) != 0) {
            continue;
        }
        // The character after the name decides: '=' starts an inline value, the end of the
        // argument asks for the next one, and anything else is a longer option, so "--tiers" does
        // not match "--tier".
        if (arg[nameLength] == '=') {
            value = arg + nameLength + 1;
            found = true;
        } else if (arg[nameLength] == '\0' && i + 1 < argc && argv[i + 1] != nullptr) {
            // Stepping over the value keeps it from being read as an option itself, even when it
            // starts with dashes.
            value = argv[++i];
            found = true;
        }
    }
    return found;
}

// Cuts the name at its first separator and accepts only two letters: "pt-BR" gives "pt", while
// "fil_PH" gives an empty result, which lets the caller try another variable.
OZString OZLinuxPlatform::LanguageFromLocaleName(const OZString& localeName)
{
    // "language[_territory][.codeset][@modifier]"; the C locale speaks English.
    OZString language = localeName.substr(0, localeName.find_first_of("_.@-"));
    if (language == "C" || language == "POSIX") {
        return "en";
    }
    if (language.size() != 2 || !isalpha(static_cast<unsigned char>(language[0])) ||
        !isalpha(static_cast<unsigned char>(language[1]))) {
        return OZString();
    }
    return language.ToLower();
}

// A variable that gives no two-letter code does not end the search: LANGUAGE="fil" with
// LANG="de_DE.UTF-8" gives "de". LC_ALL="C" does end it, with "en".
OZString OZLinuxPlatform::LanguageFromEnvironment()
{
    static const char* const kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : kVariables) {
        OZString value = EnvValue(variable);
        if (value.empty()) {
            continue;
        }
        // LANGUAGE is a colon-separated list in order of preference.
        OZString language = LanguageFromLocaleName(value.substr(0, value.find(':')));
        if (!language.empty()) {
            return language;
        }
    }
    return "en";
}

OZString OZLinuxPlatform::ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return OZString();
    }
    OZString executable(path, static_cast<size_t>(length));
    size_t slash = executable.rfind('/');
    return slash == OZString::npos ? OZString() : OZString(executable.substr(0, slash + 1));
}

OZString OZLinuxPlatform::FindDataFolder(int argc, const char* const* argv)
{
    OZString folder;
    // An empty --data counts as not given and leaves the choice to OZ_DATA_DIR.
    if (!FindOption(argc, argv, "--data", folder) || folder.empty()) {
        folder = EnvValue("OZ_DATA_DIR");
    }
    if (!folder.empty()) {
        return WithSlash(folder);
    }

    // A "Data/" folder beside the build: the executable's folder or one of its
    // parents (the build tree sits inside the source tree).
    const OZString executableFolder = ExecutableFolder();
    if (!executableFolder.empty()) {
        OZString base = executableFolder;
        // Tries the executable's folder and up to four parents; the size test stops the climb
        // before the root folder.
        for (int level = 0; level < 5 && base.size() > 1; ++level) {
            if (IsFolder(base + "Data")) {
                return base + "Data/";
            }
            // Dropping the final slash and cutting after the one before it climbs a level:
            // "/src/build/bin/" becomes "/src/build/".
            base.pop_back();
            base = base.substr(0, base.rfind('/') + 1);
        }
    }

    // Installed: <prefix>/bin/<game> with the data in <prefix>/share/<game>/.
    return executableFolder + "../share/" + GameFolderName() + "/";
}

OZString OZLinuxPlatform::DocumentsFolder()
{
    OZString base = XdgFolder("XDG_DATA_HOME", ".local/share/");
    // An empty base must stay empty; with the name added it would become a path relative to the
    // working folder.
    return base.empty() ? base : base + GameFolderName() + "/";
}

OZString OZLinuxPlatform::CachesFolder()
{
    OZString base = XdgFolder("XDG_CACHE_HOME", ".cache/");
    return base.empty() ? base : base + GameFolderName() + "/";
}

OZString OZLinuxPlatform::DataFolderFault(const OZString& folder)
{
    OZString fault;
    // Without its slash: "file/" would not stat as the file it names.
    OZString path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    struct stat info;
    if (folder.empty() || stat(path.c_str(), &info) != 0) {
        fault.Format("The data folder %s does not exist", folder.empty() ? "(none found)" : folder.c_str());
        return fault;
    }
    if (!S_ISDIR(info.st_mode)) {
        fault.Format("The data folder %s is a file, not a folder", folder.c_str());
        return fault;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        fault.Format("The data folder %s cannot be read: %s", folder.c_str(), strerror(errno));
        return fault;
    }
    // readdir also lists the folder itself and its parent, so those two do not count as content;
    // one other entry settles the question.
    bool empty = true;
    while (const struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    if (empty) {
        fault.Format("The data folder %s is empty", folder.c_str());
    }
    return fault;
}

bool OZLinuxPlatform::CreatePrivateFolder(const OZString& folder, OZString* fault)
{
    // The one line of a failure: logged, or handed to the caller.
    auto fail = [fault](const OZString& line) {
        if (fault != nullptr) {
            *fault = line;
        } else {
            OZLogError("%s", line.c_str());
        }
        return false;
    };
    if (folder.empty()) {
        return fail("Cannot create a folder: no home folder is known");
    }
    // Each missing component in turn, so the parents get the same private mode.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // For "/home/u/.cache/zubble/" the parts are "/home", "/home/u", "/home/u/.cache" and
        // "/home/u/.cache/zubble". The search starts at index 1 so that the leading slash gives no
        // empty part.
        OZString part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return fail(OZString().Format("Cannot create the folder %s: %s", part.c_str(), strerror(errno)));
        }
        if (slash == OZString::npos || slash + 1 >= folder.size()) {
            break;
        }
    }
    // mkdir reports EEXIST for a plain file too, so only this check proves that the path ends in a
    // folder.
    if (!IsFolder(folder)) {
        return fail(
            OZString().Format("Cannot create the folder %s: a file of that name is in the way", folder.c_str()));
    }
    return true;
}

int OZLinuxPlatform::RequestedQualityTier(int argc, const char* const* argv)
{
    OZString text;
    const char* source = "--tier";
    // A --tier that is present settles the matter: when its value is bad the result is -1 and the
    // variable is not consulted.
    if (!FindOption(argc, argv, "--tier", text)) {
        text = EnvValue("OZ_QUALITY_TIER");
        source = "OZ_QUALITY_TIER";
        if (text.empty()) {
            return -1;
        }
    }
    if (text.size() != 1 || text[0] < '0' || text[0] > '2') {
        OZLogError("Ignoring the quality tier \"%s\" of %s: it must be 0, 1 or 2", text.c_str(), source);
        return -1;
    }
    return text[0] - '0';
}

bool OZLinuxPlatform::ParseScreenSize(const OZString& text, float& width, float& height)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol signals a number too large for a long through errno and leaves it alone on success,
    // so it must start at zero.
    errno = 0;
    long w = strtol(begin, &end, 10);
    if (end == begin || (*end != 'x' && *end != 'X') || errno != 0) {
        return false;
    }
    // In "1280x720" the first number stops at the x and the second must reach the end of the text,
    // so "1280x720px" fails.
    const char* heightText = end + 1;
    long h = strtol(heightText, &end, 10);
    if (end == heightText || *end != '\0' || errno != 0 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        return false;
    }
    // Written only once both numbers have passed, which lets FillSettings keep its default size
    // after a bad option.
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    return true;
}

bool OZLinuxPlatform::FillSettings(OZPlatformSettings& settings, int argc, const char* const* argv, OZString* fault)
{
    OZDeviceProfile profile; // not a phone: class -1, tier 2, vertex buffers on
    int tier = RequestedQualityTier(argc, argv);
    if (tier >= 0) {
        profile.mQualityTier = tier;
    }
    settings.SetDeviceProfile(profile);
    settings.mLanguage = LanguageFromEnvironment();

    float width = 1136.0f;
    float height = 640.0f;
    OZString sizeText;
    if (FindOption(argc, argv, "--size", sizeText) && !ParseScreenSize(sizeText, width, height)) {
        OZLogError("Ignoring the screen size \"%s\": expected WIDTHxHEIGHT in pixels", sizeText.c_str());
    }
    settings.SetScreen(width, height, 1.0f, true);

    settings.mDataFolder = FindDataFolder(argc, argv);
    // The analytics key comes from the environment only, never the command line,
    // where every user of the machine could read it.
    settings.mAnalyticsKey = EnvValue("OZ_ANALYTICS_KEY");
    if (!FindOption(argc, argv, "--analytics-file", settings.mAnalyticsFile)) {
        settings.mAnalyticsFile = EnvValue("OZ_ANALYTICS_FILE");
    }
    // Checked where it is used: only digits make a store page.
    settings.mAppStoreID = EnvValue("OZ_APP_STORE_ID");
    settings.mDocumentsFolder = DocumentsFolder();
    settings.mCachesFolder = CachesFolder();
    // Both are tried; the first failure is the one told.
    OZString cachesFault;
    const bool documentsMade = CreatePrivateFolder(settings.mDocumentsFolder, fault);
    // The caches failure gets its own string so that it cannot overwrite the documents one.
    // Without `fault`, null is passed on and each call logs its own line.
    const bool cachesMade = CreatePrivateFolder(settings.mCachesFolder, fault != nullptr ? &cachesFault : nullptr);
    if (documentsMade && !cachesMade && fault != nullptr) {
        *fault = cachesFault;
    }
    return documentsMade && cachesMade;
}
