/*
 * Carries out what the game asks of the platform: opening links, sharing text and images, showing
 * alerts and prompting for a review. OpenURL lets a URL reach the opener only after IsOpenableURL
 * has accepted it, and the store page takes that path too. The outcome of a login or a post is
 * parked in a pending field, which Update later turns into an alert. The opener, the clipboard and
 * the UI are borrowed pointers that may be null, so their uses are guarded and fall back to a log
 * line or to nothing.
 */
#include "Code/App/OZPlatformServices.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZIClipboard.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZIURLOpener.h"
#include "Code/App/OZPasteboardText.h"
#include "Code/App/OZPlatformBackends.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/App/OZReviewPrompt.h"
#include "Code/App/OZWebViewController.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZPasteboard.h"
#include "Code/Data/OZGameStats.h"
#include "Code/Data/OZSafeFile.h"
#include "Code/Render/OZImageDecodeInfo.h"
#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/Render/OZPNGImageDecoder.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

OZPlatformServices* gpPlatformServices = nullptr;

namespace {

bool StartsWithNoCase(const OZString& text, const char* prefix)
{
    // The comparison stops at the end of the text, so a text shorter than the prefix does not
    // match.
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// Decodes %XX escapes; false for a broken escape or an escaped zero byte.
bool PercentDecode(const OZString& text, OZString& decoded)
{
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Two characters must follow the percent sign: in "%4" the index is 0 and the size 2, so
        // the escape is cut short.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        // A zero byte would end the path early once it is passed on as a C string, so the checked
        // text and the path used would differ.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return false;
        }
        // "%2F" gives 2 * 16 + 15 = 47, the slash. The two digits are skipped below and the loop
        // steps over the percent sign.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

/// The canonical path (links resolved), empty when it does not exist.
OZString RealPath(const OZString& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return OZString();
    }
    return OZString(resolved);
}

/// The image's extension when its bytes decode as that kind of image.
OZString LoadableImageExtension(const OZString& path)
{
    unsigned width = 0;
    unsigned height = 0;
    int format = 0;
    const OZString lower = OZString(path).ToLower();
    std::unique_ptr<OZImageDecoder> decoder;
    OZString extension;
    if (lower.EndsWith(".png")) {
        decoder = std::make_unique<OZPNGImageDecoder>(new OZPNGDecodeInfo(), OZString());
        extension = "png";
    } else if (lower.EndsWith(".jpg") || lower.EndsWith(".jpeg")) {
        decoder = std::make_unique<OZJPEGImageDecoder>(new OZJPEGDecodeInfo(), OZString());
        // Both spellings give "jpg", so Share writes the same file name for either.
        extension = "jpg";
    } else {
        return OZString();
    }
    unsigned char* pixels = decoder->Decode(path, &width, &height, &format, nullptr);
    if (pixels == nullptr) {
        return OZString();
    }
    // The pixels only prove that the file decodes; Share copies the file's own bytes and does not
    // encode again.
    free(pixels);
    return extension;
}

} // namespace

OZPlatformServices::OZPlatformServices()
{
    // The pointers are copied once, so backends set after this object is made do not reach it.
    if (gpPlatformBackends != nullptr) {
        mpOpener = gpPlatformBackends->mpURLOpener;
        mpClipboard = gpPlatformBackends->mpClipboard;
    }
}

OZPlatformServices::~OZPlatformServices() = default;

bool OZPlatformServices::IsOpenableURL(const OZString& url, const OZString& dataFolder)
{
    for (char c : url) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // A file name with spaces or UTF-8 characters therefore passes only percent-encoded, the
        // way FileURL writes it.
        if (byte <= 0x20 || byte >= 0x7f) {
            return false;
        }
    }
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
        // A host must follow the scheme.
        const size_t start = url[4] == ':' ? 7 : 8;
        return url.size() > start && url[start] != '/';
    }
    if (StartsWithNoCase(url, "mailto:")) {
        return url.size() > 7;
    }
    if (!StartsWithNoCase(url, "file://") || dataFolder.empty()) {
        return false;
    }
    OZString path;
    if (!PercentDecode(url.substr(7), path) || path.empty() || path[0] != '/') {
        return false;
    }
    // Both paths are resolved before they are compared, so a ".." or a link counts by where it
    // really leads.
    const OZString file = RealPath(path);
    OZString folder = RealPath(dataFolder);
    if (file.empty() || folder.empty()) {
        return false;
    }
    // Without the closing slash the folder "/data" would also match "/database/a.pdf".
    if (folder.back() != '/') {
        folder += '/';
    }
    // The file's path must be longer than the folder's, and the folder must be its prefix.
    return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0;
}

OZString OZPlatformServices::StorePageURL(const OZString& storeId, const OZString& host)
{
    if (storeId.empty() || storeId.size() > 20 || host.empty()) {
        return OZString();
    }
    for (char c : storeId) {
        if (c < '0' || c > '9') {
            return OZString();
        }
    }
    return "https://" + host + "/us/app/apple-store/id" + storeId + "?mt=8";
}

OZString OZPlatformServices::FileURL(const OZString& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    OZString url = "file://";
    for (char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || strchr("-._~/", byte) != nullptr;
        // strchr also finds the terminator of its string, so a zero byte looks plain and needs the
        // second test to be encoded.
        if (plain && byte != 0) {
            url += c;
        } else {
            url += '%';
            // The high four bits come first: a space, 0x20, becomes "%20", and the byte 0xC3
            // becomes "%C3".
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

void OZPlatformServices::OpenResourceFile(const OZString& name, const OZString& type)
{
    OZString path;
    if (gpFileMgr == nullptr || !gpFileMgr->FindFile(name + "." + type, path)) {
        OZLogOnce(OZLogLevel::Warning, "OpenResourceFile:" + name + "." + type,
                  "Web view: no \"%s.%s\" in the search folders", name.c_str(), type.c_str());
        ShowWebView(OZString());
        return;
    }
    ShowWebView(FileURL(path));
}

void OZPlatformServices::ShowWebView(const OZString& url)
{
    // The controller lives only for this call.
    OZWebViewController controller(url);
    controller.Present(*this);
}

void OZPlatformServices::OpenURL(const OZString& url)
{
    // An empty URL ends quietly here; IsOpenableURL would refuse it too, but with a warning in the
    // log.
    if (url.empty()) {
        return;
    }
    if (!IsOpenableURL(url, gPlatformSettings.mDataFolder)) {
        OZLogOnce(OZLogLevel::Warning, "OpenURL:" + url,
                  "Not opening \"%s\": only http, https and mailto URLs and files of the data folder are opened",
                  url.c_str());
        return;
    }
    if (mpOpener == nullptr) {
        OZLogInfo("Not opened in this run (no desktop to open it): %s", url.c_str());
        return;
    }
    if (!mpOpener->Open(url)) {
        // The opener logged why; the player, who pressed a button, is told on screen.
        // The URL takes the text's "%s" by hand: a translated text is no format to trust.
        OZString message = OZLocalizeCopy("LinkNotOpened:Message");
        const size_t at = message.find("%s");
        if (at != OZString::npos) {
            message.replace(at, 2, url);
        }
        ShowAlert(OZLocalizeCopy("LinkNotOpened:Title"), message);
    }
}

void OZPlatformServices::Share(const OZString& text, const OZString& imageName)
{
    OZString imagePath;
    if (imageName.empty() || gpFileMgr == nullptr || !gpFileMgr->FindFile(imageName, imagePath)) {
        imagePath = imageName;
    }
    // An empty extension doubles as the sign that there is no usable image, and Share then ends
    // after the text.
    const OZString extension = imagePath.empty() ? OZString() : LoadableImageExtension(imagePath);

    if (gpPasteboard != nullptr) {
        gpPasteboard->Put(kSharedTextName, new OZPasteboardText(text));
    }
    if (mpClipboard != nullptr && !mpClipboard->SetText(text)) {
        OZLogWarning("Share: the desktop's clipboard refused the text");
    }
    if (extension.empty()) {
        OZLogInfo("Share: the text is on the clipboard");
        return;
    }
    // Stays empty without a file manager, which the check before the write treats as a failed
    // save.
    OZArray<unsigned char> bytes;
    if (gpFileMgr != nullptr) {
        gpFileMgr->ReadFile(bytes, imagePath);
    }
    // The name is joined on directly, so the folder setting has to end with a slash.
    const OZString target = gPlatformSettings.mDocumentsFolder + "SharedImage." + extension;
    if (bytes.IsEmpty() || gPlatformSettings.mDocumentsFolder.empty() ||
        !OZSafeFile::Write(target, bytes.Data(), bytes.Size())) {
        OZLogWarning("Share: the image could not be saved; the text is on the clipboard");
        return;
    }
    OZLogInfo("Share: the text is on the clipboard and the image in %s", target.c_str());
}

void OZPlatformServices::ShowAlert(const OZString& title, const OZString& message)
{
    // A line on the console as well: the desktop's user may not look at the game.
    OZLogInfo("Alert \"%s\": %s", title.c_str(), message.c_str());
    if (mpUI != nullptr) {
        mpUI->ShowOkAlert(title, message);
    }
}

void OZPlatformServices::Update()
{
    if (mPendingLoginWarning != kNonePending) {
        // Cleared before the alert, so a warning set while it is being shown is kept for the next
        // update.
        mPendingLoginWarning = kNonePending;
        ShowAlert(OZLocalizeCopy("Not Logged In"), OZLocalizeCopy("TwitterLoginWarning"));
    }
    if (mPendingPostResult != kNonePending) {
        const int result = mPendingPostResult;
        // Any pending result takes the loading screen away, even one that is neither success nor
        // failure; only those two add an alert.
        if (mpUI != nullptr) {
            mpUI->HideLoadingScreen();
        }
        if (result == kPostFailed) {
            ShowAlert(OZLocalizeCopy("Post Failure"), OZLocalizeCopy("SocialPostFailureMessage"));
        } else if (result == kPostSucceeded) {
            ShowAlert(OZLocalizeCopy("Post Complete"), OZLocalizeCopy("SocialPostSuccessMessage"));
        }
        mPendingPostResult = kNonePending;
    }
}

void OZPlatformServices::RateApp()
{
    // Recorded before the store page is tried, so it counts even when no page can be opened.
    OZReviewPrompt::RecordRated(gpGameStats);
    const OZString storeId = gpGame != nullptr ? gpGame->GetAppStoreID() : OZString(OZGame::kUndefined);
    // Checked before StorePageURL, which would turn the word down as not numeric and cause an
    // error line. Without a game object the same value leads out here.
    if (storeId == OZGame::kUndefined) {
        return;
    }
    const OZString url = StorePageURL(storeId, gPlatformSettings.mStoreHost);
    if (url.empty()) {
        OZLogOnce(OZLogLevel::Error, "RateApp:store id",
                  "Review: the store identifier is not a plain number; no store page is opened");
        return;
    }
    OpenURL(url);
}

bool OZPlatformServices::IsReviewDue() const
{
    return OZReviewPrompt::IsDue(gpGameStats, gpGameInfo);
}

void OZPlatformServices::ShowReviewIfDue(bool force)
{
    // A delegate replaces the engine's rule and dialog altogether. It is asked whether the prompt
    // is due even when force is set.
    if (mpReviewDelegate != nullptr) {
        if (mpReviewDelegate->IsReviewPromptDue() || force) {
            mpReviewDelegate->ShowReviewPrompt();
        }
        return;
    }
    // With force set the engine's rule is not consulted at all.
    if (!force && !IsReviewDue()) {
        return;
    }
    OZIScreen* dialog = mpUI != nullptr ? mpUI->CreateReviewDialog() : nullptr;
    if (dialog == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "ReviewDialog", "Review: the review dialog cannot be shown without the UI");
        return;
    }
    dialog->Show();
}
