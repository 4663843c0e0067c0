// Feeds arbitrary bytes to the font manager. A first byte of 0 makes the rest a
// font file loaded from memory: the second byte picks the size and the third an
// outline width, then text is preloaded, laid out, measured and drawn. A first
// byte of 1 makes the rest "FontInit.json", of 2 its binary form, read by
// LoadFontInit with Vera as the only face on disk. No renderer: the glyph pages
// pack without GL textures.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZIFontRenderDelegate.h"
#include "fuzz/OZFuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

bool CopyFile(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), in)) > 0) {
        bytes.append(buffer, count);
    }
    fclose(in);
    return ozfuzz::WriteBytes(to, bytes.data(), bytes.size());
}

/// Touches every glyph handed over, as a label would.
class SumDelegate : public OZIFontRenderDelegate {
public:
    void RenderGlyph(OZTextureAtlas* page, const OZRect& rect, const OZRect& uv) override
    {
        mSum += rect.x + rect.y + rect.width + rect.height + uv.x + uv.width + (page != nullptr ? 1.0f : 0.0f);
    }
    float mSum = 0.0f;
};

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;
    OZMessageMgr mMessages;

    Environment()
    {
        mFolder = ozfuzz::MakeFolder("font", {"Fonts", "Strings", "Strings/en"});
        if (!CopyFile(std::string(OZ_FUZZ_DATA) + "Fonts/Vera.ttf", mFolder + "Fonts/Vera.ttf")) {
            abort();
        }
        mFileMgr.AddSearchPath(mFolder);
        gpFileMgr = &mFileMgr;
        gpMessageMgr = &mMessages;
        gPlatformSettings.mContentScale = 1.0f;
        ozfuzz::SilenceLog();
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

void Exercise(OZFont* font, unsigned int outlineWidth)
{
    static const OZString text = "Hello, Wy AV To 0123456789!? \xc2\xa0\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
    SumDelegate delegate;
    font->PreloadNumeric(0);
    font->PreloadString(text, outlineWidth);
    OZArray<OZVector2> positions;
    font->LayoutString(text, positions);
    font->MeasureString(text);
    font->DrawString(text, OZVector2(3, 4), outlineWidth, &delegate);
    font->DrawString(text, OZVector2(3, 4), 0, nullptr);
    font->GetKerning('A', 'V');
    OZFont::UploadPendingGlyphs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    if (size < 1) {
        return 0;
    }
    OZFontMgr manager;
    gpFontMgr = &manager;
    const uint8_t mode = data[0] % 3;
    if (mode == 0) {
        if (size < 4) {
            gpFontMgr = nullptr;
            return 0;
        }
        const int fontSize = 1 + data[1] % 96;
        const unsigned int outlineWidth = data[2] % 6;
        manager.SetScale(1.0f);
        if (manager.AddFontBytes("Fuzz", data + 3, size - 3)) {
            OZFont* font = manager.GetFont("Fuzz", nullptr, static_cast<float>(fontSize));
            Exercise(font, outlineWidth);
            manager.GetFontToFit("Hello", OZSize(40, 30), font);
        }
    } else {
        ozfuzz::WriteJsonOrBinary(env.mFolder + "Strings/en/FontInit", data + 1, size - 1, mode == 2);
        manager.LoadFontInit();
        for (const auto& entry : manager.GetFonts()) {
            Exercise(entry.second, 0);
        }
        manager.GetScaledFont("Vera", nullptr, 17);
        manager.GetLargestSize();
    }
    gpFontMgr = nullptr;
    return 0;
}
