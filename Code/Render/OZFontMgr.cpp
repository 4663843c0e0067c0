/*
 * Makes fonts by face name and pixel size on request and owns them, together with the font files'
 * bytes and the glyph pages. LoadFontInit has to run first: it fills the base sizes, SetScale then
 * derives the size list of the current scale, and only then are the fonts named in the file made
 * and preloaded. Later requests end in GetFont, either directly or after a nearest-size lookup in
 * that list. AddGlyph puts rasterised bitmaps on the pages, and UploadPendingGlyphs uploads them.
 * After Clear the sizes must be loaded again.
 */
#include "Code/Render/OZFontMgr.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontGlyphPage.h"
#include "Code/Render/OZFontStyle.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextBatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <json/value.h>

#include <algorithm>
#include <cmath>

OZFontMgr* gpFontMgr = nullptr;

namespace {

/// A size from data in pixels: a finite number within 1..kMaxFontSize, truncated.
bool ToFontSize(double value, unsigned int& size)
{
    // Tested before the cast, since converting an out-of-range double to unsigned is undefined.
    // With a maximum of 2048, 2048.9 passes and becomes 2048, 2049 is refused, and 0.9 is refused
    // because it would become 0.
    if (!std::isfinite(value) || value < 1.0 || value >= OZFontMgr::kMaxFontSize + 1.0) {
        return false;
    }
    size = static_cast<unsigned int>(value);
    return true;
}

const char kFontInit[] = "FontInit.json";

} // namespace

const OZArray<unsigned int>& OZFontMgr::GetDefaultSizes()
{
    // Kept in ascending order: FindNearestSizeIndex stops at the first entry that is no nearer,
    // and GetLargestSize takes the last one.
    static const OZArray<unsigned int> sizes{12, 14, 16, 18, 20, 22, 24, 26, 30, 32, 36, 38, 42, 50, 62, 74, 100, 120};
    return sizes;
}

OZFontMgr::OZFontMgr()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        OZLogError("Fonts: FreeType did not start; no text is drawn");
        library = nullptr;
    }
    mpLibrary = library;
    mFallbackFontNames.Append("DroidSansFallback");
}

OZFontMgr::~OZFontMgr()
{
    // Fonts go before the library, because FT_Done_FreeType also destroys the faces still open in
    // it and a face released afterwards would be a dangling handle.
    Clear();
    if (mpLibrary != nullptr) {
        FT_Done_FreeType(mpLibrary);
        mpLibrary = nullptr;
    }
    // Another manager may have been made global meanwhile; its pointer is left alone.
    if (gpFontMgr == this) {
        gpFontMgr = nullptr;
    }
}

bool OZFontMgr::LanguageOfStringsFolder(const OZString& folder, OZString& language)
{
    language.clear();
    static const std::string prefix = "Strings/";
    // The length test demands at least one character of language: "Strings/" alone both starts and
    // ends as required, and "Strings//" has 9 characters, which is not more than 8 + 1.
    if (!folder.StartsWith(prefix) || !folder.EndsWith("/") || folder.size() <= prefix.size() + 1) {
        return false;
    }
    // "Strings/en/" has 11 characters, so 11 - 8 - 1 = 2 are taken from position 8, giving "en".
    OZString candidate = folder.substr(prefix.size(), folder.size() - prefix.size() - 1);
    // The language becomes a folder name in WriteFontInit, so it must stay a single path
    // component.
    if (candidate.find_first_of("/\\") != std::string::npos || candidate.find("..") != std::string::npos) {
        return false;
    }
    language = candidate;
    return true;
}

bool OZFontMgr::IsSafeFontName(const OZString& name)
{
    if (!name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos) {
        return true;
    }
    OZLogOnce(OZLogLevel::Error, "FontName:" + name,
              "Font name \"%s\" refused: a font name is not empty and holds no \"/\", \"\\\" or \"..\"", name.c_str());
    return false;
}

void OZFontMgr::UseDefaultSizes()
{
    // Appends rather than replaces, so the list should be empty here, as it is after construction
    // and Clear.
    mSizes.AppendAll(GetDefaultSizes());
}

bool OZFontMgr::LoadFontInit()
{
    OZString language;
    Json::Value root;
    bool read = false;
    if (!LanguageOfStringsFolder(mStringsFolder, language)) {
        OZLogOnce(OZLogLevel::Error, "FontInit:folder:" + mStringsFolder,
                  "%s: the strings folder \"%s\" is refused (not \"Strings/<language>/\" with a language free of "
                  "\"/\", \"\\\" and \"..\"); the default font sizes are used",
                  kFontInit, mStringsFolder.c_str());
    } else if (gpFileMgr != nullptr) {
        OZString path;
        if (gpFileMgr->FindFile(mStringsFolder + kFontInit, path) && gpFileMgr->LoadJson(path, root)) {
            if (root.isObject()) {
                read = true;
            } else {
                OZLogOnce(OZLogLevel::Error, "FontInit:" + path + ":root",
                          "%s: not a JSON object; the default font sizes are used", path.c_str());
            }
        }
    }
    if (read) {
        ReadFontInit(root);
    } else {
        // The sizes come before the scale, because SetScale builds the scaled list from mSizes
        // only the first time it sees a scale.
        UseDefaultSizes();
        SetScale(gPlatformSettings.mContentScale);
    }
    return read;
}

void OZFontMgr::ReadFontInit(const Json::Value& root)
{
    const OZString where = mStringsFolder + kFontInit;
    bool badSizes = false;
    // Comparing counts afterwards lets a "Sizes" member that is missing, empty or made up of bad
    // entries alone fall back to the defaults.
    const size_t before = mSizes.Size();
    if (const Json::Value* sizes = OZJsonUtils::FindMember(root, "Sizes")) {
        if (sizes->isArray()) {
            for (Json::ArrayIndex i = 0; i < sizes->size(); ++i) {
                double value = 0.0;
                unsigned int size = 0;
                if ((*sizes)[i].isNumeric() && OZJsonUtils::ToDouble((*sizes)[i], value) && ToFontSize(value, size)) {
                    // Entries keep the file's order and are not sorted, so the file has to list
                    // them ascending for the nearest-size search to work.
                    mSizes.Append(size);
                } else {
                    badSizes = true;
                }
            }
        } else if (!sizes->isNull()) {
            badSizes = true;
        }
    }
    if (badSizes) {
        OZLogOnce(OZLogLevel::Warning, "FontInit:" + where + ":Sizes",
                  "%s: \"Sizes\" holds entries that are not sizes of 1 to %d pixels; they are left out", where.c_str(),
                  kMaxFontSize);
    }
    if (mSizes.Size() == before) {
        UseDefaultSizes();
    }
    // Has to follow the sizes, which it scales, and precede the fonts, whose sizes and outline
    // widths are multiplied by mScale below.
    SetScale(gPlatformSettings.mContentScale);

    const Json::Value* fonts = OZJsonUtils::FindMember(root, "Fonts");
    if (fonts == nullptr || fonts->isNull()) {
        return;
    }
    if (!fonts->isObject()) {
        OZLogOnce(OZLogLevel::Warning, "FontInit:" + where + ":Fonts", "%s: \"Fonts\" is not an object; left out",
                  where.c_str());
        return;
    }
    bool badEntries = false;
    // Member names come in byte order.
    for (const std::string& member : fonts->getMemberNames()) {
        const OZString name = member;
        const Json::Value& entries = (*fonts)[member];
        if (!IsSafeFontName(name) || !entries.isArray()) {
            badEntries = true;
            continue;
        }
        for (Json::ArrayIndex e = 0; e < entries.size(); ++e) {
            const Json::Value& entry = entries[e];
            const Json::Value* sizeValue = OZJsonUtils::FindMember(entry, "Size");
            double size = 0.0;
            unsigned int pixels = 0;
            // The range is checked after scaling: 24 at scale 1.5 makes a 36 pixel font, and 0.5
            // at scale 2 is accepted as 1. The result is used as it is, not moved to the nearest
            // list size.
            if (sizeValue == nullptr || !sizeValue->isNumeric() || !OZJsonUtils::ToDouble(*sizeValue, size) ||
                !ToFontSize(static_cast<double>(static_cast<float>(size) * mScale), pixels)) {
                badEntries = true;
                continue;
            }
            OZFont* font = GetFont(name, nullptr, static_cast<float>(pixels));
            const Json::Value* strings = OZJsonUtils::FindMember(entry, "Strings");
            // An entry without strings is valid: its font has been made, with nothing to preload.
            if (strings == nullptr || strings->isNull()) {
                continue;
            }
            if (!strings->isArray()) {
                badEntries = true;
                continue;
            }
            // Strings come in pairs of width and text. Testing i + 1 keeps the loop off a trailing
            // odd element: of [2, "ab", 3] only (2, "ab") is used, and the 3 is flagged after the
            // loop.
            for (Json::ArrayIndex i = 0; i + 1 < strings->size(); i += 2) {
                const Json::Value& widthValue = (*strings)[i];
                const Json::Value& text = (*strings)[i + 1];
                double width = 0.0;
                if (!widthValue.isNumeric() || !text.isString() || !OZJsonUtils::ToDouble(widthValue, width)) {
                    badEntries = true;
                    continue;
                }
                const double scaled = static_cast<double>(static_cast<float>(width) * mScale);
                // A wider outline than a page could not hold a single glyph.
                if (!std::isfinite(scaled) || scaled < 0.0 || scaled > static_cast<double>(GetPageSide())) {
                    badEntries = true;
                    continue;
                }
                font->PreloadString(text.asString(), static_cast<unsigned int>(scaled));
            }
            if (strings->size() % 2 != 0) {
                badEntries = true;
            }
        }
    }
    if (badEntries) {
        OZLogOnce(OZLogLevel::Warning, "FontInit:" + where + ":Fonts",
                  "%s: \"Fonts\" holds entries that are not {\"Size\": pixels, \"Strings\": [outline width, text, "
                  "...]} under a font name; they are left out",
                  where.c_str());
    }
}

bool OZFontMgr::WriteFontInit() const
{
    OZString language;
    if (gpFileMgr == nullptr || gPlatformSettings.mDocumentsFolder.empty()) {
        OZLogError("%s: no file manager or documents folder to write it to", kFontInit);
        return false;
    }
    if (!LanguageOfStringsFolder(mStringsFolder, language)) {
        OZLogError("%s: the strings folder \"%s\" names no language to write it under", kFontInit,
                   mStringsFolder.c_str());
        return false;
    }
    Json::Value root(Json::objectValue);
    for (const auto& entry : mFonts) {
        const OZFont* font = entry.second;
        const OZString& name = font->GetName();
        if (name == "arial" || name == "Vera") {
            continue;
        }
        Json::Value item;
        font->WriteJson(item);
        // Indexing creates the object and the array on first use, so several sizes of one face
        // gather under its name. With no font to write, "Fonts" is absent, which ReadFontInit
        // accepts.
        root["Fonts"][name].append(item);
    }
    Json::Value sizes(Json::arrayValue);
    // Writes the base sizes, not the scaled ones, because SetScale multiplies them again after a
    // read.
    for (unsigned int size : mSizes) {
        sizes.append(Json::Value(size));
    }
    root["Sizes"] = sizes;
    OZString folder = gPlatformSettings.mDocumentsFolder;
    if (!folder.EndsWith("/")) {
        folder += "/";
    }
    folder += "FontInits/" + language;
    if (!gpFileMgr->CreateDirectory(folder)) {
        return false;
    }
    const OZString path = folder + "/" + kFontInit;
    if (!gpFileMgr->SaveJson(path, root, 0)) {
        OZLogError("%s: could not be saved", path.c_str());
        return false;
    }
    return true;
}

void OZFontMgr::Clear()
{
    mPages.DeleteAll();
    for (auto& entry : mFonts) {
        entry.second->ClearGlyphCache();
    }
    mFonts.DeleteAll();
    // Freed after the fonts, because a FreeType face opened from memory reads from that memory
    // until it is closed.
    mFontBytes.Clear();
    mNextFontId = 0;
    mScales.Clear();
    mSizes.Clear();
    mScaledSizes.Clear();
    // With -1, GetCurrentSizes gives the empty list until the next SetScale. mScale itself keeps
    // its value.
    mScaleIndex = -1;
}

void OZFontMgr::SetScale(float scale)
{
    mScale = scale;
    // A known scale reuses its list, so base sizes added after that list was built do not show up
    // in it until Clear.
    const int index = mScales.IndexOf(scale);
    if (index >= 0) {
        mScaleIndex = index;
        return;
    }
    // mScales and mScaledSizes grow together, so one index serves both.
    mScaleIndex = static_cast<int>(mScales.Size());
    mScales.Append(scale);
    OZArray<unsigned int> sizes;
    for (unsigned int size : mSizes) {
        const float scaled = static_cast<float>(size) * scale;
        // The bound is the largest float below 2^32 and keeps the cast defined; negative, NaN and
        // too large products become 0. A base size of 18 at scale 1.25 gives 22.5, stored as 22.
        sizes.Append(scaled >= 0.0f && scaled < 4294967040.0f ? static_cast<unsigned int>(scaled) : 0u);
    }
    mScaledSizes.Append(sizes);
}

const OZArray<unsigned int>& OZFontMgr::GetCurrentSizes() const
{
    static const OZArray<unsigned int> empty;
    if (mScaleIndex < 0 || static_cast<size_t>(mScaleIndex) >= mScaledSizes.Size()) {
        return empty;
    }
    return mScaledSizes[static_cast<size_t>(mScaleIndex)];
}

OZFont* OZFontMgr::GetFont(const OZString& name, const OZFontStyle* style, float size)
{
    OZString key = name;
    // The style is not part of the key, so the request that first makes a font settles its
    // upper-casing for later requests too.
    key.AppendNumber(size);
    if (OZFont* const* found = mFonts.FindValue(key)) {
        return *found;
    }
    const bool upperCase = style != nullptr && style->GetOption7(name);
    // Out-of-range sizes become 0, which the font refuses (with a log line).
    const int pixels = size >= 0.0f && size < 1.0e6f ? static_cast<int>(size) : 0;
    OZFont* font = new OZFont(this, mNextFontId++, pixels, upperCase);
    // Filed before loading: loading measures "T", which may ask the fallback faces.
    mFonts.Insert(key, font);
    OZString path = "Fonts/" + name + ".ttf";
    OZString found;
    // The name is checked first, so a refused one never reaches the file search. The ".otf" path
    // is the fallback and is not looked up here.
    if (IsSafeFontName(name) && (gpFileMgr == nullptr || !gpFileMgr->FindFile(path, found))) {
        path = "Fonts/" + name + ".otf";
    }
    // The font stays filed whatever loading did, so later requests return it without loading
    // again.
    font->Load(name, path);
    return font;
}

OZFont* OZFontMgr::GetScaledFont(const OZString& name, const OZFontStyle* style, float size)
{
    return GetFont(name, style, static_cast<float>(GetNearestSize(mScale * size)));
}

// Walks an ascending list while the distance, truncated to whole pixels, keeps shrinking, and
// returns the entry before the first that is no nearer. For 26 in 24, 28, 32 the distances are 2
// and 2, so 24 wins. Differences under a pixel count as ties: 24.6 in 24, 25 gives 24.
int OZFontMgr::FindNearestSizeIndex(float size) const
{
    const OZArray<unsigned int>& sizes = GetCurrentSizes();
    if (sizes.IsEmpty()) {
        return -1;
    }
    unsigned int best = 0x7fffffffu;
    for (size_t i = 0; i < sizes.Size(); ++i) {
        const float entry = static_cast<float>(sizes[i]);
        if (entry == size) {
            return static_cast<int>(i);
        }
        const float distance = std::fabs(entry - size);
        // A NaN or huge distance saturates, which keeps the cast defined and counts as no nearer.
        const unsigned int truncated = distance < 4294967040.0f ? static_cast<unsigned int>(distance) : 0xffffffffu;
        if (truncated >= best) {
            return i > 0 ? static_cast<int>(i) - 1 : 0;
        }
        best = truncated;
    }
    // Each entry was nearer than the one before, so the size lies near or beyond the last one.
    return static_cast<int>(sizes.Size()) - 1;
}

unsigned int OZFontMgr::GetNearestSize(float size) const
{
    const int index = FindNearestSizeIndex(size);
    if (index < 0) {
        return size >= 0.0f && size < 4294967040.0f ? static_cast<unsigned int>(size) : 0u;
    }
    return GetCurrentSizes()[static_cast<size_t>(index)];
}

unsigned int OZFontMgr::GetLargestSize() const
{
    const OZArray<unsigned int>& sizes = GetCurrentSizes();
    if (sizes.IsEmpty()) {
        return 0;
    }
    // Written as a negation so that NaN is caught along with zero and negative scales, before the
    // division.
    if (!(mScale > 0.0f)) {
        return sizes.Back();
    }
    // Truncating twice can lose a pixel: a largest base size of 18 at scale 1.25 is stored as 22,
    // and 22 / 1.25 = 17.6 gives 17.
    const float largest = static_cast<float>(sizes.Back()) / mScale;
    return largest < 4294967040.0f ? static_cast<unsigned int>(largest) : 0xffffffffu;
}

OZFont* OZFontMgr::GetFontToFit(const OZString& text, const OZSize& box, OZFont* font)
{
    if (font == nullptr) {
        return nullptr;
    }
    // Starts from the smaller of the box height less 2 and the font's own size: a height of 30 and
    // a 36 pixel font give 28. The nearest entry may still lie slightly above this limit.
    float limit = box.height - 2.0f;
    if (static_cast<float>(font->GetSize()) < limit) {
        limit = static_cast<float>(font->GetSize());
    }
    int index = FindNearestSizeIndex(limit);
    if (index < 0) {
        return nullptr;
    }
    const OZString name = font->GetName();
    OZFont* fit = nullptr;
    // Runs at least once, so the result is not null. If no size fits, it ends with the font of
    // index 0, though its text is too wide. Each size tried stays in mFonts.
    for (; index >= 0; --index) {
        fit = GetFont(name, nullptr, static_cast<float>(GetCurrentSizes()[static_cast<size_t>(index)]));
        if (fit->MeasureString(text).width <= box.width) {
            break;
        }
    }
    return fit;
}

OZFont* OZFontMgr::FindFallbackFont(unsigned int codePoint, float size)
{
    const unsigned int nearest = GetNearestSize(size);
    // By index: making a font may not change the names, but a caller might.
    for (size_t i = 0; i < mFallbackFontNames.Size(); ++i) {
        const OZString name = mFallbackFontNames[i];
        OZFont* font = GetFont(name, nullptr, static_cast<float>(nearest));
        // Glyph index 0 is FreeType's answer for a character the face lacks.
        if (font->GetCharIndex(codePoint) != 0) {
            return font;
        }
    }
    return nullptr;
}

void OZFontMgr::FlushTextBatches()
{
    if (gpRenderer == nullptr) {
        return;
    }
    gpRenderer->SetBlendPass(1);
    for (auto& entry : gpRenderer->mTextBatches) {
        entry.second->Draw();
    }
}

void OZFontMgr::UploadPendingGlyphs()
{
    for (OZFontGlyphPage* page : mPages) {
        page->UploadPending();
    }
}

OZTextureAtlas* OZFontMgr::NextGlyphPageTexture()
{
    // Also covers an iterator left beyond the end when Clear removed pages. Two pages give first,
    // second, null, first; no pages give null each time.
    if (mPageIterator < 0 || static_cast<size_t>(mPageIterator) >= mPages.Size()) {
        mPageIterator = 0;
        return nullptr;
    }
    OZTextureAtlas* texture = mPages[static_cast<size_t>(mPageIterator)]->GetTexture();
    ++mPageIterator;
    if (static_cast<size_t>(mPageIterator) >= mPages.Size()) {
        // Marks the end explicitly: an iterator left at the page count would become valid if a
        // page were added before the next call, putting off the null.
        mPageIterator = -1;
    }
    return texture;
}

bool OZFontMgr::AddFontBytes(const OZString& name, const unsigned char* bytes, size_t size)
{
    // Existing bytes are not replaced, because open faces may still point into them.
    if (!IsSafeFontName(name) || bytes == nullptr || size == 0 || mFontBytes.Contains(name)) {
        return false;
    }
    std::unique_ptr<OZArray<unsigned char>> copy(new OZArray<unsigned char>());
    copy->Resize(size);
    // The manager keeps its own copy, so the caller may free its buffer after the call.
    std::copy(bytes, bytes + size, copy->Data());
    mFontBytes[name] = std::move(copy);
    return true;
}

const OZArray<unsigned char>* OZFontMgr::GetFontBytes(const OZString& name, const OZString& path)
{
    // Looked up before any file access, so bytes from AddFontBytes need no file, and the path is
    // ignored once a name has bytes.
    if (const std::unique_ptr<OZArray<unsigned char>>* cached = mFontBytes.FindValue(name)) {
        return cached->get();
    }
    if (!IsSafeFontName(name)) {
        return nullptr;
    }
    OZString fullPath;
    if (gpFileMgr == nullptr || !gpFileMgr->FindFile(path, fullPath)) {
        OZLogOnce(OZLogLevel::Error, "Font:" + name + ":file", "Font \"%s\": no file %s in the search folders",
                  name.c_str(), path.c_str());
        return nullptr;
    }
    std::unique_ptr<OZArray<unsigned char>> bytes(new OZArray<unsigned char>());
    gpFileMgr->ReadFile(*bytes, fullPath);
    // Failure is judged by the empty array. Nothing is cached for it, so the next request tries
    // the file again, though the log line is not repeated.
    if (bytes->IsEmpty()) {
        OZLogOnce(OZLogLevel::Error, "Font:" + name + ":file", "Font \"%s\": the file %s is empty or unreadable",
                  name.c_str(), fullPath.c_str());
        return nullptr;
    }
    // Taken before the move empties the local pointer. The array stays at its heap address, so the
    // result holds until Clear.
    const OZArray<unsigned char>* result = bytes.get();
    mFontBytes[name] = std::move(bytes);
    return result;
}

unsigned OZFontMgr::GetPageSide() const
{
    return OZFontGlyphPage::GetPageSide();
}

OZFontGlyphInfo* OZFontMgr::AddGlyph(const unsigned char* rows, int width, int height, int pitch, long advanceX,
                                     long advanceY, int left, int top, int fontSize)
{
    // An oversized bitmap is refused up front; otherwise each attempt would fail on every page and
    // append another empty one. A page side of 1024 allows up to 1020.
    const int limit = static_cast<int>(GetPageSide()) - 4;
    if (width > limit || height > limit) {
        return nullptr;
    }
    // Oldest page first, so room left on earlier pages is used before a new page is made.
    for (size_t i = 0; i < mPages.Size(); ++i) {
        if (OZFontGlyphInfo* glyph =
                mPages[i]->AddGlyph(rows, width, height, pitch, advanceX, advanceY, left, top, fontSize)) {
            return glyph;
        }
    }
    mPages.Append(new OZFontGlyphPage());
    return mPages.Back()->AddGlyph(rows, width, height, pitch, advanceX, advanceY, left, top, fontSize);
}
