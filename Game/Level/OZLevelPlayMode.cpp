#include "Game/Level/OZLevelPlayMode.h"

OZLevelPlayMode* gpLevelPlayMode = nullptr;

OZLevelPlayMode::OZLevelPlayMode()
{
    gpLevelPlayMode = this;
}

OZLevelPlayMode::~OZLevelPlayMode()
{
    if (gpLevelPlayMode == this) {
        gpLevelPlayMode = nullptr;
    }
}
