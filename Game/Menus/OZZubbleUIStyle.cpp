#include "Game/Menus/OZZubbleUIStyle.h"

OZZubbleUIStyle::OZZubbleUIStyle() : OZUIStyle(kFolderName) {}

void OZZubbleUIStyle::Load()
{
    LoadStyles();
}

void OZZubbleUIStyle::LoadStyles()
{
    // The tables load exactly as the engine's set loads its own, from this set's folder.
    OZUIStyle::Load();
}
