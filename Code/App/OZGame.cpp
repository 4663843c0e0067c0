/*
 * Holds the engine's services together from start to quit and drives them frame by frame. Init
 * installs what the main thread needs, builds the view tree and starts a loading thread, which
 * makes the other managers, the players and the modes and reports its progress through a load
 * state. Meanwhile UpdateLoading is polled on the main thread until it answers true;
 * OnLoadComplete then leads over to Update and Draw. The services are reached through global
 * pointers that can be null, hence the many tests. Shutdown goes from users to used: loading
 * thread, modes, worker, views, managers. The options are read during Init and saved again by
 * their setters.
 */
#include "Code/App/OZGame.h"

#include "Code/App/OZAdService.h"
#include "Code/App/OZAnalytics.h"
#include "Code/App/OZAnnouncementMgr.h"
#include "Code/App/OZDebugMenu.h"
#include "Code/App/OZDefaultResponder.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/UI/OZIScreen.h"
#include "Code/Input/OZIWindowHost.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZPlatformBackends.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/App/OZReviewDialog.h"
#include "Code/App/OZSplashScreen.h"
#include "Code/App/OZTestScreen.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZPasteboard.h"
#include "Code/Core/OZSessionLogRegistry.h"
#include "Code/Core/OZStats.h"
#include "Code/Core/OZThread.h"
#include "Code/Core/OZWorkerThread.h"
#include "Code/Data/OZCloudMgr.h"
#include "Code/Data/OZContentMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZGameStats.h"
#include "Code/Data/OZIAchievementService.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Data/OZValue.h"
#include "Code/System/OZAnalyticsClient.h"
#include "Code/System/OZCloudStorage.h"
#include "Code/System/OZGameService.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Scene/OZPhysicsInfoMgr.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZParticleRandom.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZMeshCache.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLoadingScreen.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"

#include <json/value.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

// Set by the constructor; the destructor clears it only while it still names that game, so another
// game made in between keeps its pointer.
OZGame* gpGame = nullptr;
// Points into the data of mpGameInfoMgr and is cleared in Shutdown just before that manager goes.
// It can be null, so a reader needs a default of its own.
OZInfo* gpGameInfo = nullptr;

namespace {

// The option keys, in the order they are written.
const char* const kSoundKey = "Sound";
const char* const kSoundMutedKey = "SoundMuted";
const char* const kMusicKey = "Music";
const char* const kMusicMutedKey = "MusicMuted";
const char* const kLanguageKey = "LanguageKey";
const char* const kShowAnnouncementsKey = "ShowAnnouncements";
const char* const kQualityKey = "Quality";

// A volume from the file: 0..1, and the default for what is not a number.
float ClampVolume(float volume)
{
    // The finite test comes first because clamp lets a NaN through, both of its comparisons being
    // false. 1.7 gives 1 and -0.2 gives 0, but minus infinity gives the default 1, not 0.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

// A language code names a folder under "Strings/": only a plain name can, so
// that a code read from the options file never leads the lookup elsewhere.
bool IsPlainFolderName(const OZString& code)
{
    // "en" passes; "a/b" and "../en" do not. An empty code fails too, as it would make the folder
    // "Strings//".
    return !code.empty() && code.find_first_of("/\\") == OZString::npos && code.find("..") == OZString::npos;
}

// Without a message manager the message is dropped. Init therefore installs the manager before
// LoadOptions, whose call of SetLanguage posts through here.
void PostQueued(const OZHashKey& key)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(key, nullptr, OZMessageMgr::Queued);
    }
}

void PostImmediate(const OZHashKey& key)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(key, nullptr, OZMessageMgr::Immediate);
    }
}

void SetLabelText(OZKeyValueDict* label, const OZString& text)
{
    if (label != nullptr) {
        label->SetValue(OZViewKey::Text(), text);
    }
}

/// True with `seed` set to the seed "OZ_RANDOM_SEED" names (a whole number,
/// so that a scripted run plays the same each time); false without one. A value
/// that is not a number is logged once and counts as none.
bool SeedFromEnvironment(int& seed)
{
    const char* text = std::getenv(OZGame::kRandomSeedVariable);
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // strtol reports overflow through errno, which is why it is zeroed before the call. The int
    // limits catch what a 64-bit long can hold and an int cannot, such as 3000000000. "abc" fails
    // because nothing was read, "12x" because something is left over.
    if (errno != 0 || end == text || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        OZLogOnce(OZLogLevel::Warning, "Game:bad random seed",
                  "Game: OZ_RANDOM_SEED \"%s\" is not a whole number; the random seed is taken from the clock", text);
        return false;
    }
    seed = static_cast<int>(value);
    return true;
}

} // namespace

// Binds the service slots to their global pointers; the services themselves come later, through
// the Install calls here, in Init, in CreateManagers and in OnLoadComplete. Code between those
// points has to expect null.
OZGame::OZGame(int ownerValue)
    : mpModeMgr(std::make_unique<OZGameModeMgr>()), mQualityTier(gPlatformSettings.mQualityTier),
      mpWorkerThread(std::make_unique<OZWorkerThread>()), mInputMgr(gpInputMgr), mFrameClock(gpFrameClock),
      mStats(gpStats), mAnalytics(gpAnalytics), mFileMgr(gpFileMgr), mCloudMgr(gpCloudMgr), mContentMgr(gpContentMgr),
      mMessageMgr(gpMessageMgr), mRenderer(gpRenderer), mTextureCache(gpTextureCache), mFontMgr(gpFontMgr),
      mUIDrawMgr(gpUIDrawMgr), mViewAnimations(gpViewAnimations), mUIStyleMgr(gpUIStyleMgr), mGameStats(gpGameStats),
      mSoundMgr(gpSoundMgr), mUIScheduler(gpUIScheduler), mPasteboard(gpPasteboard), mEnumRegistry(gpEnumRegistry),
      mSessionLogs(gpSessionLogRegistry), mMeshCache(gpMeshCache), mAnimCache(gpAnimCache),
      mParticleEffectCache(gpParticleEffectCache), mAnnouncementMgr(gpAnnouncementMgr), mSocialMgr(gpSocialMgr),
      mPlatformServices(gpPlatformServices), mPhysicsInfoMgr(gpPhysicsInfoMgr), mViewMgr(gpViewMgr),
      mAdService(gpAdService)
{
    gpGame = this;
    gpSceneHost = this;
    gpUIHost = this;
    // Every input manager's chain starts at the application's default responder
    // while nothing holds the first-responder role.
    OZInputMgr::SetDefaultResponder(&OZDefaultResponder::Get());
    // The input manager makes the window (and its GL context) through the host,
    // so both exist before Init makes the renderer. One already installed (a
    // test's) is kept and stays its owner's.
    if (gpInputMgr == nullptr) {
        mInputMgr.Install(new OZInputMgr(ownerValue, gpPlatformBackends != nullptr ? gpPlatformBackends->mMakeWindowHost
                                                                                   : OZInputMgr::WindowHostMaker()));
    }
    // A plain alias of the thread object the game owns, not a slot, so it is set and cleared by
    // hand.
    gpWorkerThread = mpWorkerThread.get();
    mRandomSeedFixed = SeedFromEnvironment(mRandomSeed);
    // The clock counts whole seconds here, so two games started within the same second get the
    // same seed.
    if (!mRandomSeedFixed) {
        mRandomSeed = static_cast<int>(time(nullptr));
    }
    ReseedRandom();
}

OZGame::~OZGame()
{
    // Shutdown may have run already; its own flag makes this second call return at once. A game
    // whose Init never ran skips it and is taken down by the lines below alone.
    if (mInitDone) {
        Shutdown();
    }
    mpModeMgr.reset();
    // Root views made without Init (a test's) go with the game.
    if (mpMadeRootView != nullptr || mpFirstScreen != nullptr) {
        DestroyUI();
    }
    // The alias goes before the thread object, so that nothing finds a deleted worker through it,
    // and only if another game has not replaced it.
    if (gpWorkerThread == mpWorkerThread.get()) {
        gpWorkerThread = nullptr;
    }
    mpWorkerThread.reset();
    mInputMgr.Remove();
    if (gpUIHost == this) {
        gpUIHost = nullptr;
    }
    if (gpSceneHost == this) {
        gpSceneHost = nullptr;
    }
    if (gpGame == this) {
        gpGame = nullptr;
    }
}

// Both generators, the C library's and the particles' own, start from the same seed; reseeding
// just one would leave a scripted run only half repeatable.
void OZGame::ReseedRandom()
{
    srand(static_cast<unsigned>(mRandomSeed));
    OZParticleRandom::Seed(static_cast<unsigned>(mRandomSeed));
}

// The answer tells whether the run has a fixed seed. If it has, both sequences start over; with a
// seed from the clock they simply run on.
bool OZGame::ReseedIfFixed()
{
    if (mRandomSeedFixed) {
        ReseedRandom();
    }
    return mRandomSeedFixed;
}

void OZGame::AddJob(OZJob* job)
{
    if (mpWorkerThread != nullptr) {
        mpWorkerThread->AddJob(job);
    }
}

// The order of the steps matters: the file manager precedes the search paths and the options, the
// message manager precedes the first post, and the value types are registered before the game info
// is loaded. A second call is refused, as it would install all of this again.
void OZGame::Init()
{
    if (mInitDone) {
        OZLogError("Game: Init runs once");
        return;
    }
    mInitDone = true;
    const OZPlatformBackends* backends = gpPlatformBackends;
    // An empty function when the platform gives no time source. The frame clock and the statistics
    // get the same one, so that they measure on the same base.
    std::function<double()> timeSource = backends != nullptr ? backends->mTimeSource : std::function<double()>();

    mFrameClock.Install(new OZFrameClock(timeSource));
    mStats.Install(new OZStats(timeSource))->SetUpdatesPerFrame(static_cast<int>(mUpdatesPerFrame));
    // The wrapper reads the client at every call: the client is in place first.
    gpAnalyticsClient = backends != nullptr ? backends->mpAnalyticsClient : nullptr;
    mAnalytics.Install(new OZAnalytics(GetAnalyticsKey()));
    mFileMgr.Install(new OZFileMgr());
    gpCloudStorage = backends != nullptr ? backends->mpCloudStorage : nullptr;
    // The game-service manager comes on the loading thread; its backend is set
    // here, before that thread starts.
    gpGameService = backends != nullptr ? backends->mpGameService : nullptr;
    mCloudMgr.Install(new OZCloudMgr(gpCloudStorage));
    AddSearchPaths();
    mContentMgr.Install(new OZContentMgr());
    mMessageMgr.Install(new OZMessageMgr());

    OZIWindowHost* window = gpInputMgr != nullptr ? gpInputMgr->GetWindowHost() : nullptr;
    // The renderer and the texture cache need a GL context. Without one the game still runs: Draw
    // returns early when there is no renderer, and the texture steps of the loading poll pass over
    // their names.
    if (window != nullptr && window->HasGLContext()) {
        mRenderer.Install(OZRenderer::Create());
        gpRenderer->ResetStates();
        mTextureCache.Install(new OZTextureCache());
    } else {
        OZLogWarning("Game: no GL context; nothing is drawn and no texture is loaded");
    }
    mFontMgr.Install(new OZFontMgr());

    // The value-type factory lives as long as the process: a factory already
    // there (made by an earlier game, or a test's) is kept.
    if (gpValueTypeFactory == nullptr) {
        gpValueTypeFactory = new OZTypedFactory<void>(OZHashKey::Null);
    }
    RegisterValueTypes();
    // Needs the search paths, because SetLanguage looks for the string table, and leaves
    // mStringsFolder set for LoadFontInit further down. The volumes it reads cannot be applied
    // yet, as the sound manager is made later.
    LoadOptions();
    const OZRect screen = gPlatformSettings.GetScreenRect();
    mpUIDrawMgr = mUIDrawMgr.Install(new OZUIDrawMgr(screen, screen, nullptr));
    mViewAnimations.Install(new OZArray<OZViewAnimation*>());
    mUIStyleMgr.Install(new OZUIStyleMgr());

    mpGameInfoMgr = std::make_unique<OZTypedInfoMgr<OZInfo>>(OZHashKey::Null);
    if (!mpGameInfoMgr->LoadFile(kGameInfoName)) {
        OZLogWarning("Game: no \"Info/%s.json\"; the game's defaults apply", kGameInfoName);
    }
    // The entry with id 0 holds the game-wide settings used here: the build version, the two
    // texture lists and the flag for clearing the image caches.
    gpGameInfo = mpGameInfoMgr->FindInfoById(0);
    // Set before the lookup so that the version is defined without a game info as well; the
    // statistics are made with it.
    mBuildVersion = "Unknown";
    if (gpGameInfo != nullptr) {
        gpGameInfo->GetStringValue(mBuildVersion, "BuildVersion", "Unknown");
    }
    mAppVersion = gPlatformSettings.mAppVersion;
    // Both versions must be known at this point, since the statistics are built with them and
    // IsVersionChanged below decides whether the decoded images are thrown away.
    mGameStats.Install(new OZGameStats(mAppVersion, mBuildVersion));
    mSoundMgr.Install(new OZSoundMgr());
    mUIScheduler.Install(new OZUIScheduler());
    // While a wipe covers the screen the back key waits; a touch that ends
    // inside a control is where an iris closes.
    if (gpInputMgr != nullptr) {
        gpInputMgr->SetScreenWipeQuery(&OZScreenWipe::IsActive);
    }
    OZControl::SetFocusPointSink(&OZScreenWipe::SetFocusPoint);

    CreateRootViews();
    gpContentMgr->LoadManifest();
    // From here on OnContentUpdated can be called. The strings folder it compares paths with was
    // set by LoadOptions. Shutdown takes the handler off again.
    gpContentMgr->AddHandler(this);
    LoadFontInit();
    if (gpGameStats->IsVersionChanged()) {
        ClearImageCacheOnNewInstall();
    }

    mpSplashScreen = CreateSplashScreen(mSplashColor);
    if (mpSplashScreen != nullptr) {
        mpSplashScreen->Show();
        OZLogInfo("Game: the splash screen is shown");
    }
    // Only made here: ShowLoadingScreen, the callback of the splash's dismissal, puts it on the
    // screen. Either screen may be null, and UpdateLoading copes with both cases.
    mpLoadingScreen = CreateLoadingScreen(mSplashColor, mLoadingColor);

    // Started last, because the thread works with services and members set up above and nothing
    // here waits for it afterwards.
    mpLoadingThread = std::make_unique<OZThread>(OZMakeCallback(this, &OZGame::LoadingThreadMain));
    mpLoadingThread->Start();
}

void OZGame::AddSearchPaths()
{
    if (gpFileMgr != nullptr) {
        gpFileMgr->AddSearchPath(gPlatformSettings.mDataFolder);
    }
}

// The tree is built in a fixed order: the layers, the debug view, then the top layer as the last
// child. The members are plain pointers into the tree; deleting the root takes the children along,
// so DestroyUI sets them to null first.
void OZGame::CreateRootViews()
{
    mScreenRect = gPlatformSettings.GetScreenRect();
    // The style set "Default" comes on the loading thread, with the enumerations
    // its tables name (CreateUIStyle).
    mpRootView = new OZView(OZRect::Unit);
    // Remembered apart from mpRootView, so that DestroyUI can tell a tree made here from one put
    // in its place: it deletes the tree only while both name the same view.
    mpMadeRootView = mpRootView;
    mpRootView->SetName("RootView");
    mpRootView->Attach();
    for (OZView*& layer : mpLayerViews) {
        layer = new OZView(OZRect::Unit);
        mpRootView->AddChild(layer);
    }
    mpDebugView = new OZView(mScreenRect);
    mpDebugView->SetName("DebugView");
    mpDebugView->SetStyleSetKey(OZStyleName::System());
    mpRootView->AddChild(mpDebugView);
    mpTopLayerView = new OZView(OZRect::Unit);
    mpRootView->AddChild(mpTopLayerView);
}

// The "System" style serves as the default as well: it is read a second time and stored under the
// key Default. CreateManagers calls this after RegisterEnums, because the tables name
// enumerations.
void OZGame::CreateUIStyle()
{
    if (gpUIStyleMgr != nullptr) {
        gpUIStyleMgr->AddStyle(new OZUIStyle("System"), OZStyleName::Default());
    }
}

OZIScreen* OZGame::CreateSplashScreen(const OZColor& background)
{
    return new OZSplashScreen(background);
}

bool OZGame::IsScreenWipeActive() const
{
    return OZScreenWipe::IsActive();
}

// The game owns this screen: a repeated call deletes the one before, and DestroyUI deletes the
// last. Deleting null does nothing, so the first call needs no test.
void OZGame::ShowFirstScreen()
{
    // A screen with a title and a button, presented into the screen layer, so
    // that the wipe left by the splash uncovers it.
    delete mpFirstScreen;
    mpFirstScreen = new OZTestScreen();
    mpFirstScreen->Show();
    OZLogInfo("Game: the first screen (\"TestScreen\") is shown");
}

// The caller gets a new menu and has to delete it. When the game is added as a delegate the menu
// holds an unowned pointer to it, so the menu must go before the game does.
OZDebugMenu* OZGame::CreateDebugMenu()
{
    OZDebugMenu* menu = new OZDebugMenu();
    // The game's own rows, when it has any, are the menu's second category.
    if (GetDebugItemCount() > 0) {
        menu->AddDelegate(this);
    }
    return menu;
}

void OZGame::RestartGameMode()
{
    // Set directly: RequestMode refuses the current mode's own id.
    if (mpModeMgr != nullptr && mpModeMgr->GetCurrentMode() != nullptr) {
        // The requested id now equals the current one, which is the very state
        // IsModeRestartPending looks for.
        mpModeMgr->SetRequestedId(mpModeMgr->GetCurrentMode()->GetId());
    }
}

void OZGame::UpdateViewAnimations()
{
    OZViewAnimation::UpdateAll();
}

void OZGame::UpdateUIScheduler()
{
    if (gpUIScheduler != nullptr) {
        gpUIScheduler->Update();
    }
}

void OZGame::UpdateAnnouncements()
{
    if (gpAnnouncementMgr != nullptr) {
        gpAnnouncementMgr->Update();
    }
}

void OZGame::UIHost::ShowOkAlert(const OZString& title, const OZString& message)
{
    OZAlertDialog::ShowOk(title, message, nullptr, nullptr);
}

void OZGame::UIHost::HideLoadingScreen()
{
    OZLoadingScreen::Hide();
}

OZIScreen* OZGame::UIHost::CreateReviewDialog()
{
    return new OZReviewDialog();
}

void OZGame::ClearImageCacheOnNewInstall()
{
    // Clearing is the default: only a game info that sets the flag to false keeps the caches. That
    // way decoded pixels written by another version are not taken over by accident.
    const bool clear = gpGameInfo == nullptr || gpGameInfo->Get<bool>("ClearImagePixelDataCacheOnNewInstall", true);
    if (clear && gpTextureCache != nullptr) {
        OZLogInfo("Game: another version wrote the statistics; the decoded-pixel caches are cleared");
        gpTextureCache->ClearPixelDataCaches();
    }
}

// Runs on the loading thread. A load state is set before its step begins, so the number in the
// error log names the step that threw. Loaded is set after the last step, so an exception in any
// of them keeps it from being reached.
void OZGame::LoadingThreadMain(const OZCallbackData* /*data*/)
{
    // The thread swallows what escapes; a failure is kept so that the host can
    // report it instead of waiting for a load state that never comes.
    try {
        SetLoadState(CreatingManagers);
        CreateManagers();
        // The sound manager is updated on the main thread meanwhile: the volumes
        // reach it there, at the next poll.
        mVolumesPending.store(true, std::memory_order_release);
        SetLoadState(LoadingGameInfos);
        LoadGameInfos();
        SetLoadState(CreatingPlayers);
        CreatePlayers();
        SetLoadState(CreatingModes);
        CreateGameModes();
        SetLoadState(Loaded);
    } catch (const std::exception& e) {
        OZLogError("Loading failed at load state %d: %s", GetLoadState(), e.what());
        // The load state stays at the failed step and UpdateLoading goes on answering false; this
        // flag is what tells a failed load from a slow one.
        mLoadingFailed.store(true, std::memory_order_release);
    } catch (...) {
        OZLogError("Loading failed at load state %d", GetLoadState());
        mLoadingFailed.store(true, std::memory_order_release);
    }
}

// Runs on the loading thread while the main thread already polls, so what is installed here are
// managers UpdateLoading does not call itself. RegisterEnums needs the registry made above it, and
// the styles need the enumerations, so these steps must keep their order.
void OZGame::CreateManagers()
{
    mPasteboard.Install(new OZPasteboard());
    mEnumRegistry.Install(new OZEnumRegistry());
    mSessionLogs.Install(new OZSessionLogRegistry());
    mMeshCache.Install(new OZMeshCache());
    mAnimCache.Install(new OZAnimCache());
    mParticleEffectCache.Install(new OZParticleEffectCache());
    OZSocialMgr* social = mSocialMgr.Install(new OZSocialMgr(gpGameService));
    social->SetHost(&mSocialHost);
    // The social manager doubles as the achievement service. DestroyManagers clears this second
    // pointer before the manager goes, and only if it still names this manager.
    gpAchievementService = social;
    mAnnouncementMgr.Install(new OZAnnouncementMgr());
    mPlatformServices.Install(new OZPlatformServices())->SetUI(&mUIHost);
    mPhysicsInfoMgr.Install(new OZPhysicsInfoMgr());
    RegisterEnums();
    CreateClassFactories();
    // The style manager read the "System" set at Init, before the enumerations
    // its tables name ("XAlignment": "Center") existed: it is read again now.
    if (gpUIStyleMgr != nullptr) {
        gpUIStyleMgr->AddStyle(new OZUIStyle("System"), OZStyleName::System());
    }
    CreateUIStyle();
    mViewMgr.Install(new OZViewMgr());
}

void OZGame::SocialHost::OnLocalPlayerAuthenticated(const OZString& /*alias*/, const OZString& /*playerId*/)
{
    mGame.OnLocalPlayerAuthenticated();
}

// Both tests count: a screen that is still animating is not gone even if it is not presented, and
// its pointer has to stay until the animation ends.
bool OZGame::IsScreenGone(const OZIScreen* screen)
{
    return !screen->IsPresented() && !screen->IsAnimating();
}

// One poll handles at most one name from each texture list, so that the screens keep moving. With
// three names in "TexDecode" and two in "TexCache", the first two polls decode one each, the third
// decodes the last and caches the first, and the fourth caches the second and goes on to the load
// state. The answer is true once loading is done and both screen pointers are null.
bool OZGame::UpdateLoading()
{
    // With a loading screen to follow, the splash leaves as soon as it is fully shown. Without one
    // it stays up until everything is loaded, which is the case handled further down.
    if (mpSplashScreen != nullptr && mpLoadingScreen != nullptr && mpSplashScreen->IsPresented() &&
        !mpSplashScreen->IsAnimating()) {
        mpSplashScreen->Dismiss(OZMakeCallback(this, &OZGame::ShowLoadingScreen));
    }

    // The exchange reads and clears the flag in one step, so the volumes are applied once. Its
    // acquire pairs with the release in LoadingThreadMain, which makes the thread's earlier writes
    // visible here.
    if (mVolumesPending.exchange(false, std::memory_order_acq_rel)) {
        ApplyVolumes();
    }
    if (gpFrameClock != nullptr) {
        gpFrameClock->Tick();
    }
    UpdateSoundMgr();
    PostImmediate(OZMsg::UpdateUI());
    UpdateViewAnimations();
    UpdateUIScheduler();
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->Flush();
    }

    if (!PreDecodeNextTexture()) {
        return false;
    }
    if (!CacheNextTexture()) {
        return false;
    }
    if (GetLoadState() != Loaded) {
        return false;
    }

    if (mpSplashScreen != nullptr && mpLoadingScreen == nullptr) {
        if (mpSplashScreen->IsPresented() && !mpSplashScreen->IsAnimating()) {
            mpSplashScreen->Dismiss(OZMakeCallback(this, &OZGame::ShowLoadingScreen));
        } else if (IsScreenGone(mpSplashScreen)) {
            // A splash that never reached the screen has no dismissal to wait for.
            mpSplashScreen = nullptr;
        }
    }
    DismissLoadingScreen();
    // A dismissal started above clears its pointer in the callback, so the answer may turn true at
    // a later poll; a screen that was simply dropped gives true at once.
    return mpLoadingScreen == nullptr && mpSplashScreen == nullptr;
}

// Runs when the splash has been dismissed. Setting its pointer to null is what lets UpdateLoading
// finish and DismissLoadingScreen drop a screen that did not appear. The sound plays even when
// there is no loading screen.
void OZGame::ShowLoadingScreen(const OZCallbackData* /*data*/)
{
    mpSplashScreen = nullptr;
    if (mpLoadingScreen != nullptr) {
        mpLoadingScreen->Show();
    }
    if (!mLoadingSoundName.empty()) {
        PlayLoadingSound(mLoadingSoundName);
    }
}

void OZGame::OnLoadingScreenDismissed(const OZCallbackData* /*data*/)
{
    mpLoadingScreen = nullptr;
}

// A loading screen that is fully shown, with no wipe running, starts to leave. One that is
// animating or under a wipe is left for the next poll. One that is not on the screen is dropped,
// but only after the splash has gone, because until then ShowLoadingScreen may still be about to
// show it.
void OZGame::DismissLoadingScreen()
{
    if (mpLoadingScreen == nullptr || GetLoadState() != Loaded) {
        return;
    }
    if (mpLoadingScreen->IsPresented() && !IsScreenWipeActive() && !mpLoadingScreen->IsAnimating()) {
        mpLoadingScreen->Dismiss(OZMakeCallback(this, &OZGame::OnLoadingScreenDismissed));
    } else if (mpSplashScreen == nullptr && IsScreenGone(mpLoadingScreen)) {
        // Never shown (its Show did not present it): nothing to wait for.
        mpLoadingScreen = nullptr;
    }
}

// False means that the key holds no array; an empty array gives true with no names. The output is
// cleared in both cases, so nothing from an earlier call remains.
bool OZGame::GetGameInfoList(const char* key, OZArray<OZString>& names) const
{
    names.Clear();
    const OZValue* value = gpGameInfo != nullptr ? gpGameInfo->FindValue(key) : nullptr;
    if (value == nullptr || value->GetType() != OZValue::TypeArray || value->GetArray() == nullptr) {
        return false;
    }
    for (const OZValue* entry : *value->GetArray()) {
        if (entry != nullptr && entry->GetType() == OZValue::TypeString && entry->GetString() != nullptr) {
            names.Append(*entry->GetString());
        } else {
            // Kept as an empty name so that the indices stay those of the file.
            OZLogOnce(OZLogLevel::Warning, std::string("GameInfo:") + key,
                      "Game: an entry of \"%s\" is not a texture name; it is skipped", key);
            names.Append(OZString());
        }
    }
    return true;
}

bool OZGame::PreDecodeNextTexture()
{
    OZArray<OZString> names;
    if (!GetGameInfoList("TexDecode", names) || mTexDecodeIndex >= names.Size()) {
        return true;
    }
    const OZString& name = names[mTexDecodeIndex];
    if (gpTextureCache != nullptr && !name.empty()) {
        // The switch applies to the cache as a whole, so it is turned off again before anything
        // else acquires a texture. The texture itself is released right away, as no one uses it
        // yet.
        gpTextureCache->SetDecodeOnly(true);
        gpTextureCache->Release(gpTextureCache->Acquire(name));
        gpTextureCache->SetDecodeOnly(false);
    }
    // Counts on past an empty name and without a cache too; otherwise one such entry would hold
    // the loading up for good.
    ++mTexDecodeIndex;
    return mTexDecodeIndex >= names.Size();
}

// Unlike the textures of the decoding step, these are kept: mResidentTextures holds them until
// Shutdown releases them, while the texture cache is still there.
bool OZGame::CacheNextTexture()
{
    OZArray<OZString> names;
    if (!GetGameInfoList("TexCache", names) || mTexCacheIndex >= names.Size()) {
        return true;
    }
    const OZString& name = names[mTexCacheIndex];
    if (gpTextureCache != nullptr && !name.empty()) {
        OZTexture* texture = new OZTexture();
        texture->InitWithName(name);
        mResidentTextures.Append(texture);
    }
    ++mTexCacheIndex;
    return mTexCacheIndex >= names.Size();
}

// To be called once loading is over. The loading thread's object goes here, so that Shutdown finds
// nothing left to join, and a loading screen still around is sent off without a callback, since
// its pointer is dropped at once.
void OZGame::OnLoadComplete()
{
    if (mpLoadingScreen != nullptr) {
        mpLoadingScreen->Dismiss(nullptr);
        mpLoadingScreen = nullptr;
    }
    mpLoadingThread.reset();
    if (mUseGameCenter && gpSocialMgr != nullptr) {
        gpSocialMgr->AuthenticateLocalPlayer();
    }
    mAdService.Install(new OZAdService());
    // The game's first mode enters now or at the next update; what it shows is
    // looked at after that update's modes.
    mFirstScreenPending = true;
}

// Users go before what they use. Deferred releases are run after the modes and again after the
// views, because both can leave objects waiting whose release needs the renderer or the caches.
// The flag makes an explicit quit followed by the destructor harmless.
void OZGame::Shutdown()
{
    if (mShutdownDone) {
        return;
    }
    mShutdownDone = true;
    // A quit while loading: the loading thread is still making managers and
    // reading files; it finishes before anything it uses goes.
    if (mpLoadingThread != nullptr) {
        mpLoadingThread->Join();
        mpLoadingThread.reset();
    }
    // Comes before the tear-down proper, so that no content update reaches a game that is being
    // taken apart.
    if (gpContentMgr != nullptr) {
        gpContentMgr->RemoveHandler(this);
    }
    // The modes, their scenes and actors post messages, release textures and
    // draw states as they go: they go while every service still exists.
    mpModeMgr.reset();
    // Jobs still queued hold texture requests of the texture cache.
    if (gpWorkerThread == mpWorkerThread.get()) {
        gpWorkerThread = nullptr;
    }
    mpWorkerThread.reset();
    for (OZTexture* texture : mResidentTextures) {
        texture->Release();
    }
    mResidentTextures.Clear();
    OZObject::ProcessDeferredReleases();

    DestroyUI();
    // The draw states and materials the views gave back, while the renderer is there.
    OZObject::ProcessDeferredReleases();
    // It points into the manager deleted on the next line, so it has to be cleared first.
    gpGameInfo = nullptr;
    mpGameInfoMgr.reset();
    DestroyManagers();
}

void OZGame::DestroyUI()
{
    delete mpFirstScreen;
    mpFirstScreen = nullptr;
    // The screens still presented lose their root views with the tree (they are
    // told); the screens themselves go with their owners. Only a tree this game
    // made is deleted here.
    OZView* root = mpMadeRootView;
    // Emptied before the delete, like the view pointers below, so that code run by the views'
    // destructors finds null instead of a tree half gone, and a second call finds nothing to
    // delete.
    mpMadeRootView = nullptr;
    if (root != nullptr && mpRootView == root) {
        mpRootView = nullptr;
        for (OZView*& layer : mpLayerViews) {
            layer = nullptr;
        }
        mpDebugView = nullptr;
        mpTopLayerView = nullptr;
        delete root;
    }
    OZView::DeletePendingTrees();
    OZScreenWipe::DeleteCurrent();
    if (gpViewAnimations != nullptr) {
        // The list shrinks with each deletion, so an index counting upwards would skip entries.
        // Taking the last one each time avoids that, and the loop ends only because the destructor
        // removes its own entry.
        while (!gpViewAnimations->IsEmpty()) {
            // Its destructor takes it off the list.
            delete (*gpViewAnimations)[gpViewAnimations->Size() - 1];
        }
    }
    // Takes back the hooks set in Init. The focus-point sink is static and would otherwise stay
    // set after the game has gone.
    OZControl::SetFocusPointSink(nullptr);
    if (gpInputMgr != nullptr) {
        gpInputMgr->SetScreenWipeQuery(nullptr);
    }
}

// The order follows the dependencies: the caches and fonts go before the renderer, and the
// renderer before the input manager, whose window carries the GL context. The message manager, the
// statistics and the clock come late, since others may use them while going. A new manager belongs
// before the ones it uses.
void OZGame::DestroyManagers()
{
    mAnalytics.Remove();
    gpAnalyticsClient = nullptr;
    mGameStats.Remove();
    mPhysicsInfoMgr.Remove();
    mPlatformServices.Remove();
    mAdService.Remove();
    mAnnouncementMgr.Remove();
    if (gpAchievementService == mSocialMgr.Get()) {
        gpAchievementService = nullptr;
    }
    mSocialMgr.Remove();
    gpGameService = nullptr;
    mUIScheduler.Remove();
    mSoundMgr.Remove();
    mViewMgr.Remove();
    mViewAnimations.Remove();
    // A copy of the slot's pointer: left set, it would have DrawUI call a deleted manager.
    mpUIDrawMgr = nullptr;
    mUIDrawMgr.Remove();
    mUIStyleMgr.Remove();
    // What the managers above gave back is released now, because the caches and the renderer it
    // may need go next.
    OZObject::ProcessDeferredReleases();
    mParticleEffectCache.Remove();
    mTextureCache.Remove();
    mAnimCache.Remove();
    mMeshCache.Remove();
    mFontMgr.Remove();
    // The post-process target is shared state outside the slots, so it is reset by hand while the
    // renderer still exists.
    OZDrawTarget::ResetPostProcessTarget();
    mRenderer.Remove();
    mInputMgr.Remove();
    mCloudMgr.Remove();
    gpCloudStorage = nullptr;
    mFileMgr.Remove();
    mContentMgr.Remove();
    mSessionLogs.Remove();
    mMessageMgr.Remove();
    mEnumRegistry.Remove();
    mPasteboard.Remove();
    mStats.Remove();
    mFrameClock.Remove();
}

// The clock ticks first, so that the whole step runs on one time. Finished work from elsewhere
// completes before the modes update, which lets them see the results in the same step. The flush
// comes after modes and interface, so messages they queue need not wait a frame, and the deferred
// releases follow when their users are done.
void OZGame::Update()
{
    if (gpFrameClock != nullptr) {
        gpFrameClock->Tick();
    }
    if (gpStats != nullptr) {
        gpStats->Update();
    }
    if (gpInputMgr != nullptr) {
        gpInputMgr->AddTime();
    }
    UpdateSoundMgr();
    // Work finished elsewhere completes here, on the main thread: the worker's
    // jobs, then the platform backends' completions.
    if (mpWorkerThread != nullptr) {
        mpWorkerThread->ProcessCompletedJobs();
    }
    if (gpCloudMgr != nullptr) {
        gpCloudMgr->Update();
    }
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->Update();
    }
    if (gpAdService != nullptr) {
        gpAdService->Update();
    }
    PostImmediate(OZMsg::UpdateUI());
    UpdateViewAnimations();
    if (mpModeMgr != nullptr) {
        mpModeMgr->Update();
    }
    if (mFirstScreenPending) {
        mFirstScreenPending = false;
        const OZView* screens = GetScreenLayerView();
        // Tested once, after the first update of the modes that follows loading. A mode that has
        // put a screen into the layer keeps it; an empty layer gets the built-in screen so that
        // the player sees something.
        if (screens != nullptr && screens->GetChildren().IsEmpty()) {
            ShowFirstScreen();
        }
    }
    UpdateUIScheduler();
    UpdateUIDrawAttachment();
    UpdateAnnouncements();
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->Update();
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->Flush();
    }
    if (gpContentMgr != nullptr) {
        // When this leads to OnContentUpdated, SetLanguage queues its message after this step's
        // flush, so the handlers hear of it in the next step.
        gpContentMgr->Update();
    }
    OZObject::ProcessDeferredReleases();

    if (mpFpsLabel != nullptr && gpStats != nullptr) {
        SetLabelText(mpFpsLabel, FormatFrameRate(gpStats->GetFrameRate()));
    }
    if (mpAdTimerLabel != nullptr && gpAdService != nullptr) {
        SetLabelText(mpAdTimerLabel, FormatAdTimer(gpAdService->GetSeconds()));
    }
}

// Limited before rounding, so that lround gets a value it can represent, and again afterwards, so
// that the text has at most three digits. 59.6 gives "60", 2500 gives "999", and both -5 and a NaN
// give "0".
OZString OZGame::FormatFrameRate(float framesPerSecond)
{
    long rounded = std::isfinite(framesPerSecond) ? std::lround(std::clamp(framesPerSecond, -1.0f, 1000.0f)) : 0;
    rounded = std::clamp(rounded, 0L, 999L);
    char text[16];
    snprintf(text, sizeof(text), "%d", static_cast<int>(rounded));
    return text;
}

OZString OZGame::FormatAdTimer(double seconds)
{
    char text[64];
    // Two decimals take at least four characters, so the width of 3 adds no blanks: 7.5 gives
    // "7.50". snprintf cuts off a number too long for the buffer.
    snprintf(text, sizeof(text), "%3.2f", seconds);
    return text;
}

// The mode draws first, the interface goes over it, and PostDraw comes on top of both. Pending
// glyphs are uploaded before that, as any of the three may draw text. Without a renderer the
// method returns before the statistics begin a frame, so such frames are not counted.
void OZGame::Draw()
{
    if (gpRenderer == nullptr) {
        return;
    }
    if (gpStats != nullptr) {
        gpStats->BeginFrame();
    }
    OZDrawTarget::BeginFrame();
    UploadPendingGlyphs();
    OZGameMode* mode = GetGameMode(OZGameModeMgr::NoRequest);
    if (mode != nullptr) {
        mode->Draw();
        DrawUI();
        mode->PostDraw();
    } else {
        DrawUI();
    }
    OZDrawTarget::EndFrame();
}

void OZGame::DrawUI()
{
    if (mpUIDrawMgr != nullptr) {
        mpUIDrawMgr->Draw();
    }
}

void OZGame::SetGameMode(int id)
{
    if (mpModeMgr != nullptr) {
        mpModeMgr->RequestMode(id);
    }
}

// True from RestartGameMode until the mode manager has dealt with the request. A current mode
// implies a mode manager, because GetGameMode gives null without one, so the second half needs no
// test of its own.
bool OZGame::IsModeRestartPending() const
{
    const OZGameMode* current = GetGameMode(OZGameModeMgr::NoRequest);
    return current != nullptr && mpModeMgr->GetRequestedId() == current->GetId();
}

void OZGame::SetCurrentModePaused(bool paused)
{
    if (OZGameMode* current = GetGameMode(OZGameModeMgr::NoRequest)) {
        current->SetPaused(paused);
    }
}

// Resets the player's progress and the statistics; volumes, language and quality are options and
// stay as they are.
void OZGame::ResetGame()
{
    if (OZPlayerInfo* player = GetCurrentPlayer()) {
        player->Reset();
    }
    if (gpGameStats != nullptr) {
        gpGameStats->Reset();
    }
}

void OZGame::OnAppWillResignActive()
{
    SuspendSoundMgr();
    if (gpGameStats != nullptr) {
        gpGameStats->EndSession();
    }
    if (gpSessionLogRegistry != nullptr) {
        gpSessionLogRegistry->OnResignActive();
    }
    // Sent at once and not queued: the next flush comes with an update, and there may be none
    // until the application is active again.
    PostImmediate(OZMsg::GameBecameInactive());
}

// Brings back sound, session and log in the order in which OnAppWillResignActive stopped them, but
// posts no message of its own.
void OZGame::OnAppDidBecomeActive()
{
    ResumeSoundMgr();
    if (gpGameStats != nullptr) {
        gpGameStats->BeginSession();
    }
    if (gpSessionLogRegistry != nullptr) {
        gpSessionLogRegistry->OnBecomeActive();
    }
}

void OZGame::OnAppWillTerminate()
{
    if (gpGameStats != nullptr) {
        gpGameStats->EndSession();
    }
}

// The platform services are made on the loading thread, so an error raised earlier, or after they
// have been removed, goes to the log instead of an alert.
void OZGame::ShowErrorAlert(const char* message)
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->ShowAlert("Error", message);
    } else {
        OZLogError("Error: %s", message);
    }
}

// An empty setting shows the alert at each call and still returns a string, kUndefined, so a
// caller that needs a real ID has to compare with it.
OZString OZGame::GetAppStoreID()
{
    if (!gPlatformSettings.mAppStoreID.empty()) {
        return gPlatformSettings.mAppStoreID;
    }
    ShowErrorAlert("Undefined app ID");
    return kUndefined;
}

// There is no setting behind this one or the page ID below: both alert and return null, which the
// caller has to test for.
const char* OZGame::GetFacebookAppID()
{
    ShowErrorAlert("Undefined facebook app ID");
    return nullptr;
}

const char* OZGame::GetFacebookPageID()
{
    ShowErrorAlert("Undefined facebook page ID");
    return nullptr;
}

// Null, not an empty string, stands for "no key". The pointer leads into the settings' own string
// and holds only as long as that string is not changed.
const char* OZGame::GetAnalyticsKey()
{
    return gPlatformSettings.mAnalyticsKey.empty() ? nullptr : gPlatformSettings.mAnalyticsKey.c_str();
}

// Nothing is put between folder and name, so the separator must already be part of one of them.
OZString OZGame::GetOptionsPath() const
{
    return gPlatformSettings.mDocumentsFolder + kOptionsFileName;
}

// A file that cannot be read, or whose root is not an object, gives the defaults for the whole
// set; in a readable one a missing key gets its default by itself in ReadOptions. The language is
// applied after all fields are filled, because SetLanguage saves: called earlier, it would write
// values not yet read over the player's file.
void OZGame::LoadOptions()
{
    OZJsonFile file;
    const OZString path = GetOptionsPath();
    bool read = file.Load(path);
    if (read && !file.GetRoot().isObject()) {
        OZLogError("Options: \"%s\" does not hold an object; the defaults replace it", path.c_str());
        read = false;
    }
    if (read) {
        ReadOptions(file.GetRoot());
    } else {
        // The announcements flag keeps its value from construction.
        mSoundVolume = 1.0f;
        mMusicVolume = 1.0f;
        mSoundMuted = false;
        mMusicMuted = false;
        mLanguage = gPlatformSettings.mLanguage;
        mQualityTier = gPlatformSettings.mQualityTier;
    }
    // Saves too: a first start writes the file.
    SetLanguage(mLanguage);
    ApplyParticleBudget();
}

// Writes the complete set each time, whichever option changed. Save and SavedFilePath must be
// given the same second argument, or the log would name a file that was not written.
void OZGame::SaveOptions()
{
    OZJsonDoc doc;
    WriteOptions(doc.GetRoot());
    if (!doc.Save(GetOptionsPath(), 1)) {
        // The file written is the binary sibling of the options path.
        OZLogError("Options: could not save \"%s\"", OZFileMgr::SavedFilePath(GetOptionsPath(), 1).c_str());
    }
}

// The counterpart of WriteOptions: a key handled in only one of the two would be lost at the next
// save. Volumes are limited here because the file can hold anything; "Sound": 3 becomes 1. The
// language is taken as it stands and checked by SetLanguage.
void OZGame::ReadOptions(const Json::Value& root)
{
    mSoundVolume = ClampVolume(OZJsonUtils::GetFloat(root, kSoundKey, 1.0f));
    mSoundMuted = OZJsonUtils::GetBool(root, kSoundMutedKey, false);
    mMusicVolume = ClampVolume(OZJsonUtils::GetFloat(root, kMusicKey, 1.0f));
    mMusicMuted = OZJsonUtils::GetBool(root, kMusicMutedKey, false);
    mLanguage = OZJsonUtils::GetString(root, kLanguageKey, gPlatformSettings.mLanguage);
    mShowAnnouncements = OZJsonUtils::GetBool(root, kShowAnnouncementsKey, true);
    mQualityTier = OZJsonUtils::GetInt(root, kQualityKey, gPlatformSettings.mQualityTier);
}

void OZGame::WriteOptions(Json::Value& root) const
{
    OZJsonUtils::SetFloat(root, kSoundKey, mSoundVolume);
    OZJsonUtils::SetBool(root, kSoundMutedKey, mSoundMuted);
    OZJsonUtils::SetFloat(root, kMusicKey, mMusicVolume);
    OZJsonUtils::SetBool(root, kMusicMutedKey, mMusicMuted);
    OZJsonUtils::SetString(root, kLanguageKey, mLanguage);
    OZJsonUtils::SetBool(root, kShowAnnouncementsKey, mShowAnnouncements);
    OZJsonUtils::SetInt(root, kQualityKey, mQualityTier);
}

// Finds the string table for the code, falls back to kFallbackLanguage when there is none, loads
// it, announces the change and saves the options. Fonts are not touched; ChangeLanguage does that
// around this call.
void OZGame::SetLanguage(const OZString& code)
{
    // Copied first: the code may be mLanguage itself.
    const OZString requested = code;
    // The stored language is the first two characters in lower case, while the folder below takes
    // the code as given: "fr-CA" leaves "fr" here and looks in "Strings/fr-CA/".
    mLanguage = requested.Utf8Substring(0, 2);
    mLanguage.ToLower();
    mStringsFolder.clear();
    mStringsFolder.Format("Strings/%s/", requested.c_str());

    OZString tablePath;
    // The name test stands first, so a code with a path in it does not get as far as the file
    // lookup. It then takes the same fallback as a language without a table.
    const bool found = IsPlainFolderName(requested) && gpFileMgr != nullptr &&
                       gpFileMgr->FindFile(mStringsFolder + kStringTableName, tablePath);
    if (!found) {
        const OZString missingFolder = mStringsFolder;
        mStringsFolder.clear();
        mStringsFolder.Format("Strings/%s/", kFallbackLanguage);
        mLanguage = kFallbackLanguage;
        if (gpFileMgr == nullptr || !gpFileMgr->FindFile(mStringsFolder + kStringTableName, tablePath)) {
            OZLogError("Strings: no \"%s%s\" in the search folders; every text shows its key", mStringsFolder.c_str(),
                       kStringTableName);
            tablePath.clear();
        } else if (requested != kFallbackLanguage) {
            // Shown in English without a word to the player; the log says it once a language.
            OZLogOnce(OZLogLevel::Warning, "StringsMissing:" + requested,
                      "Strings: no \"%s%s\" for the language \"%s\"; the texts are in English", missingFolder.c_str(),
                      kStringTableName, requested.c_str());
        }
    }
    // An empty path empties the table.
    OZLoadStringTable(tablePath);
    // Posted after the table is loaded, so that handlers which fetch their texts again get the new
    // ones.
    PostQueued(OZMsg::LanguageChanged());
    SaveOptions();
}

// The order is fixed: the old fonts go first, SetLanguage then moves mStringsFolder, and
// LoadFontInit hands that new folder to the font manager. Loading earlier would read the previous
// language's font setup.
void OZGame::ChangeLanguage(const OZString& code)
{
    ClearFonts();
    SetLanguage(code);
    LoadFontInit();
}

void OZGame::SetQualityTier(int tier)
{
    mQualityTier = tier;
    SaveOptions();
    PostQueued(OZMsg::DeviceQualityChanged());
    ApplyParticleBudget();
}

// Muting wins over the volume: 0.4 set while muted is stored and saved as 0.4, but the sound
// manager gets 0. The chosen value is thus still there when the muting ends. SetMusicVolume
// follows the same rule.
void OZGame::SetSoundVolume(float volume)
{
    mSoundVolume = volume;
    SetSoundMgrEffectVolume(mSoundMuted ? 0.0f : mSoundVolume);
    SaveOptions();
}

void OZGame::SetMusicVolume(float volume)
{
    mMusicVolume = volume;
    SetSoundMgrMusicVolume(mMusicMuted ? 0.0f : mMusicVolume);
    SaveOptions();
}

// Hands over the volumes read by LoadOptions, which ran before there was a sound manager. Unlike
// the two setters it saves nothing, as nothing has changed.
void OZGame::ApplyVolumes()
{
    SetSoundMgrEffectVolume(mSoundMuted ? 0.0f : mSoundVolume);
    SetSoundMgrMusicVolume(mMusicMuted ? 0.0f : mMusicVolume);
}

void OZGame::OnContentUpdated(const OZString& path)
{
    // With the folder "Strings/en/" an update of "Strings/en/a.json" reloads the texts, while
    // "Strings/fr/a.json" is ignored. The empty test is needed because any path starts with an
    // empty prefix.
    if (mStringsFolder.empty() || !path.StartsWith(mStringsFolder)) {
        return;
    }
    SetLanguage(mLanguage);
    LoadGameInfos();
}

// Called on the loading thread at first and again by OnContentUpdated, so whatever is loaded here
// must bear being loaded twice.
void OZGame::LoadGameInfos()
{
    if (gpPhysicsInfoMgr != nullptr) {
        gpPhysicsInfoMgr->LoadFile("Physics");
    }
}

// The factory can be one kept from an earlier game, in which case the same types are registered in
// it once more.
void OZGame::RegisterValueTypes()
{
    if (gpValueTypeFactory != nullptr) {
        OZRegisterValueTypes(*gpValueTypeFactory);
    }
}

void OZGame::RegisterEnums()
{
    if (gpEnumRegistry == nullptr) {
        OZLogError("Game: no enumeration registry to register the engine's enumerations in");
        return;
    }
    OZRegisterEngineEnums(*gpEnumRegistry);
}

void OZGame::RegisterActorClasses(OZClassFactory<OZActor>* factory)
{
    if (factory != nullptr) {
        OZRegisterActorClasses(*factory);
    }
}

void OZGame::RegisterSceneClasses(OZClassFactory<OZScene>* factory)
{
    if (factory != nullptr) {
        OZRegisterSceneClasses(*factory);
    }
}

void OZGame::RegisterViewClasses(OZClassFactory<OZView>* factory)
{
    if (factory != nullptr) {
        OZRegisterViewClasses(*factory);
    }
}

void OZGame::CreateClassFactories()
{
    // Each new factory replaces its predecessor in the factory dictionary before
    // the old one is deleted, so the dictionary never names a deleted factory.
    auto actors = std::make_unique<OZClassFactory<OZActor>>(OZClassKeyOf<OZActor>());
    mpActorFactory = std::move(actors);
    // Filled after it has been stored. Until this call returns the new factory lacks its classes,
    // so none may be looked up by name in between; the scene and view factories below work alike.
    RegisterActorClasses(mpActorFactory.get());
    auto scenes = std::make_unique<OZClassFactory<OZScene>>(OZClassKeyOf<OZScene>());
    mpSceneFactory = std::move(scenes);
    RegisterSceneClasses(mpSceneFactory.get());
    auto views = std::make_unique<OZClassFactory<OZView>>(OZClassKeyOf<OZView>());
    mpViewFactory = std::move(views);
    RegisterViewClasses(mpViewFactory.get());
}

OZResponder* OZGame::GetModeResponder() const
{
    return GetGameMode(OZGameModeMgr::NoRequest);
}

// Two ids are special: NoMode gives null, and NoRequest, which the callers in this class pass,
// gives the current mode. Any other id is looked up in the mode manager.
OZGameMode* OZGame::GetGameMode(int id) const
{
    if (id == OZGameModeMgr::NoMode || mpModeMgr == nullptr) {
        return nullptr;
    }
    if (id == OZGameModeMgr::NoRequest) {
        return mpModeMgr->GetCurrentMode();
    }
    return mpModeMgr->FindMode(id);
}

// This and the sound methods below keep the null test in one place, as there is no sound manager
// before Init or after DestroyManagers.
void OZGame::SetSoundMgrEffectVolume(float volume)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->SetEffectVolume(volume);
    }
}

void OZGame::SetSoundMgrMusicVolume(float volume)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->SetMusicVolume(volume);
    }
}

void OZGame::UpdateSoundMgr()
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->Update();
    }
}

void OZGame::SuspendSoundMgr()
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->Suspend();
    }
}

void OZGame::ResumeSoundMgr()
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->Resume();
    }
}

void OZGame::PlayLoadingSound(const OZString& name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name, false, nullptr);
    }
}

// Goes through a static method, so no emitter need exist yet; LoadOptions already calls it during
// Init, once the tier is known.
void OZGame::ApplyParticleBudget()
{
    OZParticleEmitter::ApplyDeviceQuality(mQualityTier);
}

void OZGame::ClearFonts()
{
    if (gpFontMgr != nullptr) {
        gpFontMgr->Clear();
    }
}

// The folder has to be handed over before the load. SetLanguage sets it, so Init comes here after
// LoadOptions and ChangeLanguage after SetLanguage.
void OZGame::LoadFontInit()
{
    if (gpFontMgr != nullptr) {
        gpFontMgr->SetStringsFolder(mStringsFolder);
        gpFontMgr->LoadFontInit();
    }
}

// Draw calls this before the mode and the interface, and only with a renderer, so the upload takes
// place inside a frame and ahead of the text that needs it.
void OZGame::UploadPendingGlyphs()
{
    OZFont::UploadPendingGlyphs();
}
