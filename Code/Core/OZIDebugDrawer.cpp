/*
 * Defines the process-wide debug drawer pointer, null until an implementation is published.
 */
#include "Code/Core/OZIDebugDrawer.h"

OZIDebugDrawer* gpDebugDrawer = nullptr;
