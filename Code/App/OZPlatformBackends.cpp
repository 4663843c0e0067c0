/*
 * Defines the global backends pointer, null until a host sets it.
 */
#include "Code/App/OZPlatformBackends.h"

OZPlatformBackends* gpPlatformBackends = nullptr;
