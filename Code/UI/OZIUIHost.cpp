/*
 * Holds the pointer that leads the UI toolkit to its host.
 */
#include "Code/UI/OZIUIHost.h"

OZIUIHost* gpUIHost = nullptr;
