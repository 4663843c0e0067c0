/*
 * Defines the settings record, which holds its in-class defaults until written.
 */
#include "Code/App/OZPlatformSettings.h"

OZPlatformSettings gPlatformSettings;
