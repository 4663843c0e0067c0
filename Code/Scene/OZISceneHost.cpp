/*
 * Defines the shared pointer to the scenes' host, initially null.
 */
#include "Code/Scene/OZISceneHost.h"

OZISceneHost* gpSceneHost = nullptr;
