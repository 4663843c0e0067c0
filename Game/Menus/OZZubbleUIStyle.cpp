#include "Game/Menus/OZZubbleUIStyle.h"

OZZubbleUIStyle::OZZubbleUIStyle() : OZUIStyle(kFolderName) {}
