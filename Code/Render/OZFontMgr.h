#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <memory>

class OZFont;
class OZFontGlyphInfo;
class OZFontGlyphPage;
class OZFontStyle;
class OZSize;
class OZTextureAtlas;
struct FT_LibraryRec_;
namespace Json {
class Value;
}

/// The font manager: makes fonts (one face at one pixel size) by name and size and
/// keeps them, the glyph pages they share, the font files' bytes (read once per
/// face name) and the face names asked for characters a face lacks. It keeps the
/// base sizes of the language ("Sizes" of "FontInit.json") and, per scale seen,
/// those sizes times the scale; "current size list" is the list of the current
/// scale. Fonts, pages and bytes live until Clear. Main thread only.
class OZFontMgr {
public:
    /// The 18 sizes used when "FontInit.json" gives none.
    static const OZArray<unsigned int>& GetDefaultSizes();
    /// The engine's default face, drawn in place of a face whose file is missing.
    static const char* DefaultFontName() { return "Vera"; }
    /// Largest font size in pixels: no glyph of a larger font fits a glyph page.
    static constexpr int kMaxFontSize = 2048;

    /// Empty lists; starts FreeType; "DroidSansFallback" is the one fallback face.
    OZFontMgr();
    /// Clear, then stops FreeType.
    ~OZFontMgr();
    OZFontMgr(const OZFontMgr&) = delete;
    OZFontMgr& operator=(const OZFontMgr&) = delete;

    /// The string-table folder of the current language, "Strings/<language>/", in
    /// which LoadFontInit reads and whose language WriteFontInit writes under
    /// ("Strings/en/" until set). The game sets it with the language.
    void SetStringsFolder(const OZString& folder) { mStringsFolder = folder; }
    const OZString& GetStringsFolder() const { return mStringsFolder; }
    /// The language of a strings folder "Strings/<language>/"; false (with the
    /// empty string) for any other form, or a language holding "/", "\" or "..".
    static bool LanguageOfStringsFolder(const OZString& folder, OZString& language);

    /// Reads "FontInit.json" of the strings folder through the search folders (its
    /// ".ozbin" form first): the base sizes, the scale (the content scale), and the
    /// fonts to make with the strings to preload. Without a readable file (or with
    /// a refused folder, logged) the default sizes and the content scale. True when
    /// the file was read. Called after construction and after Clear.
    bool LoadFontInit();
    /// Applies a read "FontInit.json" root as LoadFontInit does. Bad members and
    /// entries are logged and left out.
    void ReadFontInit(const Json::Value& root);
    /// Writes the sizes and the sizes of the fonts made so far (except "arial" and
    /// "Vera") to <documents folder>/FontInits/<language>/FontInit.json as text.
    /// False (logged) when there is no file manager or documents folder, the
    /// language is refused, or the save fails.
    bool WriteFontInit() const;

    /// Deletes every glyph page, font and cached font file; forgets the scales and
    /// sizes; font ids start again from 0. Fonts handed out before are dangling.
    void Clear();

    /// Makes `scale` current: its size list is made on first sight, reused after.
    void SetScale(float scale);
    float GetScale() const { return mScale; }
    int GetScaleIndex() const { return mScaleIndex; }
    const OZArray<float>& GetScales() const { return mScales; }
    const OZArray<unsigned int>& GetSizes() const { return mSizes; }
    /// The current size list (empty before the first SetScale).
    const OZArray<unsigned int>& GetCurrentSizes() const;

    /// The font of a face name at a pixel size (made on first request: key name
    /// followed by the size, "Vera24"). A style, when given, says whether labels
    /// upper-case the font's text. Never null; a font whose face could not be
    /// loaded (logged once) draws and measures nothing. Owned by the manager.
    OZFont* GetFont(const OZString& name, const OZFontStyle* style, float size);
    /// GetFont at GetNearestSize(scale x size).
    OZFont* GetScaledFont(const OZString& name, const OZFontStyle* style, float size);
    /// The entry of the current size list nearest the size (ties to the smaller);
    /// the size itself, truncated, when the list is empty.
    unsigned int GetNearestSize(float size) const;
    /// The index in the current size list of the nearest entry; -1 for an empty list.
    int FindNearestSizeIndex(float size) const;
    /// The largest entry of the current size list divided by the scale, truncated;
    /// 0 for an empty list.
    unsigned int GetLargestSize() const;
    /// The largest font of `font`'s face, from the list size nearest min(box height
    /// - 2, the font's size) downwards, in which the text is at most the box's
    /// width (the smallest list size when none is). Null for a null font or an
    /// empty size list.
    OZFont* GetFontToFit(const OZString& text, const OZSize& box, OZFont* font);
    /// The first fallback face, at the list size nearest `size`, that has a glyph
    /// for the code point; null when none has.
    OZFont* FindFallbackFont(unsigned int codePoint, float size);
    OZArray<OZString>& GetFallbackFontNames() { return mFallbackFontNames; }

    /// Draws every text batch of the renderer in ascending texture-name order, in
    /// the transparent pass, and empties them. Called by the UI draw manager after
    /// its objects.
    void FlushTextBatches();
    /// Uploads the glyphs rasterised since the last upload, one bind per page. Once
    /// per frame, right after the frame's draw target begins.
    void UploadPendingGlyphs();
    /// The debug viewer's next page texture: pages in order, then null, then again.
    OZTextureAtlas* NextGlyphPageTexture();

    /// Files a face's bytes under a name, as if read from its font file, so that
    /// fonts of that name are made from them (tests, fuzzing, downloaded faces).
    /// False when the name is refused or already has bytes.
    bool AddFontBytes(const OZString& name, const unsigned char* bytes, size_t size);
    /// The cached bytes of a face name, read from `path` (found through the search
    /// folders) on the first request. Null (logged once) when the file is missing
    /// or empty. Shared by all fonts of the name.
    const OZArray<unsigned char>* GetFontBytes(const OZString& name, const OZString& path);
    /// True when a face name taken from data may name a file: not empty, and no
    /// "/", "\" or "..". Logs a refusal once per name.
    static bool IsSafeFontName(const OZString& name);

    /// Places a bitmap in the first page with room, making a new page when none
    /// has. Null when the bitmap could not fit even an empty page.
    OZFontGlyphInfo* AddGlyph(const unsigned char* rows, int width, int height, int pitch, long advanceX, long advanceY,
                              int left, int top, int fontSize);
    /// Side of the glyph pages made now; a glyph wider or taller than this - 4
    /// fits no page.
    unsigned GetPageSide() const;
    const OZArray<OZFontGlyphPage*>& GetGlyphPages() const { return mPages; }
    const OZDictionary<OZString, OZFont*>& GetFonts() const { return mFonts; }

    FT_LibraryRec_* GetLibrary() const { return mpLibrary; }

private:
    void UseDefaultSizes();

    float mScale = 1.0f;
    int mScaleIndex = -1;
    OZArray<float> mScales;
    OZArray<unsigned int> mSizes;
    /// Per scale index: every base size times that scale, truncated.
    OZArray<OZArray<unsigned int>> mScaledSizes;
    /// Fonts by key (owned).
    OZDictionary<OZString, OZFont*> mFonts;

    FT_LibraryRec_* mpLibrary = nullptr;
    /// Whole font files by face name; faces point into these bytes.
    OZDictionary<OZString, std::unique_ptr<OZArray<unsigned char>>> mFontBytes;
    /// Glyph pages in creation order (owned).
    OZArray<OZFontGlyphPage*> mPages;
    OZArray<OZString> mFallbackFontNames;
    int mNextFontId = 0;
    int mPageIterator = 0;
    OZString mStringsFolder = "Strings/en/";
};

/// The process-wide font manager, set by the game object (and by tests); null when none.
extern OZFontMgr* gpFontMgr;
