#include "Game/Level/OZLevelPreviewMode.h"

OZLevelPreviewMode* gpLevelPreviewMode = nullptr;

OZLevelPreviewMode::OZLevelPreviewMode()
{
    gpLevelPreviewMode = this;
}

OZLevelPreviewMode::~OZLevelPreviewMode()
{
    if (gpLevelPreviewMode == this) {
        gpLevelPreviewMode = nullptr;
    }
}
