#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZShapeInfo.h"

/// The manager of the info file "Shapes": a value-type manager of class
/// "OZShape", so every entry is read by the value-type factory as an object of
/// the value type (or of the class its own "Class" names) and handed to a new
/// OZShapeInfo, which keeps it. Made on the loading thread with the game's other
/// managers; read on the main thread afterwards.
class OZShapeInfoMgr : public OZTypedInfoMgr<OZShapeInfo> {
public:
    OZShapeInfoMgr();
};

/// The shape manager, made by the game; null before and after.
extern OZShapeInfoMgr* gpShapeInfoMgr;
