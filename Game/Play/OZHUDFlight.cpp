/*
 * Places things on screen for a level HUD and builds the animation of a seized pickup flying to
 * its slot. World points go through the level scene's camera, and frames given in points are
 * multiplied by the content scale. The flight combines these helpers: it takes the actor's idle
 * picture, wraps it in a particle view and sets its keys, but leaves starting it to the caller. No
 * state is kept between calls.
 */
#include "Game/Play/OZHUDFlight.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZVector3.h"
#include "Code/Scene/OZCamera.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZParticleEffectView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Actors/OZDisplayInfo.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"

namespace {

constexpr int kAspectFit = 1;
// One full turn in radians.
constexpr float kFullTurn = 6.2831853f;

} // namespace

float OZHUDFlight::ContentScale()
{
    return gPlatformSettings.mContentScale;
}

// Origin and size are multiplied alike, so a frame centred on the origin stays centred: -50, -50,
// 100, 100 at content scale 2 becomes -100, -100, 200, 200.
OZRect OZHUDFlight::Scaled(float x, float y, float w, float h, float factor)
{
    const float s = ContentScale() * factor;
    return OZRect(x * s, y * s, w * s, h * s);
}

OZVector2 OZHUDFlight::ScreenCentre()
{
    const OZSize size = OZView::GetScreenSize();
    return OZVector2(size.width * 0.5f, size.height * 0.5f);
}

OZVector2 OZHUDFlight::ToScreen(float x, float y)
{
    OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    OZCamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
    if (camera == nullptr) {
        return ScreenCentre();
    }
    // World points are taken to lie in the plane z = 0, and the depth of the result is dropped.
    const OZVector3 p = camera->WorldToScreen(OZVector3(x, y, 0.0f));
    return OZVector2(p.x, p.y);
}

OZString OZHUDFlight::IdleImage(OZActor* actor)
{
    // The cast gives null for a null actor as well as for one that is not a level actor, and both
    // end in an empty name.
    OZLevelActor* level = dynamic_cast<OZLevelActor*>(actor);
    OZDisplayInfo* display = level != nullptr ? level->FindDisplayInfo(OZLevelActor::DisplayKeyOf("Idle")) : nullptr;
    return display != nullptr ? display->mName : OZString();
}

OZViewAnimation* OZHUDFlight::NewAnimation(OZView* view, const OZHashKey& key, int curve, int type)
{
    // The view is used without a check and must not be null. Its transform is made before the
    // animation that will move it.
    view->GetOrCreateTransform();
    OZViewAnimation* animation = new OZViewAnimation(view, key);
    animation->SetEase(curve, type);
    return animation;
}

OZViewAnimation* OZHUDFlight::AddPickupFlight(OZView* root, OZActor* pickup, const OZVector2& from, const OZVector2& to,
                                              const OZHashKey& key)
{
    const OZVector2 centre = ScreenCentre();
    OZParticleEffectView* flight = new OZParticleEffectView(Scaled(-50, -50, 100, 100), "UI/AssetSeized", 0.3f);
    OZImageView* image = new OZImageView(OZRect::Unit, IdleImage(pickup));
    image->SetContentMode(kAspectFit);
    flight->AddChild(image);
    flight->GetOrCreateTransform();
    // The start position is set before the view joins the root, so it already stands at `from`
    // while the animation has not been played.
    flight->SetPosition(from);
    root->AddChild(flight);
    OZViewAnimation* animation = NewAnimation(flight, key);
    // Pairs of scale and time in seconds: the image shrinks from 2.0 to 0.9, swells to 2.8 just as
    // it reaches the centre at 0.444, and dips to 0.9 at 1.3 before settling at 1.0 on landing.
    const float scales[][2] = {{2.0f, 0.0f}, {0.9f, 0.2f}, {2.8f, 0.444f}, {2.6f, 0.777f}, {0.9f, 1.3f}, {1.0f, 1.4f}};
    for (const auto& scale : scales) {
        animation->AddUniformScaleKey(scale[0], scale[1]);
    }
    animation->AddRotationKey(OZAngle(0.0f), 0.0f);
    animation->AddRotationKey(OZAngle(kFullTurn), 0.444f);
    animation->AddTranslationKey(from, 0.0f);
    animation->AddTranslationKey(centre, 0.444f);
    // The same point at two times makes the pause: the image rests at the centre from 0.444 to
    // 0.666 s, then travels to the slot until 1.4 s.
    animation->AddTranslationKey(centre, 0.666f);
    animation->AddTranslationKey(to, 1.4f);
    return animation;
}
