/*
 * Defines the process-wide transform renderer pointer, null until an implementation is published.
 */
#include "Code/Core/OZITransformRenderer.h"

OZITransformRenderer* gpTransformRenderer = nullptr;
