#include "Game/Level/OZLevelCompleteMode.h"

OZLevelCompleteMode* gpLevelCompleteMode = nullptr;

OZLevelCompleteMode::OZLevelCompleteMode()
{
    gpLevelCompleteMode = this;
}

OZLevelCompleteMode::~OZLevelCompleteMode()
{
    if (gpLevelCompleteMode == this) {
        gpLevelCompleteMode = nullptr;
    }
}
