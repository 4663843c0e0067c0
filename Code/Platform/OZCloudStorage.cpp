/*
 * Defines the global cloud storage pointer, null at start, and the destructor.
 */
#include "Code/Platform/OZCloudStorage.h"

OZCloudStorage* gpCloudStorage = nullptr;

OZCloudStorage::~OZCloudStorage() = default;
