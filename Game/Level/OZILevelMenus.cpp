/*
 * Defines the shared menus pointer, null until it is set.
 */
#include "Game/Level/OZILevelMenus.h"

OZILevelMenus* gpILevelMenus = nullptr;
