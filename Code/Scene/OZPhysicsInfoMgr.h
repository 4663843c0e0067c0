#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZPhysicsInfo.h"

/// The manager of the physics infos: a value-type manager under the class key
/// "OZPhysics", so each entry of an info file is read through the value-type
/// factory as a physics value and handed to its record. The game loads the
/// info file "Physics" during loading; records are found by name.
class OZPhysicsInfoMgr : public OZTypedInfoMgr<OZPhysicsInfo> {
public:
    OZPhysicsInfoMgr();
};

/// The physics-info manager, set by the game object (and by tests).
extern OZPhysicsInfoMgr* gpPhysicsInfoMgr;
