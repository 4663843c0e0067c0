#pragma once

// What the camera tests share: a plain scene with the level's camera on a 3:2
// screen (a base view of 8.4375 x 5.625, zoom widths of 0.5 and 5 base widths),
// a message manager and a clock stepped by 1/64 s, and a builder of camera-node
// rails.

#include "Code/Core/OZRect.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZCameraNode.h"
#include "tests/Scene/OZSceneTestSupport.h"

namespace oztest {

class CameraSceneEnv {
public:
    static constexpr float kBaseWidth = 8.4375f;
    static constexpr float kBaseHeight = 5.625f;
    static constexpr float kMinWidth = 0.5f * kBaseWidth;
    static constexpr float kMaxWidth = 5.0f * kBaseWidth;
    static constexpr double kFrame = 1.0 / 64.0;

    CameraSceneEnv() : mpCamera(new OZCamera2D(OZRect(0.0f, kBaseHeight, kBaseWidth, -kBaseHeight), {0, 0, 960, 640}))
    {
        mpCamera->SetZoomRange(kMinWidth, kMaxWidth);
        mScene.SetCamera(mpCamera);
        mScene.Activate();
    }
    ~CameraSceneEnv()
    {
        if (mScene.IsActive()) {
            mScene.Deactivate();
        }
    }
    CameraSceneEnv(const CameraSceneEnv&) = delete;
    CameraSceneEnv& operator=(const CameraSceneEnv&) = delete;

    /// A camera node of the height at a world point: the last child of
    /// `parent`, or a rail's first node (to be added to the scene) without one.
    static OZCameraNode* Node(OZActor* parent, const OZVector2& world, float height = 2.0f)
    {
        OZCameraNode* node = new OZCameraNode();
        node->SetSize(OZVector2(1.0f, height));
        if (parent != nullptr) {
            parent->AddChild(node);
            node->SetWorldPosition(world);
        } else {
            node->SetPosition(world);
        }
        return node;
    }
    /// A plain actor at a world point, added to the scene.
    OZActor* Actor(const OZVector2& world)
    {
        OZActor* actor = new OZActor();
        actor->SetPosition(world);
        mScene.AddActor(actor);
        return actor;
    }
    /// The clock advanced by one frame of 1/64 s.
    void Step() { mEnv.Step(kFrame); }

    SceneEnv mEnv;
    OZScene mScene;
    /// Owned by the scene.
    OZCamera2D* mpCamera;
};

} // namespace oztest
