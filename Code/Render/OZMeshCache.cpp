/*
 * Defines the global mesh cache pointer, null until other code sets it.
 */
#include "Code/Render/OZMeshCache.h"

OZMeshCache* gpMeshCache = nullptr;
