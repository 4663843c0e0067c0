// Particle-effect views on a real GL: the effect at the view's centre, sorted
// among the views around it, following the view's translation, started after
// a delay of unscaled time (slow motion does not stretch it), made on attach
// and gone on detach.

#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/UI/OZParticleEffectView.h"
#include "Code/UI/OZUIDrawState.h"
#include "tests/UI/OZScrollTestSupport.h"

#include <memory>

namespace {

using oztest::NearRGB;

constexpr double kStep = 1.0 / 16.0;

class OZParticleEffectViewTest : public oztest::ScrollFixture<oztest::UIGLTest> {
protected:
    void SetUp() override
    {
        ScrollFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        mpOldAnims = gpAnimCache;
        mpOldEffects = gpParticleEffectCache;
        gpAnimCache = &mAnims;
        gpParticleEffectCache = &mEffects;
        // One still green particle, 20 pixels across, born at the effect's origin.
        PutFile("ParticleEffects/Dot.json", R"({"Emitters": {"E": {"SpawnMax": 1, "SpawnLifetime": 100,
            "SpawnVelocity": 0, "SpawnPosition": [0, 0, 0], "SpawnSize": 20, "EndSize": 20,
            "SpawnColor": [0, 255, 0, 255], "EndColor": [0, 255, 0]}}})");
    }
    void TearDown() override
    {
        // The views (and their effects) go before the caches they came from.
        ScrollFixture::TearDown();
        gpParticleEffectCache = mpOldEffects;
        gpAnimCache = mpOldAnims;
    }
    /// A view of 64 x 64 at (32, 32): its centre is (64, 64).
    OZParticleEffectView* MakeDot(float delay)
    {
        OZParticleEffectView* view = new OZParticleEffectView(OZRect(32, 32, 64, 64), "Dot", delay);
        Root()->AddChild(view);
        return view;
    }
    static OZView* Square(const OZRect& frame, const OZColor& color)
    {
        OZView* view = new OZView(frame);
        view->SetProperty(OZViewKey::BackgroundColor(), color);
        return view;
    }
    bool GreenAt(int x, int y) const { return NearRGB(Pixel(x, y), {0, 255, 0, 255}, 8); }

    OZAnimCache mAnims;
    OZParticleEffectCache mEffects;
    OZAnimCache* mpOldAnims = nullptr;
    OZParticleEffectCache* mpOldEffects = nullptr;
};

TEST_F(OZParticleEffectViewTest, TheEffectDrawsAtTheViewsCentreAmongTheViews)
{
    Root()->AddChild(Square(OZRect(0, 0, 128, 128), OZColor(0, 0, 255, 255)));
    OZParticleEffectView* view = MakeDot(0);
    OZParticleEffect* effect = view->GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsRunning());
    EXPECT_EQ(effect->GetOwner(), gpUIDrawMgr);
    EXPECT_EQ(effect->GetClockMode(), OZFrameClock::Unscaled);
    EXPECT_EQ(effect->GetFrontFace(), 1);
    auto* state = dynamic_cast<OZUIDrawState*>(effect->GetDrawState());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetOwnerView(), view);
    Frame(kStep);

    // Over the earlier sibling; under the later one.
    DrawUI(Root());
    EXPECT_TRUE(GreenAt(64, 64));
    EXPECT_TRUE(GreenAt(57, 70));
    EXPECT_TRUE(NearRGB(Pixel(64, 90), {0, 0, 255, 255}, 2));
    Root()->AddChild(Square(OZRect(60, 60, 8, 8), OZColor(255, 0, 0, 255)));
    DrawUI(Root());
    EXPECT_TRUE(NearRGB(Pixel(64, 64), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(GreenAt(57, 70));

    // The effect follows the view's translation.
    view->SetPosition(OZVector2(30, 0));
    DrawUI(Root());
    EXPECT_TRUE(GreenAt(94, 64));
    EXPECT_TRUE(NearRGB(Pixel(57, 70), {0, 0, 255, 255}, 2));
}

TEST_F(OZParticleEffectViewTest, ADelayOfUnscaledTimeHoldsTheEffectBackAlsoInSlowMotion)
{
    gpFrameClock->SetTimeScale(0.25f);
    OZParticleEffectView* view = MakeDot(1.5f);
    ASSERT_NE(view->GetEffect(), nullptr);
    EXPECT_FALSE(view->GetEffect()->IsRunning());
    Frames(23, kStep);
    EXPECT_FLOAT_EQ(view->GetStartDelay(), 0.0625f);
    EXPECT_FALSE(view->GetEffect()->IsRunning());
    DrawUI(Root());
    EXPECT_FALSE(GreenAt(64, 64));
    Frame(kStep);
    EXPECT_EQ(view->GetStartDelay(), 0.0f);
    EXPECT_TRUE(view->GetEffect()->IsRunning());
    Frame(kStep);
    DrawUI(Root());
    EXPECT_TRUE(GreenAt(64, 64));
}

TEST_F(OZParticleEffectViewTest, TheEffectLivesFromAttachToDetachAndTheDelayResumes)
{
    OZParticleEffectView* view = MakeDot(1.0f);
    Frames(8, kStep);
    EXPECT_FLOAT_EQ(view->GetStartDelay(), 0.5f);
    const size_t listeners = gpMessageMgr->GetListenerCount(OZMsg::UpdateUI());
    view->RemoveFromParent();
    EXPECT_EQ(view->GetEffect(), nullptr);
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), listeners - 1);
    for (OZDrawObject* object : gpUIDrawMgr->GetTransparentObjects()) {
        EXPECT_EQ(dynamic_cast<OZParticleEffect*>(object), nullptr);
    }
    Frames(16, kStep);
    EXPECT_FLOAT_EQ(view->GetStartDelay(), 0.5f);
    Root()->AddChild(view);
    ASSERT_NE(view->GetEffect(), nullptr);
    EXPECT_FALSE(view->GetEffect()->IsRunning());
    Frames(7, kStep);
    EXPECT_FALSE(view->GetEffect()->IsRunning());
    Frame(kStep);
    EXPECT_TRUE(view->GetEffect()->IsRunning());

    // A copy has the name and the delay, a transform of its own and no effect yet.
    std::unique_ptr<OZParticleEffectView> copy(new OZParticleEffectView(*view));
    EXPECT_EQ(copy->GetEffectName(), "Dot");
    EXPECT_EQ(copy->GetEffect(), nullptr);
    EXPECT_NE(copy->GetEffectTransform(), view->GetEffectTransform());
    EXPECT_NE(copy->GetTransform(), view->GetTransform());

    // Deleted while attached: the effect and the listener go with it.
    delete view;
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), listeners - 1);
    Frame(kStep);
    Root()->AddChild(copy.release());
    DrawUI(Root());
}

TEST_F(OZParticleEffectViewTest, AnEffectWithoutAFileDrawsNothingAndSaysSoOnce)
{
    oztest::LogCapture log;
    OZParticleEffectView* view = new OZParticleEffectView(OZRect(32, 32, 64, 64), "Nowhere", 0);
    Root()->AddChild(view);
    ASSERT_NE(view->GetEffect(), nullptr);
    Frames(2, kStep);
    DrawUI(Root());
    EXPECT_FALSE(GreenAt(64, 64));
    EXPECT_TRUE(log.Contains("Nowhere"));
}

} // namespace
