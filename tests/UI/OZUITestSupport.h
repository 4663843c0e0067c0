#pragma once

// What UI tests run against: a temporary data folder searched before the
// repository's Data/ (schemas, style tables, fonts, shaders), a message manager,
// a frame clock moved by hand, a schema registry, the engine's enumerations,
// value types and view classes, the view manager, a texture cache, the UI style
// manager, an input manager and the UI draw manager over the screen. With GL, a
// real GL ES 2.0 renderer (SDL's offscreen driver) and a font manager too. Every
// global is put back afterwards.

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZObject.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Render/OZTextureGLSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <memory>
#include <string>
#include <vector>

namespace oztest {

class UITest : public ::testing::Test {
protected:
    /// `gl`: a real renderer of width x height pixels and a font manager.
    explicit UITest(bool gl = false, int width = 640, int height = 480) : mWantGL(gl), mWidth(width), mHeight(height) {}

    void SetUp() override
    {
        OZResetLogOnce();
        mOldSettings = gPlatformSettings;
        SaveGlobals();
        gPlatformSettings.mScreenWidth = static_cast<float>(mWidth);
        gPlatformSettings.mScreenHeight = static_cast<float>(mHeight);
        gPlatformSettings.mContentScale = 1.0f;
        gPlatformSettings.mResolutionScale = 1.0f;
        gPlatformSettings.mResolutionFolder = "100";
        gPlatformSettings.mCachesFolder = mTemp / "Caches/";
        if (mWantGL) {
            mpGL.reset(new GLHarness(mWidth, mHeight, mTemp / "Data/"));
            if (!mpGL->Ok()) {
                GTEST_SKIP() << "no GL ES 2.0 context";
            }
        } else {
            mpFileMgr.reset(new OZFileMgr());
            mpFileMgr->AddSearchPath(mTemp / "Data/");
            mpFileMgr->AddSearchPath(OZ_TEST_DATA);
            gpFileMgr = mpFileMgr.get();
            mpMessages.reset(new OZMessageMgr());
            gpMessageMgr = mpMessages.get();
            gpRenderer = nullptr;
        }
        gpViewAnimations = &mAnimations;
        mpClock.reset(new OZFrameClock([this] { return mNow; }));
        gpFrameClock = mpClock.get();
        mpClock->Tick();
        mpRegistry.reset(new OZInfoSchemaRegistry());
        gpInfoSchemaRegistry = mpRegistry.get();
        mpEnums.reset(new OZEnumRegistry());
        OZRegisterEngineEnums(*mpEnums);
        gpEnumRegistry = mpEnums.get();
        mpValueTypes.reset(new OZTypedFactory<void>(OZHashKey::Null));
        OZRegisterValueTypes(*mpValueTypes);
        gpValueTypeFactory = mpValueTypes.get();
        mpViewFactory.reset(new OZClassFactory<OZView>(OZClassKeyOf<OZView>()));
        OZRegisterViewClasses(*mpViewFactory);
        mpViewMgr.reset(new OZViewMgr());
        gpViewMgr = mpViewMgr.get();
        PutPng("Images/white.png", 4, 4, 0xFFFFFFFFu);
        PutPng("Images/missing.png", 4, 4, 0xFFFF00FFu);
        mpTextureCache.reset(new OZTextureCache());
        gpTextureCache = mpTextureCache.get();
        if (mWantGL) {
            mpFontMgr.reset(new OZFontMgr());
            gpFontMgr = mpFontMgr.get();
            mpFontMgr->LoadFontInit();
        } else {
            gpFontMgr = nullptr;
        }
        mpStyleMgr.reset(new OZUIStyleMgr());
        gpUIStyleMgr = mpStyleMgr.get();
        mpInputMgr.reset(new OZInputMgr());
        gpInputMgr = mpInputMgr.get();
        const OZRect screen = gPlatformSettings.GetScreenRect();
        mpDrawMgr.reset(new OZUIDrawMgr(screen, screen, nullptr));
        gpUIDrawMgr = mpDrawMgr.get();
    }

    void TearDown() override
    {
        // Views first: they give their quads, layout names and captures back.
        mViews.clear();
        OZView::DeletePendingTrees();
        // As at shutdown: the animations still running go with the list.
        const OZArray<OZViewAnimation*> animations = mAnimations;
        for (OZViewAnimation* animation : animations) {
            delete animation;
        }
        mAnimations.Clear();
        OZObject::ProcessDeferredReleases();
        mpDrawMgr.reset();
        mpInputMgr.reset();
        mpStyleMgr.reset();
        mpFontMgr.reset();
        OZObject::ProcessDeferredReleases();
        mpTextureCache.reset();
        mpViewMgr.reset();
        mpViewFactory.reset();
        // Schemas hold object values, which the value-type factory frees.
        mpRegistry.reset();
        mpValueTypes.reset();
        mpEnums.reset();
        mpClock.reset();
        mpMessages.reset();
        mpFileMgr.reset();
        mpGL.reset();
        RestoreGlobals();
        gPlatformSettings = mOldSettings;
    }

    /// A view kept until the end of the test (owned here). Returns it.
    template <typename T> T* Keep(T* view)
    {
        mViews.emplace_back(view);
        return view;
    }
    /// A root view of the screen's size, attached (it has no parent: the screen is its reference).
    OZView* MakeRoot()
    {
        OZView* root = Keep(new OZView(OZRect(0.0f, 0.0f, static_cast<float>(mWidth), static_cast<float>(mHeight))));
        root->Attach();
        return root;
    }

    /// Writes a text file into the temporary data folder.
    void PutFile(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(WriteFile(mTemp / ("Data/" + relative), text));
    }
    /// Writes a png of one RGBA colour (red in the lowest byte) into the data folder.
    void PutPng(const std::string& relative, unsigned width, unsigned height, unsigned rgba)
    {
        std::vector<unsigned char> pixels;
        for (unsigned i = 0; i < width * height; ++i) {
            for (int c = 0; c < 4; ++c) {
                pixels.push_back(static_cast<unsigned char>((rgba >> (8 * c)) & 0xFF));
            }
        }
        PutPngPixels(relative, width, height, pixels);
    }
    /// Writes a png of RGBA bytes, top row first.
    void PutPngPixels(const std::string& relative, unsigned width, unsigned height,
                      const std::vector<unsigned char>& pixels)
    {
        std::vector<unsigned char> png;
        ASSERT_EQ(lodepng::encode(png, pixels, width, height, LCT_RGBA, 8), 0u);
        ASSERT_TRUE(WriteFile(mTemp / ("Data/" + relative), png));
    }

    /// Dispatches a touch phase at (x, y) through the input manager.
    void Touch(uint64_t id, int x, int y, int action) { mpInputMgr->HandleTouch(id, x, y, action, 1); }
    void Tap(int x, int y)
    {
        Touch(7, x, y, OZInputEvent::TouchBegan);
        Touch(7, x, y, OZInputEvent::TouchEnded);
    }
    /// Advances the hand-moved clock and ticks it.
    void Step(double seconds)
    {
        mNow += seconds;
        mpClock->Tick();
    }

    /// Draws the UI on a black screen and reads it back (GL tests).
    void DrawUI(OZView* root)
    {
        mpDrawMgr->SetNumberingRoot(root);
        mpGL->ClearScreen(Rgba(0, 0, 0));
        if (gpFontMgr != nullptr) {
            gpFontMgr->UploadPendingGlyphs();
        }
        mpDrawMgr->Draw();
        mpGL->ReadScreen();
    }
    unsigned Pixel(int x, int y) const { return mpGL->Pixel(x, y); }

    TempDir mTemp;
    bool mWantGL;
    int mWidth;
    int mHeight;
    double mNow = 1000.0;
    std::unique_ptr<GLHarness> mpGL;
    std::unique_ptr<OZFileMgr> mpFileMgr;
    std::unique_ptr<OZMessageMgr> mpMessages;
    std::unique_ptr<OZFrameClock> mpClock;
    std::unique_ptr<OZInfoSchemaRegistry> mpRegistry;
    std::unique_ptr<OZEnumRegistry> mpEnums;
    std::unique_ptr<OZTypedFactory<void>> mpValueTypes;
    std::unique_ptr<OZClassFactory<OZView>> mpViewFactory;
    std::unique_ptr<OZViewMgr> mpViewMgr;
    std::unique_ptr<OZTextureCache> mpTextureCache;
    std::unique_ptr<OZFontMgr> mpFontMgr;
    std::unique_ptr<OZUIStyleMgr> mpStyleMgr;
    std::unique_ptr<OZInputMgr> mpInputMgr;
    std::unique_ptr<OZUIDrawMgr> mpDrawMgr;
    std::vector<std::unique_ptr<OZView>> mViews;
    OZArray<OZViewAnimation*> mAnimations;

private:
    void SaveGlobals()
    {
        mOld.fileMgr = gpFileMgr;
        mOld.messages = gpMessageMgr;
        mOld.renderer = gpRenderer;
        mOld.clock = gpFrameClock;
        mOld.registry = gpInfoSchemaRegistry;
        mOld.enums = gpEnumRegistry;
        mOld.valueTypes = gpValueTypeFactory;
        mOld.viewMgr = gpViewMgr;
        mOld.viewFactory = gpViewFactory;
        mOld.textureCache = gpTextureCache;
        mOld.fontMgr = gpFontMgr;
        mOld.styleMgr = gpUIStyleMgr;
        mOld.inputMgr = gpInputMgr;
        mOld.drawMgr = gpUIDrawMgr;
        mOld.animations = gpViewAnimations;
    }
    void RestoreGlobals()
    {
        gpFileMgr = mOld.fileMgr;
        gpMessageMgr = mOld.messages;
        gpRenderer = mOld.renderer;
        gpFrameClock = mOld.clock;
        gpInfoSchemaRegistry = mOld.registry;
        gpEnumRegistry = mOld.enums;
        gpValueTypeFactory = mOld.valueTypes;
        gpViewMgr = mOld.viewMgr;
        gpViewFactory = mOld.viewFactory;
        gpTextureCache = mOld.textureCache;
        gpFontMgr = mOld.fontMgr;
        gpUIStyleMgr = mOld.styleMgr;
        gpInputMgr = mOld.inputMgr;
        gpUIDrawMgr = mOld.drawMgr;
        gpViewAnimations = mOld.animations;
    }

    struct {
        OZFileMgr* fileMgr;
        OZMessageMgr* messages;
        OZRenderer* renderer;
        OZFrameClock* clock;
        OZInfoSchemaRegistry* registry;
        OZEnumRegistry* enums;
        OZTypedFactory<void>* valueTypes;
        OZViewMgr* viewMgr;
        OZTypedFactory<OZView>* viewFactory;
        OZTextureCache* textureCache;
        OZFontMgr* fontMgr;
        OZUIStyleMgr* styleMgr;
        OZInputMgr* inputMgr;
        OZUIDrawMgr* drawMgr;
        OZArray<OZViewAnimation*>* animations;
    } mOld{};
    OZPlatformSettings mOldSettings;
};

/// A UI test with GL.
class UIGLTest : public UITest {
protected:
    explicit UIGLTest(int width = 128, int height = 128) : UITest(true, width, height) {}
};

/// The colour channels of a screen pixel near the expected ones (the screen's
/// alpha, blended too, says nothing).
inline ::testing::AssertionResult NearRGB(unsigned actual, RGBA8 expected, int tolerance)
{
    expected.a = static_cast<int>(actual >> 24);
    return Near(actual, expected, tolerance);
}

/// A touch event at (x, y) (the event's manager is the global one).
inline OZInputEvent TouchEvent(int type, int x, int y)
{
    OZInputEvent event;
    event.mTouchId = 1;
    event.mType = type;
    event.mX = event.mStartX = x;
    event.mY = event.mStartY = y;
    event.mpInputMgr = gpInputMgr;
    return event;
}

} // namespace oztest
