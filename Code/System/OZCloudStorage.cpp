/*
 * Defines the process's storage pointer, null until set, and the interface's destructor.
 */
#include "Code/System/OZCloudStorage.h"

OZCloudStorage* gpCloudStorage = nullptr;

OZCloudStorage::~OZCloudStorage() = default;
