/*
 * Defines the value-type factory pointer, null until one is set.
 */
#include "Code/Data/OZTypedFactory.h"

OZTypedFactory<void>* gpValueTypeFactory = nullptr;
