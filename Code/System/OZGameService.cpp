/*
 * Holds the pointer to the game service, null until one is set, and names views for log lines;
 * values outside the enum give "unknown".
 */
#include "Code/System/OZGameService.h"

OZGameService* gpGameService = nullptr;

OZGameService::~OZGameService() = default;

const char* OZGameService::ViewName(View view)
{
    switch (view) {
    case View::UnifiedLeaderboards:
        return "game service (leaderboards page)";
    case View::UnifiedAchievements:
        return "game service (achievements page)";
    case View::Leaderboards:
        return "leaderboards";
    case View::Achievements:
        return "achievements";
    }
    return "unknown";
}
