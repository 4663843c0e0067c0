/*
 * Defines the process-wide achievement service pointer, null until something sets it.
 */
#include "Code/Data/OZIAchievementService.h"

OZIAchievementService* gpAchievementService = nullptr;
